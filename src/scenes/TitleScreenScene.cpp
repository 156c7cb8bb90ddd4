// "Title Screen": the twelve number toggles, the three operator toggles, the negative-answers toggle,
// the card count, a hint while Play cannot be pressed, the two play buttons, the practice round and
// the way to Progress, with the sound switch, the game's audio manager and the fading loader that
// every later scene relies on.
#include <string>

#include "card_model/FlashCard.hpp"
#include "host/Engine.hpp"
#include "menus/TitleScreenBehavior.hpp"
#include "progress/PracticeLauncher.hpp"
#include "scenes/Captions.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/ProgressScene.hpp"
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
// Bottom group: the count, the hint, the three ways to play and the way to the Progress screen.
constexpr float kCountCaptionY = 282;
constexpr float kCountY = 246;
constexpr float kHintY = 207;
constexpr host::Vec2 kPlayCenter{240, 155};
constexpr host::Vec2 kPlaySize{360, 62};
constexpr host::Vec2 kQuickPlayCenter{149, 88};
constexpr host::Vec2 kQuickPlaySize{178, 54};
constexpr host::Vec2 kPractiseCenter{331, 88};
constexpr host::Vec2 kPractiseSize{178, 54};
constexpr host::Vec2 kProgressCenter{240, 30};
constexpr host::Vec2 kProgressSize{360, 44};
// "Nothing to practise" shows for a few seconds over the count.
constexpr host::Vec2 kMessageCenter{240, 246};
constexpr host::Vec2 kMessageSize{440, 84};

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
        AddLabel(menu, "Number Of Cards", {240, kCountY}, {440, 40}, "0", {38, palette::kInk, true});
    title.SetNumberOfCardsText(count);
    Anchor(count.Object(), Edge::Bottom);
    host::Label& hint = AddLabel(menu, "Play Hint", {240, kHintY}, {440, 30}, "", {24, palette::kHint, true});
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
    host::Button& quick = AddButton(menu, "Quick Play", kQuickPlayCenter, kQuickPlaySize,
                                    captions::kQuickPlay, palette::kQuick, {27, palette::kWhite, true});
    quick.onClick = [t] {
        if (t) t->NumpadQuickPlayKeyPress();
    };
    Anchor(quick.Object(), Edge::Bottom);

    // The learning record's two buttons: a round of the cards still to learn, and the Progress screen.
    auto& launcher = menu.AddComponent<progress::PracticeLauncher>();
    launcher.gameScene = kMainScene;
    launcher.progressScene = kProgressScene;
    launcher.nothingPlayedText = captions::kNothingPlayed;
    launcher.nothingToPractiseText = captions::kNothingToPractise;
    host::Ref<progress::PracticeLauncher> practice = launcher;
    host::Button& practise = AddButton(menu, "Practise", kPractiseCenter, kPractiseSize, captions::kPractise,
                                       palette::kPractise, {27, palette::kWhite, true});
    practise.onClick = [practice] {
        if (practice) practice->OnPractise();
    };
    Anchor(practise.Object(), Edge::Bottom);
    host::Button& progressButton = AddButton(menu, "Progress", kProgressCenter, kProgressSize,
                                             captions::kProgress, palette::kWhite, {26, palette::kInk, true});
    progressButton.onClick = [practice] {
        if (practice) practice->OnProgress();
    };
    Anchor(progressButton.Object(), Edge::Bottom);

    host::Image& message =
        AddImage(menu, "Practice Message", kMessageCenter, kMessageSize, palette::kInk, 18);
    message.sortOrder = 10;  // over the count while it shows
    host::Label& messageText =
        AddLabel(message.Object(), "Text", {0, 0}, {kMessageSize.x - 32, kMessageSize.y - 12}, "",
                 {24, palette::kWhite, true});
    messageText.sortOrder = 11;
    launcher.SetMessage(message.Object(), messageText);
    message.Object().SetActive(false);
    Anchor(message.Object(), Edge::Bottom);
}

}  // namespace scenes

void RegisterGameScenes() {
    host::Engine::RegisterScene(scenes::kTitleScreenScene, &scenes::BuildTitleScreen);
    host::Engine::RegisterScene(scenes::kMainScene, &scenes::BuildMain);
    host::Engine::RegisterScene(scenes::kProgressScene, &scenes::BuildProgress);
}
