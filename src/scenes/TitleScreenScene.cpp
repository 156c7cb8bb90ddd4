// "Title Screen": the twelve number toggles, the three operator toggles, the negative-answers toggle,
// the card count, a hint while Play cannot be pressed and the two play buttons, with the sound
// switch, the game's audio manager and the fading loader that every later scene relies on.
#include <string>

#include "card_model/FlashCard.hpp"
#include "host/Engine.hpp"
#include "menus/TitleScreenBehavior.hpp"
#include "scenes/Captions.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

namespace {
using Edge = CanvasAnchor::Edge;

// Layout on the reference canvas, canvas units. Top group: the title bar and the numbers.
constexpr host::Vec2 kTitleCenter{180, 806};
constexpr host::Vec2 kTitleSize{312, 64};
constexpr host::Vec2 kSoundCenter{396, 806};
constexpr host::Vec2 kSoundSize{136, 46};
constexpr float kNumbersCaptionY = 742;
constexpr float kNumberColumnX[4] = {78, 186, 294, 402};
constexpr float kNumberRowY[3] = {680, 606, 532};
constexpr host::Vec2 kNumberSize{96, 62};
// Middle group: the operators and the negative-answers switch.
constexpr float kOperatorsCaptionY = 470;
constexpr float kOperatorX[3] = {98, 240, 382};
constexpr float kOperatorY = 408;
constexpr host::Vec2 kOperatorSize{128, 72};
constexpr host::Vec2 kNegativeCenter{240, 330};
constexpr host::Vec2 kNegativeSize{320, 56};
// Bottom group: the count, the hint and the two ways to play.
constexpr float kCountCaptionY = 280;
constexpr float kCountY = 246;
constexpr float kHintY = 206;
constexpr host::Vec2 kPlayCenter{240, 146};
constexpr host::Vec2 kPlaySize{360, 72};
constexpr host::Vec2 kQuickPlayCenter{240, 62};
constexpr host::Vec2 kQuickPlaySize{360, 60};

// The operator toggles take the colours of the cards they make.
constexpr host::Color kAddColor{0.85f, 0.0f, 0.0f, 1.0f};
constexpr host::Color kSubtractColor{0.431f, 0.431f, 1.0f, 1.0f};
constexpr host::Color kMultiplyColor{0.0f, 0.65f, 0.0f, 1.0f};
}  // namespace

