#pragma once
// The Progress screen: for the profile now playing, one grid a operator of every fact (1-12 against
// 0-12; for division the divisors 1-12 against the quotients 0-12) coloured by how well it is known, the
// counts of each state, a tapped fact's last answers and a chart of the last 30 days. It reads the learning
// record once, when the screen is made, so the first frame shows it whole; a tap reads that one fact's
// answers. Back (or Escape) returns to the title screen through the fade.
//
// Its path view, for a parent, shows the chosen operator's path (the path screen's steps and stars),
// the facts right the first time and on their way to fluent, the path's fluent facts at the end of
// each day played and the days of play to the next family at the current pace (ParentFigures.hpp).
// It needs each fact's whole history, so the record is read for it when the view is first shown,
// never for the screen's first frame.
//
// Everything is drawn with the host's images, labels and one line: a chart of 30 bars and a line
// needs no chart library; one would serve better only for zooming, scrolling or many series.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/LineRenderer.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"
#include "learning/ProgressReport.hpp"
#include "progress/ParentFigures.hpp"
#include "scenes/SceneNames.hpp"

namespace progress {

class ProgressBehavior : public host::Component {
  public:
    /// The state colours, after the Okabe-Ito set that stays apart for every kind of colour blindness,
    /// each at 3 : 1 or more against the page (the Okabe-Ito yellow is 1.2 : 1 there, so slow is its
    /// dark gold, and learning a deeper vermillion that a red-green blind eye still tells from that
    /// gold by its lightness); a fact not played is an empty light grey cell, seen by its outline.
    /// The legend shows the same.
    host::Color fluentColor = host::Color::FromRGBA8(0, 158, 115);    // bluish green
    host::Color slowColor = host::Color::FromRGBA8(176, 128, 0);      // dark gold
    host::Color learningColor = host::Color::FromRGBA8(192, 64, 0);   // deep vermillion
    host::Color unseenColor = host::Color::FromRGBA8(226, 231, 239);  // light grey
    host::Color unseenOutline = host::Color::FromRGBA8(112, 122, 140);
    /// The outline of the tapped cell.
    host::Color selectedOutline = host::Color::FromRGBA8(22, 30, 60);
    /// A step's stars on the path view, earned and not yet (the path screen's).
    host::Color starOn = host::Color::FromRGBA8(176, 128, 0);
    host::Color starOff = host::Color::FromRGBA8(190, 198, 212);
    /// The scene shown by Back.
    std::string backScene = scenes::kTitleScreenScene;

    /// The colour of a state.
    host::Color ColorOf(learning::FactState state) const;

    /// One cell of a grid: its face, its dot for a recent miss, and the label a screen reader says.
    struct Cell {
        host::Ref<host::Image> face;
        host::Ref<host::Image> mark;
        host::Ref<host::Label> says;
    };

    // Scene wiring.
    /// The cell of the fact at this grid index (learning::GridIndex).
    void SetCell(std::size_t gridIndex, Cell cell);
    /// The grid object of each operator (add, subtract, multiply, divide) and its tab.
    void SetGrid(FlashCard::OperatorType op, host::Ref<host::SceneObject> grid, host::Ref<host::Toggle> tab);
    /// The count label of each state.
    void SetCount(learning::FactState state, host::Ref<host::Label> label);
    void SetProfileLabel(host::Ref<host::Label> label) { profileLabel_ = label; }
    /// The tapped fact's heading and its answer lines.
    void SetDetails(host::Ref<host::Label> heading, std::vector<host::Ref<host::Label>> lines);
    /// The chart: one bar and one dot a day (oldest first), the share line, the summary and the
    /// label of the tallest bar's count.
    void SetChart(std::vector<host::Ref<host::Image>> bars, std::vector<host::Ref<host::Image>> dots,
                  host::Ref<host::LineRenderer> share, host::Ref<host::Label> summary,
                  host::Ref<host::Label> maxCards);

    /// One step of the path view: its row, the family's name, its fluent facts of all, its stars and
    /// what a screen reader says of it.
    struct StepRow {
        host::Ref<host::SceneObject> object;
        host::Ref<host::Label> name;
        host::Ref<host::Label> count;
        std::array<host::Ref<host::Label>, 3> stars;
        host::Ref<host::Label> says;
    };
    /// The toggle of the path view, what only the grid view shows beside the grids, and what makes
    /// the path view's objects (wiring them with SetSteps, SetFirstSteps and SetFluentChart) and
    /// returns them: it runs when the view is first shown, so the screen's first frame neither
    /// builds nor reads for it.
    void SetPathView(host::Ref<host::Toggle> toggle, std::vector<host::Ref<host::SceneObject>> gridView,
                     std::function<std::vector<host::Ref<host::SceneObject>>()> buildPathView);
    void SetSteps(std::vector<StepRow> rows);
    /// The lines of what the child did: the facts right the first time, and on their way to fluent.
    void SetFirstSteps(host::Ref<host::Label> rightFirstTime, host::Ref<host::Label> onTheirWay);
    /// The fluent chart: bars placed a day played each between `left` and `right` (canvas x), the
    /// label over the last one, the top of the scale (the path's facts), the first and last day's
    /// dates, the estimate's lines and what a screen reader says of the chart.
    struct FluentChart {
        std::vector<host::Ref<host::Image>> bars;
        /// Behind each bar, the whole height (the path's facts).
        std::vector<host::Ref<host::Image>> tracks;
        float left = 0, right = 0;
        host::Ref<host::Label> now, top, from, to, says;
        std::vector<host::Ref<host::Label>> estimate;
    };
    void SetFluentChart(FluentChart chart);

