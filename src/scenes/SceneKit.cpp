/*
 * Builds the screen widgets as child objects and keeps them current while a scene runs. Each basic
 * builder creates a child, places it relative to its parent, adds the components and returns the
 * main one, so the caller can attach handlers or adjust it. Buttons and toggles take their caption
 * from the label builder and get a small helper component that recolours it from the widget's
 * state. Anchored objects remember the height they were laid out at and are moved from there when
 * the canvas height changes. The sound toggle and the audio manager both draw on GameSound.
 */
#include "scenes/SceneKit.hpp"

#include "audio/AudioItemComponent.hpp"
#include "audio/AudioManager.hpp"
#include "game_sound/GameSound.hpp"
#include "host/Audio.hpp"
#include "host/Engine.hpp"
#include "scenes/Captions.hpp"

namespace scenes {

namespace {
// Scales the colour channels and keeps alpha, so a translucent fill stays equally translucent.
// With k = 0.75, kGo (0.20, 0.70, 0.42) becomes (0.15, 0.525, 0.315).
host::Color Shade(host::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

/// Keeps the sound toggle and its caption in step with the player's switch, which a later screen
/// (or a profile) may change.
class SoundToggleSync : public host::Component {
  public:
    host::Ref<host::Toggle> toggle;
    host::Ref<host::Label> caption;
    void Start() override { Apply(); }
    void Update() override { Apply(); }

  private:
    void Apply() {
        const bool on = GameSound::SoundOn();
        // Set without notifying, because the toggle's own handler writes to GameSound: a change
        // read from there must not be sent back as if the player had tapped.
        if (host::Toggle* t = toggle.Get(); t && t->isOn != on) t->SetIsOnWithoutNotify(on);
        if (host::Label* l = caption.Get()) l->text = on ? captions::kSoundOn : captions::kSoundOff;
    }
};
}  // namespace

host::Image& AddImage(host::SceneObject& parent, const std::string& name, host::Vec2 center, host::Vec2 size,
                      host::Color color, float cornerRadius) {
    host::SceneObject& o = parent.CreateChild(name);
    o.SetLocalPosition(host::Vec3(center));
    auto& image = o.AddComponent<host::Image>();
    image.size = size;
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

host::Label& AddLabel(host::SceneObject& parent, const std::string& name, host::Vec2 center, host::Vec2 size,
                      const std::string& text, const TextStyle& style) {
    host::SceneObject& o = parent.CreateChild(name);
    o.SetLocalPosition(host::Vec3(center));
    auto& label = o.AddComponent<host::Label>();
    label.size = size;
    label.text = text;
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.bold = style.bold;
    label.align = style.align;
    return label;
}

host::Button& AddButton(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                        host::Vec2 size, const std::string& text, host::Color fill, const TextStyle& style) {
    host::SceneObject& o = parent.CreateChild(name);
    o.SetLocalPosition(host::Vec3(center));
    // The face is white and the button's state tints it: its colour, darker when hovered and
    // pressed, pale grey when it cannot be pressed (a tint of a colour could only darken it).
    auto& face = o.AddComponent<host::Image>();
    face.size = size;
    face.color = palette::kWhite;
    face.cornerRadius = size.y * 0.28f;
    // White fills get an outline because the face would otherwise be hard to tell from a pale
    // backdrop. The test is exact equality, so a nearly white fill gets none.
    if (fill == palette::kWhite) {
        face.outlineColor = palette::kKeyOutline;
        face.outlineWidth = 2.0f;
    }
    auto& button = o.AddComponent<host::Button>();
    button.size = size;
    button.targetGraphic = face;
    button.normalColor = fill;
    button.highlightedColor = Shade(fill, 0.9f);
    button.pressedColor = Shade(fill, 0.75f);
    button.disabledColor = palette::kDisabledFace;
    // The caption is a child at offset (0, 0) with the face's own size, so it moves with the
    // button. Code that looks the label up relies on the name "Text".
    host::Label& caption = AddLabel(o, "Text", {0, 0}, size, text, style);
    auto& look = o.AddComponent<ButtonCaptionColor>();
    look.button = button;
    look.caption = caption;
    look.enabledColor = style.color;
    return button;
}

host::Toggle& AddToggle(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                        host::Vec2 size, const std::string& text, host::Color onColor, float fontSize) {
    host::SceneObject& o = parent.CreateChild(name);
    o.SetLocalPosition(host::Vec3(center));
    const float radius = size.y * 0.28f;
    auto& face = o.AddComponent<host::Image>();
    face.size = size;
    face.color = palette::kWhite;
    face.cornerRadius = radius;
    face.outlineColor = palette::kKeyOutline;
    face.outlineWidth = 2.0f;
    auto& toggle = o.AddComponent<host::Toggle>();
    toggle.size = size;
    toggle.background = face;

    host::SceneObject& checked = o.CreateChild("Checked");
    auto& on = checked.AddComponent<host::Image>();
    on.size = size;
    on.color = onColor;
    on.cornerRadius = radius;
    // The toggle's graphic is the coloured face, which has the same size and radius as the white
    // one and so hides it completely while the toggle is on.
    toggle.graphic = on;

    host::Label& label = AddLabel(o, "Text", {0, 0}, size, text, TextStyle{fontSize, palette::kInk, true});

    auto& look = o.AddComponent<ToggleCaptionColor>();
    look.toggle = toggle;
    look.caption = label;
    return toggle;
}

void CanvasAnchor::Awake() {
    // The y set by the builder becomes the fixed reference, so an object has to be placed before
    // this runs.
    referenceY_ = Object().LocalPosition().y;
    Apply();
}

// Moves the object from its reference y, not from its current one, so repeated height changes do
// not add up. On a canvas 954 units high, extra is 100: Bottom stays, Middle rises 50 and Top
// rises 100. Fill ignores the reference, centres at y 477 and resizes the object's own images, but
// not those of its children.
void CanvasAnchor::Apply() {
    const float height = host::Engine::Current().CanvasSize().y;
    // Nothing is recomputed while the height is unchanged, so a new edge set after this has run
    // takes effect only at the next height change.
    if (height == appliedHeight_) return;
    appliedHeight_ = height;
    const float extra = height - host::kCanvasHeight;
    host::Vec3 at = Object().LocalPosition();
    switch (edge) {
        case Edge::Bottom: at.y = referenceY_; break;
        case Edge::Middle: at.y = referenceY_ + extra / 2; break;
        case Edge::Top: at.y = referenceY_ + extra; break;
        case Edge::Fill:
            at = {host::kCanvasWidth / 2, height / 2, at.z};
            for (const auto& c : Object().Components())
                if (auto* image = dynamic_cast<host::Image*>(c.get())) image->size = {host::kCanvasWidth, height};
            break;
    }
    Object().SetLocalPosition(at);
}

host::SceneObject& Anchor(host::SceneObject& object, CanvasAnchor::Edge edge) {
    object.AddComponent<CanvasAnchor>().edge = edge;
    return object;
}

void AnchorChildren(host::SceneObject& parent, CanvasAnchor::Edge edge) {
    // Direct children only: deeper objects already move with their parent and would be shifted
    // twice.
    for (host::SceneObject* child : parent.Children()) Anchor(*child, edge);
}

void ButtonCaptionColor::Apply() {
    host::Button* b = button.Get();
    host::Label* l = caption.Get();
    if (b && l) l->color = b->interactable ? enabledColor : disabledColor;
}

host::Toggle& AddSoundToggle(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                             host::Vec2 size, float fontSize) {
    host::Toggle& toggle = AddToggle(parent, name, center, size, captions::kSoundOn, palette::kChosen, fontSize);
    // Set before the handler is attached, so showing the stored state does not write it back.
    toggle.isOn = GameSound::SoundOn();
    toggle.onValueChanged = [](bool on) { GameSound::SetSoundOn(on); };
    auto& sync = toggle.Object().AddComponent<SoundToggleSync>();
    sync.toggle = toggle;
    // Depends on AddToggle naming its caption child "Text"; the result of Find is used directly,
    // so both names must change together.
    sync.caption = toggle.Object().Find("Text")->GetComponent<host::Label>();
    return toggle;
}

void AddAudioManager(host::Scene& scene) {
    host::SceneObject& o = scene.CreateObject("Audio Manager");
    auto& manager = o.AddComponent<Zintra::AudioManager>();
    manager.dontDestroyOnLoad = true;
    // The factory takes its scene as an argument and captures nothing, so it does not tie the
    // manager, which is kept across scene loads, to the scene being built here.
    manager.audioItemPrefab = [](host::Scene& s) -> host::SceneObject& {
        host::SceneObject& item = s.CreateObject("Audio Item");
        item.AddComponent<host::AudioSource>();
        item.AddComponent<Zintra::AudioItemComponent>();
        return item;
    };
    manager.audioItems = GameSound::Definitions();
    manager.musicPoolSize = 0;  // the game plays no music
}

void ToggleCaptionColor::Apply() {
    host::Toggle* t = toggle.Get();
    host::Label* l = caption.Get();
    if (t && l) l->color = t->isOn ? onColor : offColor;
}

}  // namespace scenes
