// "Progress": the title row with Back and the path view's toggle, the counts of each state (which are
// the colours' legend), the operator tabs, the grid of the chosen operator, the tapped fact's answers
// and the 30-day chart; on the path view, in the place of the grid, the details and the chart, what
// the child did, the operator's path and its fluent facts by day played with the estimate.
#include "progress/ProgressScene.hpp"

#include "host/Engine.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/LineRenderer.hpp"
#include "learning/ProgressReport.hpp"
#include "progress/ProgressBehavior.hpp"
#include "progress/ProgressCaptions.hpp"
#include "scenes/FadeLoader.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneNames.hpp"

namespace scenes {

namespace {
using learning::FactState;
using Op = FlashCard::OperatorType;
namespace cap = progress::captions;

// Layout, canvas units.
constexpr float kTitleY = 822;
constexpr host::Vec2 kBackCenter{62, 822};
constexpr host::Vec2 kBackSize{104, 46};
constexpr float kProfileY = 788;
constexpr float kChipsY = 740;
constexpr float kChipX[4] = {63, 179, 295, 411};  // fluent, slow, learning, not played
constexpr host::Vec2 kChipSize{110, 58};
constexpr float kTabsY = 682;
constexpr float kTabX[4] = {66, 182, 298, 414};
constexpr host::Vec2 kTabSize{104, 42};
// The grid: a row a first number (1 at the top), a column a second number (0 at the left).
constexpr float kColumnsY = 646;
constexpr float kFirstRowY = 624;
constexpr float kRowPitch = 25;
constexpr float kFirstColumnX = 57;
constexpr float kColumnPitch = 33;
constexpr float kRowLabelX = 22;
constexpr host::Vec2 kCellFace{30, 22};
constexpr host::Vec2 kCellHit{kColumnPitch, kRowPitch};
constexpr host::Vec2 kMarkSize{9, 9};
constexpr float kCellRadius = 5;
constexpr float kGridLabelFont = 16;
// The magnified cells: a block of 5 columns by 4 rows around the tapped one, each a finger's size
// (kMinTouch and more, taller where the grid is taller), under the column numbers; "Whole grid"
// below them.
constexpr int kZoomColumns = 5;
constexpr int kZoomRows = 4;
constexpr host::Vec2 kZoomPitch{80, kMinTouch};
constexpr host::Vec2 kZoomFace{72, 52};
constexpr host::Vec2 kZoomMark{14, 14};
constexpr float kZoomFirstColumnX = 84;
constexpr float kZoomTopGap = 12;  // under the column numbers
constexpr float kZoomLabelFont = 22;
constexpr host::Vec2 kWholeGridSize{220, 40};
constexpr float kWholeGridGap = 32;   // from the block's foot to the button's centre
constexpr float kWholeGridRoom = 64;  // what the button takes under the block
constexpr float kNoteY = 322;
constexpr host::Vec2 kDetailsCenter{240, 254};
constexpr host::Vec2 kDetailsSize{460, 96};
constexpr float kHeadingY = 284;
constexpr float kAnswersY[3] = {261, 240, 219};
constexpr int kAnswerLines = 3;
// The chart: 30 bars from 30 days ago to today.
constexpr float kChartTitleY = 186;
constexpr float kChartSummaryY = 164;
constexpr float kBarsLeft = 48;
constexpr float kBarsRight = 432;
constexpr float kBarsBottom = 44;
constexpr float kBarsTop = 140;
constexpr float kBarWidth = 9;
constexpr float kAxisLabelsY = 24;
// The path view: its toggle opposite Back; the lines of what the child did under the tabs; the steps
// in two columns of seven, in teaching order down each; the fluent chart at the foot.
constexpr host::Vec2 kPathToggleCenter{418, 822};
constexpr host::Vec2 kPathToggleSize{104, 46};
constexpr float kFirstStepsY[2] = {634, 610};
constexpr int kStepRows = 7;
constexpr float kStepColumnX[2] = {122, 358};
constexpr float kFirstStepY = 572;
constexpr float kStepPitch = 34;
constexpr host::Vec2 kStepFace{228, 30};
constexpr float kFluentTitleY = 300;
constexpr float kEstimateY[2] = {277, 256};
constexpr float kFluentBarsTop = 214;

constexpr host::Color kPanel = palette::kWhite;
constexpr host::Color kBar = host::Color::FromRGBA8(144, 179, 232);
constexpr host::Color kLine = host::Color::FromRGBA8(31, 42, 74);
constexpr host::Color kRule = host::Color::FromRGBA8(205, 213, 226);
constexpr host::Color kTransparent{0, 0, 0, 0};

// A grid drawn whole is too fine for a finger (a cell is 33 x 25 units, 25 x 19 CSS px on a small
// phone), so a tap anywhere on it shows the fact under the finger and magnifies the block of cells
// around it to a finger's size, with their row and column numbers: a tap on one of those shows it,
// and "Whole grid" (or a tab) brings the whole grid back. The cells magnified are the grid's own, so
// their names, colours, marks and what a screen reader says stay theirs; the others hide meanwhile.
struct Magnifier {
    struct Cell {
        host::Ref<host::SceneObject> object;
        host::Ref<host::Image> face;
        host::Ref<host::Button> button;
        host::Ref<host::Image> mark;
        float x = 0;
    };
    std::array<std::array<Cell, 13>, 12> cells;  // [first - 1][second]
    std::array<host::Ref<host::Label>, 12> rows;
    std::array<host::Ref<host::Label>, 13> columns;
    host::Ref<host::Label> corner;
    host::Ref<host::Button> catcher;  // over the whole grid, while it is drawn whole
    host::Ref<host::Button> wholeGrid;
    int firstRow = -1;     // the block's top row (0 for a first number of 1) while magnified
    int firstColumn = -1;  // and its left column (a second number)

