#pragma once
// Builders for the widgets the game's scenes are made of, so each scene reads as a list of what is
// where. Screen-space lengths are canvas units (480 x 854, origin bottom-left, y up); world-space
// lengths are metres.
#include <string>

#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

namespace scenes {

/// The game's colours, shared by every screen.
namespace palette {
inline constexpr host::Color kBackdrop{0.90f, 0.95f, 0.99f, 1.0f};
inline constexpr host::Color kInk{0.16f, 0.20f, 0.33f, 1.0f};
inline constexpr host::Color kSoftInk{0.40f, 0.45f, 0.58f, 1.0f};
inline constexpr host::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr host::Color kKeyOutline{0.78f, 0.84f, 0.92f, 1.0f};
inline constexpr host::Color kChosen{0.26f, 0.52f, 0.96f, 1.0f};
inline constexpr host::Color kGo{0.20f, 0.70f, 0.42f, 1.0f};
inline constexpr host::Color kQuick{1.00f, 0.60f, 0.18f, 1.0f};
inline constexpr host::Color kCalm{0.36f, 0.48f, 0.85f, 1.0f};
inline constexpr host::Color kTrack{0.82f, 0.87f, 0.94f, 1.0f};
inline constexpr host::Color kProgress{1.00f, 0.72f, 0.20f, 1.0f};
inline constexpr host::Color kFade{0.10f, 0.13f, 0.24f, 1.0f};
}  // namespace palette

struct TextStyle {
    float fontSize = 32.0f;
    host::Color color = palette::kInk;
    bool bold = false;
    host::TextAlign align = host::TextAlign::Center;
};

/// A child object at `center` carrying one image.
host::Image& AddImage(host::SceneObject& parent, const std::string& name, host::Vec2 center, host::Vec2 size,
                      host::Color color, float cornerRadius = 0.0f);
/// A child object at `center` carrying one label.
host::Label& AddLabel(host::SceneObject& parent, const std::string& name, host::Vec2 center, host::Vec2 size,
                      const std::string& text, const TextStyle& style);
/// A rounded button: an image tinted by the button's state, the button, and a "Text" child label.
host::Button& AddButton(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                        host::Vec2 size, const std::string& text, host::Color fill, const TextStyle& style);
/// A rounded toggle: a white face, a coloured "Checked" face shown while on, and a "Text" label that
/// turns white while on.
host::Toggle& AddToggle(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                        host::Vec2 size, const std::string& text, host::Color onColor, float fontSize);

/// Keeps a toggle's caption readable on both of its faces.
class ToggleCaptionColor : public host::Component {
  public:
    host::Ref<host::Toggle> toggle;
    host::Ref<host::Label> caption;
    host::Color onColor = palette::kWhite;
    host::Color offColor = palette::kInk;
    void Start() override { Apply(); }
    void Update() override { Apply(); }

  private:
    void Apply();
};

}  // namespace scenes
