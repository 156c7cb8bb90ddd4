// The card view: a big rounded card in the operator's colour, written like a sum on paper (the two
// numbers right-aligned above a line, the operator on the left, the answer below). It lives in the
// world so physics can drop it onto the shelf, fling it or let it fall.
#include "game_screen/FlashCardGraphics.hpp"
#include "host/Physics2D.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/MainLayout.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

namespace {
// Card geometry in metres, around the card's centre.
constexpr host::Vec2 kCardSize{main_layout::kCardWidth, main_layout::kCardHeight};
constexpr float kCardCorner = 0.5f;
constexpr float kNumberFont = 1.6f;
constexpr float kNumberX = 0.7f;
constexpr host::Vec2 kNumberBox{4.6f, 1.7f};
constexpr float kFirstY = 1.85f;
constexpr float kSecondY = 0.3f;
constexpr float kLineY = -0.78f;
constexpr float kAnswerY = -1.95f;
constexpr float kOperatorX = -2.45f;

host::Label& CardLabel(host::SceneObject& card, const std::string& name, host::Vec2 at, host::Vec2 box,
                       host::TextAlign align) {
    host::Label& l = AddLabel(card, name, at, box, "", {kNumberFont, palette::kWhite, true, align});
    l.worldSpace = true;
    return l;
}
}  // namespace

host::Template FlashCardViewTemplate() {
    return [](host::Scene& scene) -> host::SceneObject& {
        host::SceneObject& card = scene.CreateObject("Flash Card");
        card.SetLocalPosition({0.0f, main_layout::kCardSpawnY, 0.0f});

        auto& body = card.AddComponent<host::Rigidbody2D>();
        body.mass = 1.0f;  // the fling impulses are tuned for a 1 kg card
        auto& box = card.AddComponent<host::BoxCollider2D>();
        box.size = kCardSize;
        box.friction = 0.6f;

        host::Image& background =
            AddImage(card, "Background", {0, 0}, kCardSize, palette::kWhite, kCardCorner);
        background.worldSpace = true;
        background.outlineColor = palette::kWhite;
        background.outlineWidth = 0.08f;

        host::Label& first =
            CardLabel(card, "First Number", {kNumberX, kFirstY}, kNumberBox, host::TextAlign::Right);
        host::Label& op =
            CardLabel(card, "Operator", {kOperatorX, kSecondY}, {1.5f, 1.7f}, host::TextAlign::Center);
        host::Label& second =
            CardLabel(card, "Second Number", {kNumberX, kSecondY}, kNumberBox, host::TextAlign::Right);
        host::Image& line = AddImage(card, "Line", {0.1f, kLineY}, {5.8f, 0.15f}, palette::kWhite, 0.075f);
        line.worldSpace = true;
        host::Label& answer =
            CardLabel(card, "Answer", {kNumberX, kAnswerY}, kNumberBox, host::TextAlign::Right);

        auto& view = card.AddComponent<FlashCardGraphics>();
        view.SetLabels(first, second, op, answer);
        view.SetBackground(background);
        return card;
    };
}

}  // namespace scenes