    bool Open() const { return firstRow >= 0; }

    /// The fact under canvas point `p` on the whole grid.
    std::optional<learning::Fact> FactAt(host::Vec2 p, Op op) const {
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c <= 12; ++c)
                if (const host::Button* b = cells[r][c].button.Get(); b && b->ContainsScreenPoint(p))
                    return learning::GridFact(op, r + 1, c);
        return std::nullopt;
    }

    /// Magnifies the block around the cell at `row` (1 at the top) and `column` (0 at the left).
    void Magnify(int row, int column) {
        firstRow = std::clamp(row - 2, 0, 12 - kZoomRows);
        firstColumn = std::clamp(column - kZoomColumns / 2, 0, 13 - kZoomColumns);
        Place();
    }

    /// Lays the block out again where the column numbers are now (after the screen's layout moved).
    void Place() {
        if (!Open()) return;
        const float header = corner ? corner->Object().LocalPosition().y : kColumnsY;
        const float top = header - kZoomTopGap;
        // Taller where the grid is (a tall phone), up to square faces; never under a finger's size.
        const float pitch =
            std::clamp((top - gridBottom - kWholeGridRoom) / kZoomRows, kZoomPitch.y, kZoomPitch.x);
        const auto rowY = [&](int r) { return top - pitch * (static_cast<float>(r - firstRow) + 0.5f); };
        const auto columnX = [&](int c) {
            return kZoomFirstColumnX + kZoomPitch.x * static_cast<float>(c - firstColumn);
        };
        const auto inRows = [&](int r) { return r >= firstRow && r < firstRow + kZoomRows; };
        const auto inColumns = [&](int c) { return c >= firstColumn && c < firstColumn + kZoomColumns; };
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c <= 12; ++c) {
                const Cell& cell = cells[r][c];
                host::SceneObject* o = cell.object.Get();
                if (!o) continue;
                const bool shown = inRows(r) && inColumns(c);
                o->SetActive(shown);
                if (!shown) continue;
                o->SetLocalPosition({columnX(c), rowY(r), 0});
                if (host::Image* f = cell.face.Get()) {
                    f->size = {kZoomFace.x, kZoomFace.y + pitch - kZoomPitch.y};
                    f->cornerRadius = 8;
                }
                if (host::Button* b = cell.button.Get()) b->size = {kZoomPitch.x, pitch};
                if (host::Image* m = cell.mark.Get()) {
                    m->size = kZoomMark;
                    m->cornerRadius = kZoomMark.x / 2;
                }
            }
        for (int r = 0; r < 12; ++r)
            if (host::Label* l = rows[r].Get()) {
                l->Object().SetActive(inRows(r));
                l->Object().SetLocalPosition({kRowLabelX, rowY(r), 0});
                l->size.y = pitch;
                l->fontSize = kZoomLabelFont;
            }
        for (int c = 0; c <= 12; ++c)
            if (host::Label* l = columns[c].Get()) {
                l->Object().SetActive(inColumns(c));
                l->Object().SetLocalPosition({columnX(c), header, 0});
                l->size.x = kZoomPitch.x;
                l->fontSize = kZoomLabelFont;
            }
        if (host::Button* b = catcher.Get()) b->Object().SetActive(false);
        if (host::Button* b = wholeGrid.Get()) {
            b->Object().SetActive(true);
            b->Object().SetLocalPosition({240, top - pitch * kZoomRows - kWholeGridGap, 0});
        }
    }

