// The card view: a big rounded card in the operator's colour, written like a sum on paper (the two
// numbers right-aligned above a line, the operator on the left, the answer below). It lives in the
// world so physics can drop it onto the shelf, fling it or let it fall. A card shown again after a
// wrong answer shakes, flashes red and says so above itself; a dropped one shows a cross.
#include "game_screen/FactPicture.hpp"
#include "game_screen/FlashCardFeedback.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "game_screen/GameCaptions.hpp"
#include "game_screen/MainLayout.hpp"
#include "game_screen/MainScene.hpp"
#include "host/Physics2D.hpp"
#include "language/Texts.hpp"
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
// The red flash shows this far beyond the card's edges.
constexpr float kFlashMargin = 0.25f;
// The cross of a dropped card: a white disc in the answer's row, left of the answer.
constexpr float kMarkDiameter = 1.4f;
constexpr host::Vec2 kStrokeSize{1.0f, 0.22f};
constexpr float kCaptionFont = 0.58f;
constexpr host::Vec2 kCaptionBox{9.2f, 0.9f};
// The picture's texts: the fact with its answer at the top, the strategy line at the bottom.
constexpr float kPictureFactY = 2.3f;
constexpr host::Vec2 kPictureFactBox{6.4f, 1.1f};
constexpr float kPictureLineY = -2.25f;
constexpr host::Vec2 kPictureLineBox{6.6f, 1.3f};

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

        // Drawn first, so it shows only around the card's edges.
        host::Image& flash = AddImage(card, "Flash", {0, 0}, kCardSize + host::Vec2{2, 2} * kFlashMargin,
                                      palette::kWrong, kCardCorner + kFlashMargin);
        flash.worldSpace = true;
        flash.Object().SetActive(false);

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

        host::SceneObject& mark = card.CreateChild("Wrong Mark");
        mark.SetLocalPosition({kOperatorX, kAnswerY, 0});
        host::Image& disc = AddImage(mark, "Disc", {0, 0}, {kMarkDiameter, kMarkDiameter}, palette::kWhite,
                                     kMarkDiameter / 2);
        disc.worldSpace = true;
        for (float turn : {45.0f, -45.0f}) {
            host::Image& stroke =
                AddImage(mark, "Stroke", {0, 0}, kStrokeSize, palette::kWrong, kStrokeSize.y / 2);
            stroke.worldSpace = true;
            stroke.Object().SetLocalRotation(turn);
        }
        mark.SetActive(false);

        // The picture of a missed fact lies over the face (drawn after the numbers, so it hides them)
        // and under the caption, which stays in view above the card.
        host::SceneObject& pictureObject = card.CreateChild("Fact Picture");
        auto& picture = pictureObject.AddComponent<FactPicture>();
        picture.worldSpace = true;
        picture.size = kCardSize;
        picture.inkColor = palette::kInk;
        picture.edgeColor = palette::kInk;
        picture.secondColor = palette::kHint;
        host::Label& pictureFact = AddLabel(pictureObject, "Fact", {0, kPictureFactY}, kPictureFactBox, "",
                                            {picture.factFont, palette::kInk, true});
        pictureFact.worldSpace = true;
        host::Label& pictureLine = AddLabel(pictureObject, "Strategy", {0, kPictureLineY}, kPictureLineBox,
                                            "", {picture.lineFont, palette::kInk, false});
        pictureLine.worldSpace = true;

        host::Label& caption = AddLabel(card, "Caption", {0, main_layout::kCardCaptionY}, kCaptionBox, "",
                                        {kCaptionFont, palette::kWrong, true});
        caption.worldSpace = true;

        auto& view = card.AddComponent<FlashCardGraphics>();
        view.SetLabels(first, second, op, answer);
        view.SetBackground(background);
        auto& feedback = card.AddComponent<FlashCardFeedback>();
        feedback.tryAgainText = language::Text(captions::kTryAgain);
        feedback.hintText = language::Text(captions::kAnswerIs);
        feedback.tryAgainColor = palette::kWrong;
        feedback.hintColor = palette::kHint;
        feedback.droppedSortOrder = main_layout::kDroppedCardSortOrder;
        feedback.SetParts(caption, flash, mark);
        picture.SetParts(view, pictureFact, pictureLine);
        feedback.SetPicture(picture);
        return card;
    };
}

}  // namespace scenes
