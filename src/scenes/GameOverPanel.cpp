// The summary panel: a dimmed game behind a white card with how the game went, the three figures,
// the cards that needed more than one try, the facts it made fluent, and two big buttons. The dim layer
// covers the whole canvas and catches the pointer, so the pad below cannot be pressed any more.
#include <vector>

#include "menus/GameOverBehavior.hpp"
#include "progress/PracticeLauncher.hpp"
#include "scenes/Captions.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/MainLayout.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

namespace {
using namespace main_layout;
using Edge = CanvasAnchor::Edge;

// Gives the UI elements of an object and of everything below it the panel's sort order. Components
// that are not UI elements fail the cast and are left alone.
void Raise(host::SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* e = dynamic_cast<host::UiElement*>(c.get())) e->sortOrder = kPanelSortOrder;
    for (host::SceneObject* child : o.Children()) Raise(*child);
}

/// A caption on the left and its value on the right; returns the value's label.
host::Label& Row(host::SceneObject& panel, int row, const std::string& captionName, const std::string& caption,
                 const std::string& valueName) {
    // The row number indexes kPanelRowY, so it must have an entry there. The caption's label is
    // not returned: whoever needs it later has to find it by captionName.
    AddLabel(panel, captionName, {kPanelCaptionX, kPanelRowY[row]}, kPanelCaptionSize, caption,
             {24, palette::kSoftInk, false, host::TextAlign::Left});
    return AddLabel(panel, valueName, {kPanelValueX, kPanelRowY[row]}, kPanelValueSize, "",
                    {40, palette::kInk, true, host::TextAlign::Right});
}
}  // namespace

// Returns a builder; nothing is created until it is called with a scene. It makes the labels
// first, then hands them to the two behaviours, wires the buttons, and sets sort order and anchors
// last, when all the children exist.
host::Template GameOverPanelTemplate() {
    return [](host::Scene& scene) -> host::SceneObject& {
        host::SceneObject& root = scene.CreateObject("Game Over");
        host::Image& dim = AddImage(root, "Dim", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                                    {host::kCanvasWidth, host::kCanvasHeight}, kPanelDim);
        dim.raycastTarget = true;
        host::Image& card = AddImage(root, "Panel", kPanelCenter, kPanelSize, palette::kWhite, 36);
        card.raycastTarget = true;

        host::Label& title =
            AddLabel(root, "Title", {240, kPanelTitleY}, {420, 56}, captions::kFewMistakes, {40, palette::kInk, true});
        // The value labels start empty. The names "Game Time", "Total Cards" and "Cards Retried",
        // like "Title" above, are also the paths the spoken summary reads, so a rename here has to
        // be made in Announcements.cpp too.
        host::Label& time = Row(root, 0, "Time", captions::kTimeSeconds, "Game Time");
        host::Label& total = Row(root, 1, "Cards", captions::kCards, "Total Cards");
        host::Label& retried = Row(root, 2, "Wrong Answers", captions::kWrongAnswers, "Cards Retried");
        host::Label& hardCaption = AddLabel(root, "Hard Cards Caption", {240, kPanelHardCaptionY}, {420, 32},
                                            captions::kHardCards, {24, palette::kSoftInk});
        // One label for each entry of kPanelHardRowY. They all share the name "Hard Cards", so
        // they are handed on as references, as a name could not tell them apart.
        std::vector<host::Ref<host::Label>> hardCards;
        for (float y : kPanelHardRowY)
            hardCards.emplace_back(AddLabel(root, "Hard Cards", {240, y}, kPanelHardSize, "", {24, palette::kInk, true}));

        host::Label& fluent = AddLabel(root, "Newly Fluent", {240, kPanelFluentY}, kPanelFluentSize, "",
                                       {24, palette::kFluent, true});
        auto& fluentLine = root.AddComponent<progress::NewlyFluentLine>();
        fluentLine.text = captions::kNewlyFluent;
        fluentLine.SetLabel(fluent);

        auto& summary = root.AddComponent<GameOverBehavior>();
        summary.perfectText = captions::kPerfect;
        summary.fewMistakesText = captions::kFewMistakes;
        summary.manyMistakesText = captions::kManyMistakes;
        // The time row's caption depends on the unit shown, so the behaviour gets all three
        // wordings along with the caption's label.
        summary.secondsCaption = captions::kTimeSeconds;
        summary.minutesCaption = captions::kTimeMinutes;
        summary.hoursCaption = captions::kTimeHours;
        summary.hardCardsText = captions::kHardCards;
        summary.noHardCardsText = captions::kNoHardCards;
        summary.moreCardsText = captions::kMoreCards;
        summary.SetLabels(time, total, retried);
        // Row returned only the value's label, so the time caption is fetched by the name given to
        // Row above. The result is used without a null check: renaming "Time" there means renaming
        // it here. The move leaves hardCards empty, so it must not be used after this.
        summary.SetSummaryLabels(title, root.Find("Time")->GetComponent<host::Label>(), hardCaption,
                                 std::move(hardCards));
        // The button handlers run long after this builder has returned, so each keeps its own copy
        // of this Ref and tests it before the call; if it is empty, the press does nothing.
        host::Ref<GameOverBehavior> panel = summary;
        AddButton(root, "Play Again", kPlayAgainCenter, kPanelButtonSize, captions::kPlayAgain, palette::kGo,
                  {34, palette::kWhite, true})
            .onClick = [panel] {
            if (panel) panel->OnPlay();
        };
        AddButton(root, "Main Menu", kMainMenuCenter, kPanelButtonSize, captions::kMainMenu, palette::kCalm,
                  {34, palette::kWhite, true})
            .onClick = [panel] {
            if (panel) panel->OnMainMenu();
        };
        // Has to follow the last label and button, since it reaches only the children that exist
        // now; one added later would keep its own sort order.
        Raise(root);
        Anchor(dim.Object(), Edge::Fill);
        // The dim layer already fills the canvas, so it is left out here; the other direct
        // children, card, texts and buttons, share the middle anchor and so keep their places
        // relative to each other.
        for (host::SceneObject* child : root.Children())
            if (child != &dim.Object()) Anchor(*child, Edge::Middle);
        return root;
    };
}

}  // namespace scenes