    /// Back to the whole grid: every cell and number at its place across (the screen's layout puts
    /// them at their height again) and the catcher over them.
    void Close() {
        firstRow = firstColumn = -1;
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c <= 12; ++c) {
                const Cell& cell = cells[r][c];
                host::SceneObject* o = cell.object.Get();
                if (!o) continue;
                o->SetActive(true);
                host::Vec3 at = o->LocalPosition();
                at.x = cell.x;
                o->SetLocalPosition(at);
                if (host::Image* f = cell.face.Get()) {
                    f->size.x = kCellFace.x;
                    f->cornerRadius = kCellRadius;
                }
                if (host::Button* b = cell.button.Get()) b->size.x = kCellHit.x;
                if (host::Image* m = cell.mark.Get()) {
                    m->size = kMarkSize;
                    m->cornerRadius = kMarkSize.x / 2;
                }
            }
        for (int r = 0; r < 12; ++r)
            if (host::Label* l = rows[r].Get()) {
                l->Object().SetActive(true);
                l->size.y = kRowPitch;
                l->fontSize = kGridLabelFont;
            }
        for (int c = 0; c <= 12; ++c)
            if (host::Label* l = columns[c].Get()) {
                l->Object().SetActive(true);
                host::Vec3 at = l->Object().LocalPosition();
                at.x = kFirstColumnX + static_cast<float>(c) * kColumnPitch;
                l->Object().SetLocalPosition(at);
                l->size.x = kColumnPitch;
                l->fontSize = kGridLabelFont;
            }
        if (host::Button* b = catcher.Get()) b->Object().SetActive(true);
        if (host::Button* b = wholeGrid.Get()) b->Object().SetActive(false);
    }

    /// Where the whole grid's cells reach, top and foot, as the screen is laid out now: the catcher
    /// covers that, and the magnified block takes as much of it as suits a finger.
    void Fit(float top, float bottom) {
        gridTop = top;
        gridBottom = bottom;
        if (host::Button* b = catcher.Get()) {
            const float left = kFirstColumnX - kColumnPitch / 2, right = kFirstColumnX + 12.5f * kColumnPitch;
            b->Object().SetLocalPosition({(left + right) / 2, (top + bottom) / 2, 0});
            b->size = {right - left, top - bottom};
        }
        Place();
    }
    float gridTop = 0, gridBottom = 0;
};

// Spreads the screen over a canvas taller than the reference: the heading keeps to the top and the
// chart to the bottom; of the height gained, the grid's rows take half (at most 10 units a row, so
// the cells grow for fingers) and the details sit halfway in the rest.
class ProgressLayout : public host::Component {
  public:
    /// The magnifier of each grid (add, subtract, multiply, divide).
    std::array<Magnifier, 4> magnifiers;

    /// A tap on the whole grid of `op`: shows the fact where it landed and magnifies around it.
    void Magnify(Op op, progress::ProgressBehavior* view) {
        Magnifier& m = magnifiers[static_cast<std::size_t>(op)];
        const host::Button* catcher = m.catcher.Get();
        const std::optional<learning::Fact> fact =
            catcher ? m.FactAt(catcher->PressPosition(), op) : std::nullopt;
        if (!fact) return;
        if (view) view->ShowFact(*fact);
        if (const std::optional<learning::GridPlace> place = learning::GridPlaceOf(*fact))
            m.Magnify(place->row, place->column);
    }
    /// Every grid back to whole.
    void CloseMagnifiers() {
        for (Magnifier& m : magnifiers)
            if (m.Open()) {
                m.Close();
                Reapply();
            }
    }

    enum class Place { Top, Row, Note, Middle, Bottom };
    static constexpr float kMaxRowGrowth = 10;

    /// Keeps `o` in `place` (for a row: which one, 1 at the top), from where it is now.
    void Add(host::SceneObject& o, Place place, int row = 0) {
        items_.push_back({o, place, row, o.LocalPosition().y});
    }
    /// A cell whose face and hit area grow with its row.
    void AddCell(host::Image& face, host::Button& button) { cells_.push_back({face, button}); }

    /// Lays out again what was added since the canvas last changed height.
    void Refresh() { Reapply(); }

    void Awake() override { Apply(); }
    void Update() override { Apply(); }
    // The canvas changes height only with the window or page, which brings a frame.
    double UpdateDue() const override { return kOnChange; }

