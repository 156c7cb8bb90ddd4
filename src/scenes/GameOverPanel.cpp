// The summary panel: a dimmed game behind a white card with the three figures and two big buttons.
// The dim layer catches the pointer so the pad below cannot be pressed any more.
#include "menus/GameOverBehavior.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/MainLayout.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

namespace {
using namespace main_layout;

void Raise(host::SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* e = dynamic_cast<host::UiElement*>(c.get())) e->sortOrder = kPanelSortOrder;
    for (host::SceneObject* child : o.Children()) Raise(*child);
}

host::Label& Row(host::SceneObject& panel, int row, const std::string& caption,
                 const std::string& valueName) {
    AddLabel(panel, caption, {kPanelCaptionX, kPanelRowY[row]}, {180, 50}, caption,
             {30, palette::kSoftInk, false, host::TextAlign::Left});
    return AddLabel(panel, valueName, {kPanelValueX, kPanelRowY[row]}, {180, 56}, "",
                    {44, palette::kInk, true, host::TextAlign::Right});
}
}  // namespace

host::Template GameOverPanelTemplate() {
    return [](host::Scene& scene) -> host::SceneObject& {
        host::SceneObject& root = scene.CreateObject("Game Over");
        host::Image& dim = AddImage(root, "Dim", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                                    {host::kCanvasWidth, host::kCanvasHeight}, kPanelDim);
        dim.raycastTarget = true;
        host::Image& card = AddImage(root, "Panel", kPanelCenter, kPanelSize, palette::kWhite, 36);
        card.raycastTarget = true;

        AddLabel(root, "Title", {240, kPanelTitleY}, {360, 64}, "Well done!", {48, palette::kInk, true});
        host::Label& time = Row(root, 0, "Time", "Game Time");
        host::Label& total = Row(root, 1, "Cards", "Total Cards");
        host::Label& retried = Row(root, 2, "Retries", "Cards Retried");

        auto& summary = root.AddComponent<GameOverBehavior>();
        summary.SetLabels(time, total, retried);
        host::Ref<GameOverBehavior> panel = summary;
        AddButton(root, "Play Again", kPlayAgainCenter, kPanelButtonSize, "Play Again", palette::kGo,
                  {34, palette::kWhite, true})
            .onClick = [panel] {
            if (panel) panel->OnPlay();
        };
        AddButton(root, "Main Menu", kMainMenuCenter, kPanelButtonSize, "Main Menu", palette::kCalm,
                  {34, palette::kWhite, true})
            .onClick = [panel] {
            if (panel) panel->OnMainMenu();
        };
        Raise(root);
        return root;
    };
}

}  // namespace scenes
