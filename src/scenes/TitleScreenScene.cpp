// "Title Screen": the twelve number toggles, the three operator toggles, the negative-answers toggle,
// the card count and the two play buttons, with the fading loader that every later scene relies on.
#include <string>

#include "card_model/FlashCard.hpp"
#include "host/Engine.hpp"
#include "menus/TitleScreenBehavior.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

namespace {
// Layout, canvas units.
constexpr float kTitleY = 800;
constexpr float kNumbersCaptionY = 742;
constexpr float kNumberColumnX[4] = {78, 186, 294, 402};
constexpr float kNumberRowY[3] = {680, 606, 532};
constexpr host::Vec2 kNumberSize{96, 62};
constexpr float kOperatorsCaptionY = 470;
constexpr float kOperatorX[3] = {98, 240, 382};
constexpr float kOperatorY = 408;
constexpr host::Vec2 kOperatorSize{128, 72};
constexpr host::Vec2 kNegativeCenter{240, 330};
constexpr host::Vec2 kNegativeSize{320, 56};
constexpr float kCountCaptionY = 274;
constexpr float kCountY = 236;
constexpr host::Vec2 kPlayCenter{240, 154};
constexpr host::Vec2 kPlaySize{360, 76};
constexpr host::Vec2 kQuickPlayCenter{240, 66};
constexpr host::Vec2 kQuickPlaySize{360, 64};

// The operator toggles take the colours of the cards they make.
constexpr host::Color kAddColor{0.85f, 0.0f, 0.0f, 1.0f};
constexpr host::Color kSubtractColor{0.431f, 0.431f, 1.0f, 1.0f};
constexpr host::Color kMultiplyColor{0.0f, 0.65f, 0.0f, 1.0f};
}  // namespace

void BuildTitleScreen(host::Scene& scene) {
    AddFadeLoader(scene);

    host::SceneObject& backdrop = scene.CreateObject("Backdrop");
    host::Image& back =
        AddImage(backdrop, "Backdrop Image", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                 {host::kCanvasWidth, host::kCanvasHeight}, palette::kBackdrop);
    back.sortOrder = -100;

    host::SceneObject& menu = scene.CreateObject("Title Screen");
    auto& title = menu.AddComponent<TitleScreenBehavior>();
    host::Ref<TitleScreenBehavior> t = title;

    AddLabel(menu, "Title", {240, kTitleY}, {440, 70}, "Flash Cards", {56, palette::kInk, true});
    AddLabel(menu, "Numbers Caption", {240, kNumbersCaptionY}, {440, 36}, "Numbers", {28, palette::kSoftInk});
    for (int n = 1; n <= 12; ++n) {
        const int row = (n - 1) / 4, col = (n - 1) % 4;
        AddToggle(menu, "Number " + std::to_string(n), {kNumberColumnX[col], kNumberRowY[row]}, kNumberSize,
                  std::to_string(n), palette::kChosen, 34)
            .onValueChanged = [t, n](bool) {
            if (t) t->NumpadNumKeyPress(n);
        };
    }

    AddLabel(menu, "Operators Caption", {240, kOperatorsCaptionY}, {440, 36}, "Operators",
             {28, palette::kSoftInk});
    struct OperatorToggle {
        const char* name;
        const char* text;
        FlashCard::OperatorType op;
        host::Color color;
    };
    const OperatorToggle operators[3] = {
        {"Add", "+", FlashCard::OperatorType::add, kAddColor},
        {"Subtract", "-", FlashCard::OperatorType::subtract, kSubtractColor},
        {"Multiply", "x", FlashCard::OperatorType::multiply, kMultiplyColor}};
    for (int i = 0; i < 3; ++i) {
        const int op = static_cast<int>(operators[i].op);
        AddToggle(menu, operators[i].name, {kOperatorX[i], kOperatorY}, kOperatorSize, operators[i].text,
                  operators[i].color, 52)
            .onValueChanged = [t, op](bool) {
            if (t) t->NumpadOpKeyPress(op);
        };
    }

    host::Toggle& negative = AddToggle(menu, "Allow Negative", kNegativeCenter, kNegativeSize,
                                       "Negative answers", palette::kChosen, 28);
    host::Ref<host::Toggle> negativeRef = negative;
    negative.onValueChanged = [t, negativeRef](bool) {
        if (t) t->NumpadAllowNegativeKeyPress(negativeRef.Get());
    };

    AddLabel(menu, "Cards Caption", {240, kCountCaptionY}, {440, 32}, "Cards in this game",
             {24, palette::kSoftInk});
    host::Label& count =
        AddLabel(menu, "Number Of Cards", {240, kCountY}, {440, 48}, "0", {44, palette::kInk, true});
    title.SetNumberOfCardsText(count);

    host::Button& play =
        AddButton(menu, "Play", kPlayCenter, kPlaySize, "Play", palette::kGo, {40, palette::kWhite, true});
    play.interactable = false;  // nothing is chosen yet
    play.onClick = [t] {
        if (t) t->NumpadPlayKeyPress();
    };
    title.SetPlayButton(play);
    AddButton(menu, "Quick Play", kQuickPlayCenter, kQuickPlaySize, "Quick Play", palette::kQuick,
              {34, palette::kWhite, true})
        .onClick = [t] {
        if (t) t->NumpadQuickPlayKeyPress();
    };
}

}  // namespace scenes

void RegisterGameScenes() {
    host::Engine::RegisterScene(scenes::kTitleScreenScene, &scenes::BuildTitleScreen);
    host::Engine::RegisterScene(scenes::kMainScene, &scenes::BuildMain);
}