  private:
    void Reapply() {
        applied_ = -1;
        Apply();
    }
    void Apply() {
        const float height = host::Engine::Current().CanvasSize().y;
        if (height == applied_) return;
        applied_ = height;
        const float extra = height - host::kCanvasHeight;
        const float grow = std::min(extra / 2 / 12, kMaxRowGrowth);  // each row's gain
        const float rest = extra - 12 * grow;
        for (const Item& item : items_) {
            host::SceneObject* o = item.object.Get();
            if (!o) continue;
            float shift = 0;
            switch (item.place) {
                case Place::Top:
                    shift = extra;
                    break;
                case Place::Row:
                    shift = extra - (static_cast<float>(item.row) - 0.5f) * grow;
                    break;
                case Place::Note:
                    shift = extra - 12 * grow;
                    break;
                case Place::Middle:
                    shift = rest / 2;
                    break;
                case Place::Bottom:
                    shift = 0;
                    break;
            }
            host::Vec3 at = o->LocalPosition();
            at.y = item.referenceY + shift;
            o->SetLocalPosition(at);
        }
        for (const Cell& c : cells_) {
            if (host::Image* face = c.face.Get()) face->size.y = kCellFace.y + grow * 0.8f;
            if (host::Button* button = c.button.Get()) button->size.y = kCellHit.y + grow;
        }
        for (Magnifier& m : magnifiers) {
            // Row 1's top and row 12's foot, each row grown by `grow` (see Place::Row above).
            m.Fit(kFirstRowY + extra + kRowPitch / 2, kFirstRowY - 11.5f * kRowPitch + extra - 12 * grow);
        }
    }

    struct Item {
        host::Ref<host::SceneObject> object;
        Place place;
        int row;
        float referenceY;
    };
    struct Cell {
        host::Ref<host::Image> face;
        host::Ref<host::Button> button;
    };
    std::vector<Item> items_;
    std::vector<Cell> cells_;
    float applied_ = -1;
};
using Place = ProgressLayout::Place;

const char* GridName(Op op) {
    switch (op) {
        case Op::add:
            return "Addition";
        case Op::subtract:
            return "Subtraction";
        case Op::multiply:
            return "Multiplication";
        case Op::divide:
            return "Division";
    }
    return "Addition";
}

const std::string& Sign(Op op) {
    switch (op) {
        case Op::add:
            break;
        case Op::subtract:
            return cap::kSubtractTab;
        case Op::multiply:
            return cap::kMultiplyTab;
        case Op::divide:
            return cap::kDivideTab;
    }
    return cap::kAddTab;
}

TextStyle Small(float size, host::Color color = palette::kSoftInk,
                host::TextAlign align = host::TextAlign::Center, bool bold = false) {
    return TextStyle{size, color, bold, align};
}

void AddCounts(host::SceneObject& root, progress::ProgressBehavior& view) {
    host::SceneObject& counts = root.CreateChild("Counts");
    struct Chip {
        FactState state;
        const char* name;
        const char* word;
    };
    const Chip chips[4] = {{FactState::Fluent, "Fluent", cap::kFluent},
                           {FactState::Slow, "Slow", cap::kSlow},
                           {FactState::Learning, "Learning", cap::kLearning},
                           {FactState::Unseen, "Unseen", cap::kUnseen}};
    for (int i = 0; i < 4; ++i) {
        host::SceneObject& chip = counts.CreateChild(chips[i].name);
        chip.SetLocalPosition({kChipX[i], kChipsY, 0});
        auto& face = chip.AddComponent<host::Image>();
        face.size = kChipSize;
        face.color = kPanel;
        face.cornerRadius = 12;
        face.outlineColor = palette::kKeyOutline;
        face.outlineWidth = 2;
        host::Image& swatch = AddImage(chip, "Swatch", {-31, 10}, {22, 22}, view.ColorOf(chips[i].state), 5);
        if (chips[i].state == FactState::Unseen) {
            swatch.outlineColor = view.unseenOutline;
            swatch.outlineWidth = 1.5f;
        }
        host::Label& count = AddLabel(chip, "Count", {15, 10}, {62, 30}, "0",
                                      Small(26, palette::kInk, host::TextAlign::Left, true));
        AddLabel(chip, "Name", {0, -15}, {106, 20}, cap::Word(chips[i].word), Small(16, palette::kSoftInk));
        view.SetCount(chips[i].state, count);
    }
}

