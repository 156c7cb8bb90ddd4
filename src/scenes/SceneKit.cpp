#include "scenes/SceneKit.hpp"

namespace scenes {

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
    auto& face = o.AddComponent<host::Image>();
    face.size = size;
    face.color = fill;
    face.cornerRadius = size.y * 0.28f;
    if (fill == palette::kWhite) {
        face.outlineColor = palette::kKeyOutline;
        face.outlineWidth = 2.0f;
    }
    auto& button = o.AddComponent<host::Button>();
    button.size = size;
    button.targetGraphic = face;
    AddLabel(o, "Text", {0, 0}, size, text, style);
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
    toggle.graphic = on;

    host::Label& label = AddLabel(o, "Text", {0, 0}, size, text, TextStyle{fontSize, palette::kInk, true});

    auto& look = o.AddComponent<ToggleCaptionColor>();
    look.toggle = toggle;
    look.caption = label;
    return toggle;
}

void ToggleCaptionColor::Apply() {
    host::Toggle* t = toggle.Get();
    host::Label* l = caption.Get();
    if (t && l) l->color = t->isOn ? onColor : offColor;
}

}  // namespace scenes