    /// Shows the grid of `op`.
    void ShowOperator(FlashCard::OperatorType op);
    /// Shows the path view of the operator shown (true) or its grid (false).
    void ShowPath(bool on);
    bool PathShown() const { return pathShown_; }
    /// Shows the fact's state and last answers, and outlines its cell.
    void ShowFact(const learning::Fact& fact);
    /// Back to `backScene` behind the fade.
    void OnBack();

    const learning::ProgressReport& Report() const { return report_; }
    FlashCard::OperatorType ShownOperator() const { return shown_; }
    std::optional<learning::Fact> ShownFact() const { return fact_; }
    /// What the path view shows of an operator, read when the view is first shown.
    struct PathFigures {
        std::vector<path_screen::Step> steps;
        /// The path's fluent facts at the end of each day played of the chart, oldest first.
        std::vector<FluentDay> fluent;
        Estimate estimate;
        /// The path's facts.
        int facts = 0;
    };
    const PathFigures& PathOf(FlashCard::OperatorType op) const;
    /// A read of the record failed: the grids are hidden and the details say so.
    bool Unreadable() const { return unreadable_; }

    /// Reads the record and fills every widget, once the screen is made (so its first frame shows
    /// it), and again before its first frame for widgets wired after it was added.
    void Awake() override;
    void Start() override;
    /// Escape released: back.
    void Update() override;
    double UpdateDue() const override { return kOnChange; }

  private:
    void Load();
    void Fill();
    void Outline();
    void FillDetails();
    /// The answer lines say the record could not be read.
    void SayUnreadable();
    void FillChart();
    std::string CellText(const learning::FactProgress& p) const;
    void LoadPath();
    void ApplyView();
    void FillPath();

    learning::ProgressReport report_;
    bool loaded_ = false;
    bool recorded_ = false;  // a record is installed
    bool unreadable_ = false;
    learning::ProfileId profile_ = 0;
    std::string profileName_;
    FlashCard::OperatorType shown_ = FlashCard::OperatorType::multiply;
    std::optional<learning::Fact> fact_;

    std::vector<Cell> cells_;
    std::array<host::Ref<host::SceneObject>, 4> grids_;
    std::array<host::Ref<host::Toggle>, 4> tabs_;
    std::array<host::Ref<host::Label>, 4> counts_;
    host::Ref<host::Label> profileLabel_;
    host::Ref<host::Label> heading_;
    std::vector<host::Ref<host::Label>> lines_;
    std::vector<host::Ref<host::Image>> bars_;
    std::vector<host::Ref<host::Image>> dots_;
    host::Ref<host::LineRenderer> share_;
    host::Ref<host::Label> summary_;
    host::Ref<host::Label> maxCards_;

    bool pathShown_ = false;
    bool pathLoaded_ = false;
    bool pathUnreadable_ = false;
    std::array<PathFigures, 4> path_;
    FirstSteps firsts_;
    host::Ref<host::Toggle> pathToggle_;
    std::vector<host::Ref<host::SceneObject>> gridView_;
    std::vector<host::Ref<host::SceneObject>> pathView_;
    std::function<std::vector<host::Ref<host::SceneObject>>()> buildPathView_;
    std::vector<StepRow> steps_;
    host::Ref<host::Label> rightFirst_;
    host::Ref<host::Label> onTheirWay_;
    FluentChart fluent_;
};

/// "7 × 8 = 56" (the screen's signs for the operators).
std::string FactText(const learning::Fact& fact);
/// "Today", "Yesterday" or "12 Mar", for a moment seen on local day `today`.
std::string DayText(learning::LocalMillis at, std::int64_t today);
/// "6.1" (seconds with one decimal; whole seconds from 100 on).
std::string SecondsText(double seconds);
/// One answer line of a meeting: "Today: 54, 52, then 56 in 6.1 s".
std::string MeetingText(const learning::AnsweredMeeting& m, std::int64_t today);

}  // namespace progress