void AddGrid(host::SceneObject& root, progress::ProgressBehavior& view, ProgressLayout& layout, Op op,
             host::Ref<progress::ProgressBehavior> ref, host::Toggle& tab) {
    host::SceneObject& grid = root.CreateChild(std::string(GridName(op)) + " Grid");
    Magnifier& magnifier = layout.magnifiers[static_cast<std::size_t>(op)];
    host::Label& corner = AddLabel(grid, "Corner", {kRowLabelX, kColumnsY}, {32, 22}, Sign(op),
                                   Small(19, palette::kInk, host::TextAlign::Center, true));
    layout.Add(corner.Object(), Place::Top);
    magnifier.corner = corner;
    for (int second = 0; second <= 12; ++second) {
        host::Label& column = AddLabel(
            grid, "Column " + std::to_string(second), {kFirstColumnX + second * kColumnPitch, kColumnsY},
            {kColumnPitch, 22}, std::to_string(second),
            Small(kGridLabelFont, palette::kSoftInk, host::TextAlign::Center, true));
        layout.Add(column.Object(), Place::Top);
        magnifier.columns[static_cast<std::size_t>(second)] = column;
    }
    for (int first = 1; first <= 12; ++first) {
        const float y = kFirstRowY - static_cast<float>(first - 1) * kRowPitch;
        host::Label& rowLabel = AddLabel(
            grid, "Row " + std::to_string(first), {kRowLabelX, y}, {32, kRowPitch}, std::to_string(first),
            Small(kGridLabelFont, palette::kSoftInk, host::TextAlign::Center, true));
        layout.Add(rowLabel.Object(), Place::Row, first);
        magnifier.rows[static_cast<std::size_t>(first - 1)] = rowLabel;
        for (int second = 0; second <= 12; ++second) {
            const learning::Fact fact = learning::GridFact(op, first, second);
            const std::string name = std::to_string(fact.first) + " " + learning::OperatorText(op) + " " +
                                     std::to_string(fact.second);
            host::SceneObject& cell = grid.CreateChild(name);
            cell.SetLocalPosition({kFirstColumnX + static_cast<float>(second) * kColumnPitch, y, 0});
            auto& face = cell.AddComponent<host::Image>();
            face.size = kCellFace;
            face.color = view.unseenColor;
            face.cornerRadius = kCellRadius;
            auto& button = cell.AddComponent<host::Button>();
            button.size = kCellHit;  // the whole pitch answers a tap, gaps included
            button.targetGraphic = face;
            button.onClick = [ref, fact] {
                if (ref) ref->ShowFact(fact);
            };
            // What a screen reader says for the cell; its colour is what the eye reads.
            host::Label& says = AddLabel(cell, "State", {0, 0}, kCellFace, "", Small(10, kTransparent));
            host::Image& mark = AddImage(cell, "Mark", {0, 0}, kMarkSize, palette::kWhite, kMarkSize.x / 2);
            mark.Object().SetActive(false);
            view.SetCell(*learning::GridIndex(fact), {face, mark, says});
            layout.Add(cell, Place::Row, first);
            layout.AddCell(face, button);
            magnifier.cells[static_cast<std::size_t>(first - 1)][static_cast<std::size_t>(second)] = {
                cell, face, button, mark, cell.LocalPosition().x};
        }
    }
    // Over the cells, so a press anywhere on the grid comes here; a screen reader still lists the
    // cells, whose centres it presses through this.
    host::Ref<ProgressLayout> layoutRef = layout;
    host::SceneObject& catcherObject = grid.CreateChild("Magnifier");
    auto& catcher = catcherObject.AddComponent<host::Button>();
    catcher.standsForCovered = true;
    catcher.sortOrder = 1;
    catcher.onClick = [layoutRef, ref, op] {
        if (layoutRef) layoutRef->Magnify(op, ref.Get());
    };
    magnifier.catcher = catcher;
    host::Button& whole = AddButton(grid, "Whole Grid", {240, kNoteY}, kWholeGridSize,
                                    cap::Word(cap::kWholeGrid), palette::kCalm, {20, palette::kWhite, true});
    whole.onClick = [layoutRef] {
        if (layoutRef) layoutRef->CloseMagnifiers();
    };
    whole.Object().SetActive(false);
    magnifier.wholeGrid = whole;
    view.SetGrid(op, grid, tab);
}

void AddNote(host::SceneObject& root, const progress::ProgressBehavior& view) {
    host::SceneObject& note = root.CreateChild("Legend Note");
    AddImage(note, "Missed Swatch", {30, kNoteY}, {26, 20}, view.learningColor, 5);
    AddImage(note, "Missed Mark", {30, kNoteY}, {9, 9}, palette::kWhite, 4.5f);
    AddLabel(note, "Text", {264, kNoteY}, {424, 22}, cap::Word(cap::kLegendNote),
             Small(16, palette::kSoftInk, host::TextAlign::Left));
}

void AddDetails(host::SceneObject& root, progress::ProgressBehavior& view) {
    host::SceneObject& details = root.CreateChild("Details");
    auto& panel = details.AddComponent<host::Image>();
    details.SetLocalPosition({kDetailsCenter.x, kDetailsCenter.y, 0});
    panel.size = kDetailsSize;
    panel.color = kPanel;
    panel.cornerRadius = 14;
    panel.outlineColor = palette::kKeyOutline;
    panel.outlineWidth = 2;
    const float left = -kDetailsSize.x / 2 + 14;
    const float width = kDetailsSize.x - 28;
    host::Label& heading = AddLabel(details, "Heading", {left + width / 2, kHeadingY - kDetailsCenter.y},
                                    {width, 24}, "", Small(19, palette::kInk, host::TextAlign::Left, true));
    std::vector<host::Ref<host::Label>> lines;
    for (int i = 0; i < kAnswerLines; ++i)
        lines.push_back(AddLabel(details, "Answers " + std::to_string(i + 1),
                                 {left + width / 2, kAnswersY[i] - kDetailsCenter.y}, {width, 21}, "",
                                 Small(17, palette::kInk, host::TextAlign::Left)));
    view.SetDetails(heading, lines);
}