void BuildTitleScreen(host::Scene& scene) {
    AddFadeLoader(scene);
    AddAudioManager(scene);

    host::SceneObject& backdrop = scene.CreateObject("Backdrop");
    host::Image& back =
        AddImage(backdrop, "Backdrop Image", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                 {host::kCanvasWidth, host::kCanvasHeight}, palette::kBackdrop);
    back.sortOrder = -100;
    Anchor(back.Object(), Edge::Fill);

    host::SceneObject& menu = scene.CreateObject("Title Screen");
    auto& title = menu.AddComponent<TitleScreenBehavior>();
    host::Ref<TitleScreenBehavior> t = title;
    title.pickNumberText = captions::kPickNumber;
    title.pickOperatorText = captions::kPickOperator;
    title.pickBothText = captions::kPickBoth;

    // Top.
    Anchor(AddLabel(menu, "Title", kTitleCenter, kTitleSize, captions::kTitle,
                    {42, palette::kInk, true, host::TextAlign::Left})
               .Object(),
           Edge::Top);
    Anchor(AddSoundToggle(menu, "Sound Toggle", kSoundCenter, kSoundSize, 24).Object(), Edge::Top);
    Anchor(AddLabel(menu, "Numbers Caption", {240, kNumbersCaptionY}, {440, 36}, captions::kNumbers,
                    {28, palette::kSoftInk})
               .Object(),
           Edge::Top);
    for (int n = 1; n <= 12; ++n) {
        const int row = (n - 1) / 4, col = (n - 1) % 4;
        host::Toggle& number = AddToggle(menu, "Number " + std::to_string(n),
                                         {kNumberColumnX[col], kNumberRowY[row]}, kNumberSize,
                                         std::to_string(n), palette::kChosen, 34);
        number.onValueChanged = [t, n](bool) {
            if (t) t->NumpadNumKeyPress(n);
        };
        Anchor(number.Object(), Edge::Top);
    }

    // Middle.
    Anchor(AddLabel(menu, "Operators Caption", {240, kOperatorsCaptionY}, {440, 36}, captions::kOperators,
                    {28, palette::kSoftInk})
               .Object(),
           Edge::Middle);
    struct OperatorToggle {
        const char* name;
        FlashCard::OperatorType op;
        host::Color color;
    };
    const OperatorToggle operators[3] = {{"Add", FlashCard::OperatorType::add, kAddColor},
                                         {"Subtract", FlashCard::OperatorType::subtract, kSubtractColor},
                                         {"Multiply", FlashCard::OperatorType::multiply, kMultiplyColor}};
    for (int i = 0; i < 3; ++i) {
        const int op = static_cast<int>(operators[i].op);
        // The toggle shows the sign as the cards write it ("+", "-", "x").
        host::Toggle& toggle = AddToggle(menu, operators[i].name, {kOperatorX[i], kOperatorY}, kOperatorSize,
                                         FlashCard::OperatorTypeString.at(operators[i].op), operators[i].color, 52);
        toggle.onValueChanged = [t, op](bool) {
            if (t) t->NumpadOpKeyPress(op);
        };
        Anchor(toggle.Object(), Edge::Middle);
    }
    host::Toggle& negative = AddToggle(menu, "Allow Negative", kNegativeCenter, kNegativeSize,
                                       captions::kNegativeAnswers, palette::kChosen, 28);
    host::Ref<host::Toggle> negativeRef = negative;
    negative.onValueChanged = [t, negativeRef](bool) {
        if (t) t->NumpadAllowNegativeKeyPress(negativeRef.Get());
    };
    Anchor(negative.Object(), Edge::Middle);

    // Bottom.
    Anchor(AddLabel(menu, "Cards Caption", {240, kCountCaptionY}, {440, 30}, captions::kCardsInThisGame,
                    {24, palette::kSoftInk})
               .Object(),
           Edge::Bottom);
    host::Label& count =
        AddLabel(menu, "Number Of Cards", {240, kCountY}, {440, 44}, "0", {40, palette::kInk, true});
    title.SetNumberOfCardsText(count);
    Anchor(count.Object(), Edge::Bottom);
    host::Label& hint = AddLabel(menu, "Play Hint", {240, kHintY}, {440, 32}, "", {24, palette::kHint, true});
    title.SetPlayHintText(hint);
    Anchor(hint.Object(), Edge::Bottom);

    host::Button& play = AddButton(menu, "Play", kPlayCenter, kPlaySize, captions::kPlay, palette::kGo,
                                   {40, palette::kWhite, true});
    play.interactable = false;  // nothing is chosen yet
    play.onClick = [t] {
        if (t) t->NumpadPlayKeyPress();
    };
    title.SetPlayButton(play);
    Anchor(play.Object(), Edge::Bottom);
    host::Button& quick = AddButton(menu, "Quick Play", kQuickPlayCenter, kQuickPlaySize, captions::kQuickPlay,
                                    palette::kQuick, {34, palette::kWhite, true});
    quick.onClick = [t] {
        if (t) t->NumpadQuickPlayKeyPress();
    };
    Anchor(quick.Object(), Edge::Bottom);
}

}  // namespace scenes

void RegisterGameScenes() {
    host::Engine::RegisterScene(scenes::kTitleScreenScene, &scenes::BuildTitleScreen);
    host::Engine::RegisterScene(scenes::kMainScene, &scenes::BuildMain);
}
