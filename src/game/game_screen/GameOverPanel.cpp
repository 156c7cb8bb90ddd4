// The summary panel: a dimmed game behind a white card with how the game went, the three figures,
// the cards that needed more than one try, the facts it made fluent, and two big buttons. The dim layer
// covers the whole canvas and catches the pointer, so the pad below cannot be pressed any more.
#include <algorithm>
#include <string>
#include <vector>

#include "game_screen/GameOverPanel.hpp"
#include "game_screen/MainLayout.hpp"
#include "language/Texts.hpp"
#include "menus/GameOverBehavior.hpp"
#include "menus/SummaryCaptions.hpp"
#include "progress/PracticeLauncher.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

namespace {
using namespace main_layout;
using Edge = CanvasAnchor::Edge;

void Raise(host::SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* e = dynamic_cast<host::UiElement*>(c.get())) e->sortOrder = kPanelSortOrder;
    for (host::SceneObject* child : o.Children()) Raise(*child);
}

/// A caption on the left and its value on the right; returns the value's label. A long value (a time
/// past the hour) is drawn smaller rather than running into its caption.
host::Label& Row(host::SceneObject& panel, int row, const std::string& captionName, const char* caption,
                 const std::string& valueName) {
    AddLabel(panel, captionName, {kPanelCaptionX, kPanelRowY[row]}, kPanelCaptionSize,
             language::Text(caption), {kPanelCaptionFont, palette::kSoftInk, false, host::TextAlign::Left});
    return ShrinkingToFit(AddLabel(panel, valueName, {kPanelValueX, kPanelRowY[row]}, kPanelValueSize, "",
                                   {40, palette::kInk, true, host::TextAlign::Right}),
                          20);
}
/// After Today's practice the caption over the tricky cards carries the first of the day's four
/// lines (TodayLines): it is then written like the three below it, which it does not head.
class DayLinesLook : public host::Component {
  public:
    /// What the caption says over the tricky cards of any other game.
    std::vector<std::string> hardCardsCaptions;

    void SetLabels(host::Ref<host::Label> caption, host::Ref<host::Label> line) {
        caption_ = caption;
        line_ = line;
    }
    void Start() override {
        host::Label* caption = caption_.Get();
        const host::Label* line = line_.Get();
        if (!caption || !line ||
            std::find(hardCardsCaptions.begin(), hardCardsCaptions.end(), caption->text) !=
                hardCardsCaptions.end())
            return;
        caption->color = line->color;
        caption->bold = line->bold;
    }

  private:
    host::Ref<host::Label> caption_;
    host::Ref<host::Label> line_;
};
}  // namespace

host::Template GameOverPanelTemplate() {
    return [](host::Scene& scene) -> host::SceneObject& {
        host::SceneObject& root = scene.CreateObject("Game Over");
        host::Image& dim = AddImage(root, "Dim", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                                    {host::kCanvasWidth, host::kCanvasHeight}, kPanelDim);
        dim.raycastTarget = true;
        host::Image& card = AddImage(root, "Panel", kPanelCenter, kPanelSize, palette::kWhite, 36);
        card.raycastTarget = true;

        host::Label& title = AddLabel(root, "Title", {240, kPanelTitleY}, {420, 56},
                                      language::Text(captions::kFewMistakes), {40, palette::kInk, true});
        host::Label& time = Row(root, 0, "Time", captions::kTimeSeconds, "Game Time");
        host::Label& total = Row(root, 1, "Cards", captions::kCards, "Total Cards");
        host::Label& retried = Row(root, 2, "Wrong Answers", captions::kWrongAnswers, "Cards Retried");
        host::Label& hardCaption =
            ShrinkingToFit(AddLabel(root, "Hard Cards Caption", {240, kPanelHardCaptionY}, {420, 32},
                                    language::Text(captions::kHardCards), {24, palette::kSoftInk}));
        std::vector<host::Ref<host::Label>> hardCards;
        for (float y : kPanelHardRowY)
            hardCards.emplace_back(ShrinkingToFit(
                AddLabel(root, "Hard Cards", {240, y}, kPanelHardSize, "", {24, palette::kInk, true})));
        std::vector<host::Ref<host::Label>> dayLabels{hardCaption};
        dayLabels.insert(dayLabels.end(), hardCards.begin(), hardCards.end());
        const host::Ref<host::Label> firstRow = hardCards.front();

        host::Label& fluent = AddLabel(root, "Newly Fluent", {240, kPanelFluentY}, kPanelFluentSize, "",
                                       {24, palette::kFluent, true});
        auto& fluentLine = root.AddComponent<progress::NewlyFluentLine>();
        fluentLine.text = language::Text(captions::kNewlyFluent);
        fluentLine.SetLabel(fluent);

        auto& summary = root.AddComponent<GameOverBehavior>();
        // The panel lives in one language: the language button is on the title screen.
        summary.perfectText = language::Text(captions::kPerfect);
        summary.fewMistakesText = language::Text(captions::kFewMistakes);
        summary.manyMistakesText = language::Text(captions::kManyMistakes);
        summary.secondsCaption = language::Text(captions::kTimeSeconds);
        summary.minutesCaption = language::Text(captions::kTimeMinutes);
        summary.hoursCaption = language::Text(captions::kTimeHours);
        summary.hardCardsText = language::Text(captions::kHardCards);
        summary.noHardCardsText = language::Text(captions::kNoHardCards);
        summary.moreCardsText = language::Text(captions::kMoreCards);
        summary.SetLabels(time, total, retried);
        summary.SetSummaryLabels(title, root.Find("Time")->GetComponent<host::Label>(), hardCaption,
                                 std::move(hardCards));
        // Added after the summary, so after Today's practice its lines of the day replace the hard cards.
        auto& today = root.AddComponent<progress::TodayLines>();
        today.learntText = language::Text(captions::kDayLearnt);
        today.fluentText = language::Text(captions::kDayFluent);
        today.minutesText = language::Text(captions::kDayMinutes);
        today.daysText = language::Text(captions::kDayDays);
        today.SetLabels(std::move(dayLabels));
        auto& look = root.AddComponent<DayLinesLook>();
        look.hardCardsCaptions = {summary.hardCardsText, summary.noHardCardsText};
        look.SetLabels(hardCaption, firstRow);
        host::Ref<GameOverBehavior> panel = summary;
        AddButton(root, "Play Again", kPlayAgainCenter, kPanelButtonSize,
                  language::Text(captions::kPlayAgain), palette::kGo,
                  {kPanelButtonFont, palette::kWhite, true})
            .onClick = [panel] {
            if (panel) panel->OnPlay();
        };
        AddButton(root, "Main Menu", kMainMenuCenter, kPanelButtonSize, language::Text(captions::kMainMenu),
                  palette::kCalm, {kPanelButtonFont, palette::kWhite, true})
            .onClick = [panel] {
            if (panel) panel->OnMainMenu();
        };
        Raise(root);
        Anchor(dim.Object(), Edge::Fill);
        for (host::SceneObject* child : root.Children())
            if (child != &dim.Object()) Anchor(*child, Edge::Middle);
        return root;
    };
}

}  // namespace scenes