void AddChart(host::SceneObject& root, progress::ProgressBehavior& view) {
    host::SceneObject& chart = root.CreateChild("Chart");
    AddLabel(chart, "Chart Title", {130, kChartTitleY}, {220, 24}, cap::Word(cap::kChartTitle),
             Small(19, palette::kInk, host::TextAlign::Left, true));
    host::Label& summary = AddLabel(chart, "Chart Summary", {240, kChartSummaryY}, {440, 20}, "",
                                    Small(16, palette::kSoftInk, host::TextAlign::Left));
    // The key under the time axis: a bar for the cards, a dot on a line for the share right first
    // time; today at the end of the axis.
    AddImage(chart, "Bars Key", {kBarsLeft + 4, kAxisLabelsY}, {9, 16}, kBar, 2);
    AddLabel(chart, "Bars Key Text", {kBarsLeft + 66, kAxisLabelsY}, {110, 20}, cap::Word(cap::kChartCards),
             Small(15, palette::kSoftInk, host::TextAlign::Left));
    AddImage(chart, "Line Key", {kBarsLeft + 146, kAxisLabelsY}, {18, 3}, kLine, 1.5f);
    AddImage(chart, "Line Key Dot", {kBarsLeft + 146, kAxisLabelsY}, {8, 8}, kLine, 4);
    AddLabel(chart, "Line Key Text", {kBarsLeft + 232, kAxisLabelsY}, {136, 20}, cap::Word(cap::kChartShare),
             Small(15, palette::kSoftInk, host::TextAlign::Left));
    AddLabel(chart, "End", {kBarsRight - 20, kAxisLabelsY}, {60, 20}, cap::Word(cap::kChartEnd),
             Small(15, palette::kSoftInk, host::TextAlign::Right));

    const float height = kBarsTop - kBarsBottom;
    AddImage(chart, "Top Rule", {(kBarsLeft + kBarsRight) / 2, kBarsTop}, {kBarsRight - kBarsLeft + 8, 1.5f},
             kRule);
    AddImage(chart, "Middle Rule", {(kBarsLeft + kBarsRight) / 2, kBarsBottom + height / 2},
             {kBarsRight - kBarsLeft + 8, 1}, kRule);
    AddImage(chart, "Axis", {(kBarsLeft + kBarsRight) / 2, kBarsBottom - 1}, {kBarsRight - kBarsLeft + 8, 2},
             palette::kSoftInk);
    host::Label& maxCards = AddLabel(chart, "Max Cards", {kBarsLeft - 24, kBarsTop}, {40, 20}, "",
                                     Small(15, palette::kSoftInk, host::TextAlign::Right));
    AddLabel(chart, "Zero", {kBarsLeft - 24, kBarsBottom}, {40, 20}, "0",
             Small(15, palette::kSoftInk, host::TextAlign::Right));
    AddLabel(chart, "Full Share", {kBarsRight + 25, kBarsTop}, {44, 20}, cap::Word(cap::kHundredPercent),
             Small(15, palette::kSoftInk, host::TextAlign::Left));

    std::vector<host::Ref<host::Image>> bars, dots;
    const int days = learning::kFactRules.chartDays;
    const float pitch = (kBarsRight - kBarsLeft) / static_cast<float>(days);
    for (int d = 0; d < days; ++d) {
        const float x = kBarsLeft + pitch * (static_cast<float>(d) + 0.5f);
        host::Image& bar = AddImage(chart, "Bar " + std::to_string(d + 1), {x, kBarsBottom + height / 2},
                                    {kBarWidth, height}, kBar, 2);
        bar.fillOrigin = host::FillOrigin::Bottom;
        bar.fillAmount = 0;
        bars.push_back(bar);
    }
    host::SceneObject& lineObject = chart.CreateChild("Share Line");
    auto& line = lineObject.AddComponent<host::LineRenderer>();
    line.useWorldSpace = false;
    line.width = 2.5f;
    line.color = kLine;
    line.sortOrder = 1;
    for (int d = 0; d < days; ++d) {
        host::Image& dot = AddImage(chart, "Dot " + std::to_string(d + 1), {0, 0}, {7, 7}, kLine, 3.5f);
        dot.sortOrder = 2;
        dot.Object().SetActive(false);
        dots.push_back(dot);
    }
    view.SetChart(bars, dots, line, summary, maxCards);
}

