#pragma once
// The Progress screen: for the profile now playing, one grid a operator of every fact (1-12 against
// 0-12; for division the divisors 1-12 against the quotients 0-12) coloured by how well it is known, the
// counts of each state, a tapped fact's last answers and a chart of the last 30 days. It reads the learning
// record once, when the screen is made, so the first frame shows it whole; a tap reads that one fact's
// answers. Back (or Escape) returns to the title screen through the fade.
//
// Everything is drawn with the host's images, labels and one line: a chart of 30 bars and a line
// needs no chart library; one would serve better only for zooming, scrolling or many series.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/LineRenderer.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"
#include "learning/ProgressReport.hpp"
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

    /// Shows the grid of `op`.
    void ShowOperator(FlashCard::OperatorType op);
    /// Shows the fact's state and last answers, and outlines its cell.
    void ShowFact(const learning::Fact& fact);
    /// Back to `backScene` behind the fade.
    void OnBack();

    const learning::ProgressReport& Report() const { return report_; }
    FlashCard::OperatorType ShownOperator() const { return shown_; }
    std::optional<learning::Fact> ShownFact() const { return fact_; }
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
