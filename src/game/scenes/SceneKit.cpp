/*
 * Builds the images, labels, buttons and toggles of a screen as child objects, and attaches small
 * components that keep them right afterwards. AddButton and AddToggle put their caption in a child
 * named "Text", which CaptionOf and AddSoundToggle look up again by that name. The attached
 * components copy from a state kept elsewhere (a button or toggle, the sound switch, the language
 * generation, the canvas height) onto the widget. Builders fill in a component's fields right
 * after adding it, and its Awake, Start, Update or BeforeDraw works from those fields.
 */
#include "scenes/SceneKit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "audio/AudioItemComponent.hpp"
#include "audio/AudioManager.hpp"
#include "game_sound/GameSound.hpp"
#include "host/Audio.hpp"
#include "host/Engine.hpp"
#include "language/LocalizedLabel.hpp"
#include "language/TextFit.hpp"
#include "language/Texts.hpp"
#include "scenes/Captions.hpp"

namespace scenes {

namespace {
// Scales the colour channels and keeps alpha, so a k below 1 darkens without making the face
// see-through.
host::Color Shade(host::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

/// Keeps the sound toggle and its caption in step with the player's switch, which a later screen
/// (or a profile) may change, in the game's language.
class SoundToggleSync : public host::Component {
  public:
    host::Ref<host::Toggle> toggle;
    host::Ref<host::Label> caption;
    void Start() override { Apply(); }
    void Update() override { Apply(); }
    // The switch changes by a tap or a screen's own code, in a frame that runs anyway.
    double UpdateDue() const override { return kOnChange; }

  private:
    void Apply() {
        const bool on = GameSound::SoundOn();
        // Set without notifying: the switch already has this value, and a notification would hand
        // it back to setSoundOn as if the player had tapped.
        if (host::Toggle* t = toggle.Get(); t && t->isOn != on) t->SetIsOnWithoutNotify(on);
        // The caption is looked up again only when the switch or the language differs from what it
        // last showed; shown_ forces the first pass, when the stored values mean nothing yet.
        if (shown_ && on == shownOn_ && language::LanguageGeneration() == shownLanguage_) return;
        shown_ = true;
        shownOn_ = on;
        shownLanguage_ = language::LanguageGeneration();
        if (host::Label* l = caption.Get())
            l->text = language::Text(on ? captions::kSoundOn : captions::kSoundOff);
    }
    bool shown_ = false;
    bool shownOn_ = false;
    std::uint64_t shownLanguage_ = 0;
};

/// Calls its function on Awake and after each change of language.
class LanguageFollower : public host::Component {
  public:
    std::function<void()> apply;
    void Awake() override { Run(); }
    void Update() override {
        if (shown_ != language::LanguageGeneration()) Run();
    }
    double UpdateDue() const override { return kOnChange; }

  private:
    // The generation is noted before the call, so a language change made inside `apply` still
    // triggers another run. It is noted for an empty function too, so `apply` has to be set before
    // Awake to get its first run.
    void Run() {
        shown_ = language::LanguageGeneration();
        if (apply) apply();
    }
    std::uint64_t shown_ = 0;
};
}  // namespace

// Throws std::logic_error when there is no "Text" child or it carries no label, so a wrongly built
// widget shows up at once instead of as a null reference.
host::Label& CaptionOf(host::Selectable& selectable) {
    host::SceneObject* text = selectable.Object().Find("Text");
    host::Label* label = text ? text->GetComponent<host::Label>() : nullptr;
    if (!label) throw std::logic_error(selectable.Object().Name() + " has no caption");
    return *label;
}

host::Label& Localized(host::Label& label, const char* key) {
    language::Localize(label, key);
    return label;
}

void FollowLanguage(host::SceneObject& object, std::function<void()> apply) {
    object.AddComponent<LanguageFollower>().apply = std::move(apply);
}

// Overwrites the order of each UI element in the subtree, so differences between them are lost.
// Children added afterwards keep their own order.
void SetSortOrder(host::SceneObject& o, int order) {
    for (const auto& c : o.Components())
        if (auto* e = dynamic_cast<host::UiElement*>(c.get())) e->sortOrder = order;
    for (host::SceneObject* child : o.Children()) SetSortOrder(*child, order);
}

void ShrinkToFit::BeforeDraw() {
    // The label's font size at the first picture becomes the design size. Later fits start from it
    // and not from the shrunken size, so the text can grow back when it gets shorter.
    if (!label_) {
        label_ = Object().GetComponent<host::Label>();
        if (host::Label* l = label_.Get()) designSize_ = l->fontSize;
    }
    host::Label* l = label_.Get();
    // fittedOnce_ lets an empty first text through, which would otherwise equal the still empty
    // fitted_. After that only a change of text causes a new fit.
    if (!l || (fittedOnce_ && l->text == fitted_)) return;
    fittedOnce_ = true;
    fitted_ = l->text;
    float widest = 0;
    // Measures line by line, as the widest line decides: "12\n345" is measured as "12" and then
    // "345". The views point into fitted_, which must not change during the loop.
    for (std::size_t from = 0;;) {
        const std::size_t end = fitted_.find('\n', from);
        const std::string_view line =
            std::string_view(fitted_).substr(from, end == std::string::npos ? std::string::npos : end - from);
        widest = std::max(widest, language::EstimatedWidth(line, designSize_, l->bold));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    const float room = std::fabs(l->size.x);
    l->fontSize = widest > room ? std::max(minimumSize, designSize_ * room / widest) : designSize_;
}

host::Label& ShrinkingToFit(host::Label& label, float minimumSize) {
    label.Object().AddComponent<ShrinkToFit>().minimumSize = minimumSize;
    return label;
}

void AddScreenBackdrop(host::Scene& scene) {
    host::SceneObject& backdrop = scene.CreateObject("Backdrop");
    host::Image& back =
        AddImage(backdrop, "Backdrop Image", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                 {host::kCanvasWidth, host::kCanvasHeight}, palette::kBackdrop);
    back.sortOrder = -100;
    Anchor(back.Object(), CanvasAnchor::Edge::Fill);
}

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
    // A white face would hardly show on the pale backdrop, so it gets an outline.
    if (fill == palette::kWhite) {
        face.outlineColor = palette::kKeyOutline;
        face.outlineWidth = 2.0f;
    }
    auto& button = o.AddComponent<host::Button>();
    // Only the pressing area grows: a 200 x 40 face catches presses over 200 x 60. Neighbours
    // therefore need room between them beyond what is drawn.
    button.size = TouchSize(size);
    button.targetGraphic = face;
    button.normalColor = fill;
    button.highlightedColor = Shade(fill, 0.9f);
    button.pressedColor = Shade(fill, 0.75f);
    button.disabledColor = palette::kDisabledFace;
    host::Label& caption = AddLabel(o, "Text", {0, 0}, size, text, style);
    auto& look = o.AddComponent<ButtonCaptionColor>();
    look.button = button;
    look.caption = caption;
    // ButtonCaptionColor rewrites the label's colour again and again, so the style's colour must
    // be handed to it; a colour set on the label alone would not last.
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
    toggle.size = TouchSize(size);
    toggle.background = face;

    host::SceneObject& checked = o.CreateChild("Checked");
    // Same size and corner radius as the white face, so it covers that face exactly while the
    // toggle is on.
    auto& on = checked.AddComponent<host::Image>();
    on.size = size;
    on.color = onColor;
    on.cornerRadius = radius;
    toggle.graphic = on;

    host::Label& label = AddLabel(o, "Text", {0, 0}, size, text, TextStyle{fontSize, palette::kInk, true});

    auto& look = o.AddComponent<ToggleCaptionColor>();
    look.toggle = toggle;
    look.caption = label;
    return toggle;
}

void CanvasAnchor::Awake() {
    // Taken before the first Apply moves the object. Each later move is worked out from this
    // height, so repeated resizes do not add up. The object must be in its place, and `edge` set,
    // before Awake.
    referenceY_ = Object().LocalPosition().y;
    Apply();
    // Moved when the canvas changes shape, not checked every frame: a screen has dozens of these.
    host::Engine::Current().CanvasResized().Add(this, &CanvasAnchor::OnCanvasResized);
}

void CanvasAnchor::OnDestroy() {
    // The engine may already be gone at shutdown; while it exists, the handler must be removed or
    // a resize would call a destroyed component.
    if (host::Engine* engine = host::Engine::TryCurrent())
        engine->CanvasResized().Remove(this, &CanvasAnchor::OnCanvasResized);
}

void CanvasAnchor::Apply() {
    const float height = host::Engine::Current().CanvasSize().y;
    // appliedHeight_ starts at -1, so the first call gets through. A new `edge` takes effect only
    // once the height changes.
    if (height == appliedHeight_) return;
    appliedHeight_ = height;
    // On a canvas 1000 high the extra is 1000 - 854 = 146: a top object built at 800 goes to 946,
    // a middle one at 400 to 473, and a bottom one stays.
    const float extra = height - host::kCanvasHeight;
    host::Vec3 at = Object().LocalPosition();
    switch (edge) {
        case Edge::Bottom:
            at.y = referenceY_;
            break;
        case Edge::Middle:
            at.y = referenceY_ + extra / 2;
            break;
        case Edge::Top:
            at.y = referenceY_ + extra;
            break;
        case Edge::Fill:
            // This is a local position, so the layer fills the canvas only under a parent at the
            // origin. The width stays at the reference, as only the height varies here.
            at = {host::kCanvasWidth / 2, height / 2, at.z};
            for (const auto& c : Object().Components())
                if (auto* image = dynamic_cast<host::Image*>(c.get()))
                    image->size = {host::kCanvasWidth, height};
            break;
    }
    Object().SetLocalPosition(at);
}

host::SceneObject& Anchor(host::SceneObject& object, CanvasAnchor::Edge edge) {
    object.AddComponent<CanvasAnchor>().edge = edge;
    return object;
}

// Anchor either a parent or its children, not both: positions are local, so with 146 extra a top
// child of a top parent would rise by 292.
void AnchorChildren(host::SceneObject& parent, CanvasAnchor::Edge edge) {
    for (host::SceneObject* child : parent.Children()) Anchor(*child, edge);
}

void ButtonCaptionColor::Apply() {
    host::Button* b = button.Get();
    host::Label* l = caption.Get();
    if (b && l) l->color = b->interactable ? enabledColor : disabledColor;
}

host::Toggle& AddSoundToggle(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                             host::Vec2 size, float fontSize, std::function<void(bool)> setSoundOn) {
    host::Toggle& toggle =
        AddToggle(parent, name, center, size, language::Text(captions::kSoundOn), palette::kChosen, fontSize);
    // Set before the callback is attached, so showing the current switch does not count as the
    // player's choice.
    toggle.isOn = GameSound::SoundOn();
    toggle.onValueChanged = std::move(setSoundOn);
    auto& sync = toggle.Object().AddComponent<SoundToggleSync>();
    sync.toggle = toggle;
    sync.caption = toggle.Object().Find("Text")->GetComponent<host::Label>();
    return toggle;
}

void AddAudioManager(host::Scene& scene) {
    host::SceneObject& o = scene.CreateObject("Audio Manager");
    auto& manager = o.AddComponent<Zintra::AudioManager>();
    manager.dontDestroyOnLoad = true;
    // A recipe and not a finished object: each call makes a new item in the scene it is given.
    manager.audioItemPrefab = [](host::Scene& s) -> host::SceneObject& {
        host::SceneObject& item = s.CreateObject("Audio Item");
        item.AddComponent<host::AudioSource>();
        item.AddComponent<Zintra::AudioItemComponent>();
        return item;
    };
    manager.audioItems = GameSound::Definitions();
    manager.musicPoolSize = 0;  // the game plays no music
}

// Reads the toggle's state instead of listening for its event, so a change made by
// SetIsOnWithoutNotify recolours the caption too.
void ToggleCaptionColor::Apply() {
    host::Toggle* t = toggle.Get();
    host::Label* l = caption.Get();
    if (t && l) l->color = t->isOn ? onColor : offColor;
}

}  // namespace scenes