// The path view's upper part: what the child did, and the steps.
// On a taller canvas its lines keep to the top and the steps spread as the grid's rows do.
host::SceneObject& AddPathSteps(host::SceneObject& root, progress::ProgressBehavior& view,
                                ProgressLayout& layout) {
    host::SceneObject& part = root.CreateChild("Path Steps");
    host::Label& right = AddLabel(part, "Right First Time", {240, kFirstStepsY[0]}, {440, 24}, "",
                                  Small(18, palette::kInk, host::TextAlign::Left, true));
    host::Label& onWay = AddLabel(part, "On Their Way", {240, kFirstStepsY[1]}, {440, 24}, "",
                                  Small(18, palette::kInk, host::TextAlign::Left, true));
    view.SetFirstSteps(right, onWay);
    layout.Add(right.Object(), Place::Top);
    layout.Add(onWay.Object(), Place::Top);
    std::vector<progress::ProgressBehavior::StepRow> rows;
    for (int i = 0; i < 2 * kStepRows; ++i) {
        const float x = kStepColumnX[i / kStepRows];
        const float y = kFirstStepY - static_cast<float>(i % kStepRows) * kStepPitch;
        host::SceneObject& row = part.CreateChild("Step " + std::to_string(i + 1));
        AddImage(row, "Face", {x, y}, kStepFace, kPanel, 8);
        progress::ProgressBehavior::StepRow parts;
        parts.object = row;
        parts.name = AddLabel(row, "Name", {x - 52, y}, {108, 26}, "",
                              Small(15, palette::kInk, host::TextAlign::Left, true));
        parts.count = AddLabel(row, "Count", {x + 24, y}, {44, 24}, "", Small(14));
        for (int k = 0; k < 3; ++k)
            parts.stars[static_cast<std::size_t>(k)] =
                AddLabel(row, "Star " + std::to_string(k + 1), {x + 60 + 19 * static_cast<float>(k), y},
                         {20, 26}, "\xE2\x98\x85", Small(20, view.starOff));
        // What a screen reader says of the step; its stars are what the eye reads.
        parts.says = AddLabel(row, "Says", {x, y}, kStepFace, "", Small(10, kTransparent));
        rows.push_back(parts);
        layout.Add(row, Place::Row, i % kStepRows + 1);
    }
    view.SetSteps(std::move(rows));
    part.SetActive(false);
    return part;
}

// The path view's foot: the fluent facts of each day played, and the estimate above them.
host::SceneObject& AddFluentChart(host::SceneObject& root, progress::ProgressBehavior& view) {
    host::SceneObject& chart = root.CreateChild("Fluent Chart");
    AddLabel(chart, "Title", {240, kFluentTitleY}, {440, 24}, cap::Word(cap::kFluentChartTitle),
             Small(19, palette::kInk, host::TextAlign::Left, true));
    progress::ProgressBehavior::FluentChart parts;
    for (int i = 0; i < 2; ++i)
        parts.estimate.push_back(AddLabel(chart, "Estimate " + std::to_string(i + 1), {240, kEstimateY[i]},
                                          {440, 21}, "",
                                          Small(16, palette::kSoftInk, host::TextAlign::Left)));
    const float height = kFluentBarsTop - kBarsBottom;
    AddImage(chart, "Top Rule", {(kBarsLeft + kBarsRight) / 2, kFluentBarsTop},
             {kBarsRight - kBarsLeft + 8, 1.5f}, kRule);
    AddImage(chart, "Axis", {(kBarsLeft + kBarsRight) / 2, kBarsBottom - 1}, {kBarsRight - kBarsLeft + 8, 2},
             palette::kSoftInk);
    parts.top = AddLabel(chart, "Top", {kBarsLeft - 24, kFluentBarsTop}, {40, 20}, "",
                         Small(15, palette::kSoftInk, host::TextAlign::Right));
    AddLabel(chart, "Zero", {kBarsLeft - 24, kBarsBottom}, {40, 20}, "0",
             Small(15, palette::kSoftInk, host::TextAlign::Right));
    parts.from = AddLabel(chart, "From", {kBarsLeft + 70, kAxisLabelsY}, {140, 20}, "",
                          Small(15, palette::kSoftInk, host::TextAlign::Left));
    parts.to = AddLabel(chart, "To", {kBarsRight - 70, kAxisLabelsY}, {140, 20}, "",
                        Small(15, palette::kSoftInk, host::TextAlign::Right));
    for (int d = 0; d < learning::kFactRules.chartDays; ++d) {
        // A day played shows as its track even while none of the path is fluent yet.
        parts.tracks.push_back(AddImage(chart, "Track " + std::to_string(d + 1),
                                        {kBarsLeft, kBarsBottom + height / 2}, {kBarWidth, height},
                                        palette::kTrack, 2));
        host::Image& bar =
            AddImage(chart, "Bar " + std::to_string(d + 1), {kBarsLeft, kBarsBottom + height / 2},
                     {kBarWidth, height}, view.fluentColor, 2);
        bar.fillOrigin = host::FillOrigin::Bottom;
        bar.fillAmount = 0;
        parts.bars.push_back(bar);
    }
    parts.left = kBarsLeft;
    parts.right = kBarsRight;
    parts.now = AddLabel(chart, "Now", {kBarsRight, kBarsBottom}, {48, 18}, "",
                         Small(14, palette::kInk, host::TextAlign::Center, true));
    // What a screen reader says of the bars.
    parts.says = AddLabel(chart, "Says", {240, kBarsBottom + height / 2}, {kBarsRight - kBarsLeft, height},
                          "", Small(10, kTransparent));
    view.SetFluentChart(std::move(parts));
    chart.SetActive(false);
    return chart;
}
}  // namespace

void BuildProgress(host::Scene& scene) {
    AddFadeLoader(scene);
    AddScreenBackdrop(scene);

    host::SceneObject& root = scene.CreateObject("Progress");
    auto& view = root.AddComponent<progress::ProgressBehavior>();
    view.backScene = kTitleScreenScene;
    host::Ref<progress::ProgressBehavior> ref = view;
    auto& layout = root.AddComponent<ProgressLayout>();

    AddButton(root, "Back", kBackCenter, kBackSize, cap::Word(cap::kBack), palette::kCalm,
              {24, palette::kWhite, true})
        .onClick = [ref] {
        if (ref) ref->OnBack();
    };
    AddLabel(root, "Title", {240, kTitleY}, {240, 50}, cap::Word(cap::kTitle), {36, palette::kInk, true});
    host::Toggle& pathToggle = AddToggle(root, "Path View", kPathToggleCenter, kPathToggleSize,
                                         cap::Word(cap::kPathView), palette::kCalm, 20);
    pathToggle.accessibleName = cap::Word(cap::kPathViewSays);
    pathToggle.onValueChanged = [ref](bool on) {
        if (ref) ref->ShowPath(on);
    };
    view.SetProfileLabel(AddLabel(root, "Profile Name", {240, kProfileY}, {440, 26}, "", Small(18)));
    AddCounts(root, view);

    host::SceneObject& tabs = root.CreateChild("Tabs");
    const Op ops[4] = {Op::add, Op::subtract, Op::multiply, Op::divide};
    for (int i = 0; i < 4; ++i) {
        const Op op = ops[i];
        host::Toggle& tab =
            AddToggle(tabs, GridName(op), {kTabX[i], kTabsY}, kTabSize, Sign(op), palette::kChosen, 30);
        host::Ref<ProgressLayout> layoutRef = layout;
        tab.onValueChanged = [ref, layoutRef, op](bool) {
            if (layoutRef) layoutRef->CloseMagnifiers();
            if (ref) ref->ShowOperator(op);
        };
        AddGrid(root, view, layout, op, ref, tab);
    }
    AddNote(root, view);
    AddDetails(root, view);
    AddChart(root, view);
    // What the path view takes the place of, and the path view itself, made when first shown and
    // laid out for the canvas as it is then.
    std::vector<host::Ref<host::SceneObject>> gridView;
    for (host::SceneObject* child : root.Children())
        if (child->Name() == "Legend Note" || child->Name() == "Details" || child->Name() == "Chart")
            gridView.push_back(*child);
    host::Ref<host::SceneObject> rootRef = root;
    host::Ref<ProgressLayout> layoutRef = layout;
    view.SetPathView(pathToggle, std::move(gridView), [rootRef, ref, layoutRef] {
        std::vector<host::Ref<host::SceneObject>> made;
        if (!rootRef || !ref || !layoutRef) return made;
        host::SceneObject& steps = AddPathSteps(*rootRef.Get(), *ref.Get(), *layoutRef.Get());
        host::SceneObject& chart = AddFluentChart(*rootRef.Get(), *ref.Get());
        layoutRef->Add(chart, Place::Bottom);
        layoutRef->Refresh();
        made.push_back(steps);
        made.push_back(chart);
        return made;
    });

    for (host::SceneObject* child : root.Children()) {
        const std::string& name = child->Name();
        if (name.size() > 5 && name.compare(name.size() - 5, 5, " Grid") == 0) continue;  // by row, above
        layout.Add(*child, name == "Legend Note" ? Place::Note
                           : name == "Details"   ? Place::Middle
                           : name == "Chart"     ? Place::Bottom
                                                 : Place::Top);
    }
}

}  // namespace scenes
