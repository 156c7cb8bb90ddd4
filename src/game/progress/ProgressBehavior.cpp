#include "progress/ProgressBehavior.hpp"

#include <algorithm>
#include <cmath>

#include "host/Engine.hpp"
#include "host/Keys.hpp"
#include "host/NumberText.hpp"
#include "language/TextFit.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "path_screen/PathBehavior.hpp"
#include "progress/ProgressCaptions.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace progress {

namespace {
using learning::FactState;
using Op = FlashCard::OperatorType;

// The result is always 0 to 3, because it indexes the four-element arrays of grids, tabs and path
// figures. A value outside that range shares slot 0.
int Slot(Op op) {
    const auto i = static_cast<int>(op);
    return i >= 0 && i < 4 ? i : 0;
}

// Returns a reference, so the captions must be std::string objects that outlive the call; a plain
// character constant would become a temporary here.
const std::string& Sign(Op op) {
    switch (op) {
        case Op::add:
            return captions::kAddTab;
        case Op::subtract:
            return captions::kSubtractTab;
        case Op::multiply:
            return captions::kMultiplyTab;
        case Op::divide:
            return captions::kDivideTab;
    }
    return captions::kAddTab;
}

// The switch has no default, so a compiler can warn when a new state is added; until it is
// handled, such a state reads as unseen.
std::string StateWord(FactState s) {
    switch (s) {
        case FactState::Fluent:
            return captions::Word(captions::kFluent);
        case FactState::Slow:
            return captions::Word(captions::kSlow);
        case FactState::Learning:
            return captions::Word(captions::kLearning);
        case FactState::Unseen:
            break;
    }
    return captions::Word(captions::kUnseen);
}

// Writes the digits of the absolute value and adds the sign itself, because std::to_string would
// give an ASCII hyphen: -7 becomes U+2212 followed by 7.
std::string Number(std::int64_t n) {
    std::string s = std::to_string(n < 0 ? -n : n);
    return n < 0 ? "\xE2\x88\x92" + s : s;  // the minus sign, as the cards draw it
}
}  // namespace

// The answer is worked out from the fact by AnswerOf, so it does not depend on anything the player
// entered.
std::string FactText(const learning::Fact& fact) {
    return captions::Fill(captions::kFact, {{"first", Number(fact.first)},
                                            {"op", Sign(fact.op)},
                                            {"second", Number(fact.second)},
                                            {"answer", Number(learning::AnswerOf(fact))}});
}

// Compares calendar days, not elapsed time: something shown at 23:59 reads as yesterday two
// minutes later. A day after today matches neither test and is written as a date.
std::string DayText(learning::LocalMillis at, std::int64_t today) {
    const std::int64_t day = learning::LocalDay(at);
    if (day == today) return captions::Word(captions::kToday);
    if (day == today - 1) return captions::Word(captions::kYesterday);
    const host::LocalDateTime t = learning::FromLocalMillis(at);
    // Months count from 1 and the table from 0, so March (3) takes entry 2. The clamp keeps a
    // month outside 1 to 12 from indexing past the table.
    return captions::Fill(
        captions::Word(captions::kDayMonth),
        {{"day", std::to_string(t.day)},
         {"month",
          captions::Word(captions::kMonths[static_cast<std::size_t>(std::clamp(t.month, 1, 12) - 1)])}});
}

std::string SecondsText(double seconds) {
    // Written as a negated comparison so that NaN becomes 0 too; a plain test for less than zero
    // would let it through.
    if (!(seconds >= 0)) seconds = 0;
    // The switch is at 99.95 because one decimal would round that up to 100.0: 99.94 gives 99.9
    // and 99.96 gives 100. The cap at 1e9 bounds the length of the text, even for infinity.
    if (seconds >= 99.95) return host::FixedText(std::min(seconds, 1e9), 0);
    return host::FixedText(seconds, 1);
}

// Relies on the submissions being in the order they were made: the last is taken as the right
// answer and those before it as misses.
std::string MeetingText(const learning::AnsweredMeeting& m, std::int64_t today) {
    const std::string date = DayText(m.meeting.shownAt, today);
    const std::string seconds = SecondsText(m.meeting.seconds);
    // Must come before the call to back(), which is undefined on an empty vector. The answer is
    // then unknown and shown as a question mark.
    if (m.submissions.empty())
        return captions::Fill(captions::Word(captions::kAnsweredFirstTime),
                              {{"date", date}, {"right", "?"}, {"seconds", seconds}});
    const std::string right = Number(m.submissions.back().value);
    if (m.submissions.size() == 1)
        return captions::Fill(captions::Word(captions::kAnsweredFirstTime),
                              {{"date", date}, {"right", right}, {"seconds", seconds}});
    std::string wrong;
    // Stops before the last submission, which is the right one: 54, 52, 56 gives "54, 52" here and
    // leaves 56 for the right answer.
    for (std::size_t i = 0; i + 1 < m.submissions.size(); ++i)
        wrong += (i ? ", " : "") + Number(m.submissions[i].value);
    return captions::Fill(captions::Word(captions::kAnsweredAfterMisses),
                          {{"date", date}, {"wrong", wrong}, {"right", right}, {"seconds", seconds}});
}

host::Color ProgressBehavior::ColorOf(FactState state) const {
    switch (state) {
        case FactState::Fluent:
            return fluentColor;
        case FactState::Slow:
            return slowColor;
        case FactState::Learning:
            return learningColor;
        case FactState::Unseen:
            break;
    }
    return unseenColor;
}

// Grows the list on demand, so cells can be wired in any order. Indexes skipped on the way hold
// default cells, which is why Fill and Outline check each reference before using it.
void ProgressBehavior::SetCell(std::size_t gridIndex, Cell cell) {
    if (cells_.size() <= gridIndex) cells_.resize(gridIndex + 1);
    cells_[gridIndex] = std::move(cell);
}

void ProgressBehavior::SetGrid(Op op, host::Ref<host::SceneObject> grid, host::Ref<host::Toggle> tab) {
    grids_[static_cast<std::size_t>(Slot(op))] = grid;
    tabs_[static_cast<std::size_t>(Slot(op))] = tab;
}

// Uses the state's numeric value as the index without a range check, so the states must stay
// numbered 0 to 3, in the order of byState in the report's counts, which Fill reads with the same
// index.
void ProgressBehavior::SetCount(FactState state, host::Ref<host::Label> label) {
    counts_[static_cast<std::size_t>(state)] = label;
}

void ProgressBehavior::SetDetails(host::Ref<host::Label> heading, std::vector<host::Ref<host::Label>> lines) {
    heading_ = heading;
    lines_ = std::move(lines);
}

void ProgressBehavior::SetChart(std::vector<host::Ref<host::Image>> bars,
                                std::vector<host::Ref<host::Image>> dots, host::Ref<host::LineRenderer> share,
                                host::Ref<host::Label> summary, host::Ref<host::Label> maxCards) {
    bars_ = std::move(bars);
    dots_ = std::move(dots);
    share_ = share;
    summary_ = summary;
    maxCards_ = maxCards;
}

// Only stores the builder. ShowPath runs it on first use, so pathView_ is empty until then.
void ProgressBehavior::SetPathView(host::Ref<host::Toggle> toggle,
                                   std::vector<host::Ref<host::SceneObject>> gridView,
                                   std::function<std::vector<host::Ref<host::SceneObject>>()> buildPathView) {
    pathToggle_ = toggle;
    gridView_ = std::move(gridView);
    buildPathView_ = std::move(buildPathView);
}

void ProgressBehavior::SetSteps(std::vector<StepRow> rows) {
    steps_ = std::move(rows);
}

void ProgressBehavior::SetFirstSteps(host::Ref<host::Label> rightFirstTime,
                                     host::Ref<host::Label> onTheirWay) {
    rightFirst_ = rightFirstTime;
    onTheirWay_ = onTheirWay;
}

void ProgressBehavior::SetFluentChart(FluentChart chart) {
    fluent_ = std::move(chart);
}

// Until LoadPath has run, this returns empty figures: no steps, no days and 0 facts.
const ProgressBehavior::PathFigures& ProgressBehavior::PathOf(Op op) const {
    return path_[static_cast<std::size_t>(Slot(op))];
}

// Load has to come first, since Fill draws from the report and the operator that Load chooses.
void ProgressBehavior::Awake() {
    Load();
    Fill();
}

// Repeats only the drawing. Nothing is read again, and Fill overwrites whatever it wrote in Awake.
void ProgressBehavior::Start() {
    Fill();
}

void ProgressBehavior::Update() {
    if (host::Input::GetKeyUp(host::Key::Escape)) OnBack();
}

// Whatever happens here, report_ ends up holding a report and shown_ an operator, so the drawing
// methods need no case for a missing one.
void ProgressBehavior::Load() {
    if (loaded_) return;
    // Set before the reading, so a failed read is not tried again by this object.
    loaded_ = true;
    const std::int64_t today = learning::LocalDay(learning::LocalNow());
    learning::LearningRecord* record = learning::LearningRecord::Find();
    // Needs a current profile as well as an installed record: a profile id of 0 counts as not
    // recorded.
    recorded_ = record && record->Current().id != 0;
    if (recorded_) {
        profile_ = record->Current().id;
        profileName_ = record->Current().name;
        if (learning::Read<learning::ProgressReport> read =
                learning::BuildProgressReport(record->Store(), profile_, today, record->Rules()))
            report_ = std::move(*read);
        else
            unreadable_ = true;
    }
    // A report over an empty store stands in when there is no profile or its record could not be
    // read. unreadable_ stays set in the second case, which is how the drawing methods tell the
    // two apart.
    if (!recorded_ || unreadable_) {
        learning::MemoryStore empty;
        report_ = *learning::BuildProgressReport(empty, 0, today);
    }

    // The grid first shown: the operator last chosen, else the first with the most facts met.
    if (const auto* last = recorded_ && record->Settings().last ? &*record->Settings().last : nullptr;
        last && !last->operators.empty()) {
        // If the last game mixed several operators, only the first is shown, and the count of
        // facts met below is skipped.
        shown_ = last->operators.front();
        return;
    }
    // Counts the facts already met per operator, in the same slots as the grids.
    std::array<int, 4> met{};
    for (const learning::FactProgress& p : report_.facts)
        if (p.state != FactState::Unseen) ++met[static_cast<std::size_t>(Slot(p.fact.op))];
    // max_element returns the first of equal maxima, so counts of 3, 5, 5, 0 choose slot 1. With
    // all four at 0 the next line falls back to add. The cast back to an operator relies on the
    // enum values matching the slots.
    const auto most = std::max_element(met.begin(), met.end());
    shown_ = *most > 0 ? static_cast<Op>(most - met.begin()) : Op::add;
}

// Puts into words what the cell shows by colour and mark. Only the learning state has a separate
// wording for a recent miss.
std::string ProgressBehavior::CellText(const learning::FactProgress& p) const {
    const char* state = captions::kSayUnseen;
    switch (p.state) {
        case FactState::Fluent:
            state = captions::kSayFluent;
            break;
        case FactState::Slow:
            state = captions::kSaySlow;
            break;
        case FactState::Learning:
            state = p.missedLately ? captions::kSayLearningMissed : captions::kSayLearning;
            break;
        case FactState::Unseen:
            break;
    }
    return captions::Fill(captions::kCellSays, {{"first", Number(p.fact.first)},
                                                {"op", Sign(p.fact.op)},
                                                {"second", Number(p.fact.second)},
                                                {"state", captions::Word(state)}});
}

void ProgressBehavior::Fill() {
    // Cell i shows fact i of the report, so SetCell's index must follow the report's order. The
    // loop stops at the shorter list, as not every cell need be wired yet.
    for (std::size_t i = 0; i < cells_.size() && i < report_.facts.size(); ++i) {
        const learning::FactProgress& p = report_.facts[i];
        if (host::Image* face = cells_[i].face.Get()) face->color = ColorOf(p.state);
        if (host::Image* mark = cells_[i].mark.Get()) mark->Object().SetActive(p.missedLately);
        if (host::Label* says = cells_[i].says.Get()) says->text = CellText(p);
    }
    for (std::size_t s = 0; s < counts_.size(); ++s)
        if (host::Label* l = counts_[s].Get())
            l->text = unreadable_ ? "" : std::to_string(report_.counts.byState[s]);
    if (host::Label* l = profileLabel_.Get())
        l->text = recorded_ ? language::Ellipsized(profileName_, l->size.x, l->fontSize, l->bold)
                            : captions::Word(captions::kNoRecord);
    ShowOperator(shown_);
    Outline();
    FillDetails();
    FillChart();
    ApplyView();
}

void ProgressBehavior::Outline() {
    for (std::size_t i = 0; i < cells_.size() && i < report_.facts.size(); ++i) {
        host::Image* face = cells_[i].face.Get();
        if (!face) continue;
        const bool selected = fact_ && *fact_ == report_.facts[i].fact;
        const bool unseen = report_.facts[i].state == FactState::Unseen;
        face->outlineColor = selected ? selectedOutline : unseen ? unseenOutline : host::Color{0, 0, 0, 0};
        face->outlineWidth = selected ? 3.0f : unseen ? 1.5f : 0.0f;
    }
}

void ProgressBehavior::FillDetails() {
    if (unreadable_) {
        if (host::Label* h = heading_.Get()) h->text.clear();
        SayUnreadable();
        return;
    }
    const learning::FactProgress* p = fact_ ? report_.Find(*fact_) : nullptr;
    if (!p) {
        if (host::Label* h = heading_.Get()) h->text = captions::Word(captions::kPickACell);
        for (auto& line : lines_)
            if (host::Label* l = line.Get()) l->text.clear();
        return;
    }
    if (host::Label* h = heading_.Get())
        h->text = captions::Fill(captions::kFactState,
                                 {{"fact", FactText(p->fact)}, {"state", StateWord(p->state)}});
    // Starts as a successful read with no answers. An unseen fact, or no record, therefore ends at
    // the "not played" line, while only a read that really failed reaches SayUnreadable.
    learning::Read<std::vector<learning::AnsweredMeeting>> answers = std::vector<learning::AnsweredMeeting>{};
    if (recorded_ && p->state != FactState::Unseen)
        if (learning::LearningRecord* record = learning::LearningRecord::Find())
            answers =
                learning::LastAnswers(record->Store(), profile_, p->fact, static_cast<int>(lines_.size()));
    if (!answers) return SayUnreadable();  // this fact's answers
    // Every line is written, including those beyond the answers found, so nothing stays from the
    // fact shown before. The store was asked for at most as many answers as there are lines.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        host::Label* l = lines_[i].Get();
        if (!l) continue;
        if (i < answers->size())
            l->text = MeetingText((*answers)[i], report_.today);
        else
            l->text = i == 0 && answers->empty() ? captions::Word(captions::kNotPlayed) : "";
    }
}

void ProgressBehavior::SayUnreadable() {
    // Over the answer lines, as many as the language needs.
    const host::Label* first = lines_.empty() ? nullptr : lines_.front().Get();
    // The text is wrapped to the first line's width and font, so the labels are taken to be alike.
    // Without a first label it stays unwrapped.
    std::string text = captions::Word(captions::kUnreadable);
    if (first)
        text = language::InLines(text, first->size.x, first->fontSize, first->bold,
                                 static_cast<int>(lines_.size()));
    // Hands out one piece per label. With "ab\ncd" the first label takes 0 to 2 and the second 3
    // to 5; from is then 6, past the end, so the remaining labels are cleared. A null label still
    // uses up its piece.
    std::size_t from = 0;
    for (auto& line : lines_) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (host::Label* l = line.Get()) l->text = from < text.size() ? text.substr(from, end - from) : "";
        from = end + 1;
    }
}

void ProgressBehavior::FillChart() {
    const std::vector<learning::DayFigures>& days = report_.days;
    // Gathers the tallest day for the scale, and the totals and days played for the summary.
    std::int64_t most = 0, cards = 0, right = 0, played = 0;
    for (const auto& d : days) {
        most = std::max(most, d.cards);
        cards += d.cards;
        right += d.rightFirstTime;
        played += d.cards > 0 ? 1 : 0;
    }
    // A round number of cards at the top of the scale, so the bars read against it.
    static constexpr std::int64_t kTops[] = {5,   10,  15,  20,  25,  30,  40,  50,  60,  80,
                                             100, 120, 150, 200, 250, 300, 400, 500, 600, 800};
    // Only matters above the table's last value, 800: it rounds up to the next multiple of 500, so
    // 801 gives 1000.
    std::int64_t top = (most + 499) / 500 * 500;
    // Takes the first table value that is not below the busiest day: 37 cards give 40. With no
    // cards at all it gives 5, which keeps the division by top below from being by zero.
    for (const std::int64_t t : kTops)
        if (t >= most) {
            top = t;
            break;
        }
    if (host::Label* l = maxCards_.Get()) l->text = unreadable_ ? "" : std::to_string(top);

    std::vector<host::Vec3> line;
    // Bar i stands for day i. A bar without a day is emptied, not left as it was.
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        host::Image* bar = bars_[i].Get();
        host::Image* dot = i < dots_.size() ? dots_[i].Get() : nullptr;
        const learning::DayFigures* d = i < days.size() ? &days[i] : nullptr;
        if (!bar) continue;
        bar->fillOrigin = host::FillOrigin::Bottom;
        bar->fillAmount = d ? static_cast<float>(d->cards) / static_cast<float>(top) : 0.0f;
        if (!dot) continue;
        // A day without cards has no share: it gets no dot and no point, so the line runs straight
        // from the played day before to the one after. This also guards the division by d->cards.
        const bool shown = d && d->cards > 0;
        dot->Object().SetActive(shown);
        if (!shown) continue;
        // The share on the same height as the bars: 0 % at their foot, 100 % at their top.
        const host::Vec3 foot = bar->Object().LocalPosition() - host::Vec3{0, bar->size.y / 2, 0};
        const float share = static_cast<float>(d->rightFirstTime) / static_cast<float>(d->cards);
        // The bar's position is its centre, hence the foot half a height lower. With a bar 200
        // high and 15 of 20 right, the share is 0.75 and the dot sits 150 above the foot.
        const host::Vec3 at = foot + host::Vec3{0, share * bar->size.y, 0};
        dot->Object().SetLocalPosition(at);
        line.push_back(at);
    }
    if (host::LineRenderer* l = share_.Get()) l->SetPositions(line);
    if (host::Label* l = summary_.Get()) {
        // Weighs every card equally instead of averaging the days, and adding half the divisor
        // rounds to nearest: 2 of 3 gives (200 + 1) / 3 = 67.
        const std::string percent = cards > 0 ? std::to_string((right * 100 + cards / 2) / cards) : "0";
        l->text = unreadable_  ? ""
                  : cards == 0 ? captions::Word(captions::kChartEmpty)
                               : captions::Fill(captions::Word(played == 1 ? captions::kChartSummaryOneDay
                                                                           : captions::kChartSummary),
                                                {{"cards", std::to_string(cards)},
                                                 {"days", std::to_string(played)},
                                                 {"percent", percent}});
    }
}

// Also the one place that switches the grids on or off, so it must be called again whenever
// pathShown_ changes, as ShowPath does.
void ProgressBehavior::ShowOperator(Op op) {
    shown_ = op;
    for (std::size_t i = 0; i < 4; ++i) {
        const bool on = static_cast<int>(i) == Slot(op);
        if (host::SceneObject* g = grids_[i].Get()) g->SetActive(on && !unreadable_ && !pathShown_);
        if (host::Toggle* t = tabs_[i].Get()) t->SetIsOnWithoutNotify(on);
    }
    // FillPath reads shown_, so it has to follow the assignment above.
    if (pathShown_) FillPath();
}

// The order matters: the objects are built first so that their widgets are wired, then the figures
// are read, then ApplyView shows the objects, and ShowOperator hides the grids and fills the path.
// Switching off only hides the objects; they are kept for the next time.
void ProgressBehavior::ShowPath(bool on) {
    pathShown_ = on;
    if (on && buildPathView_) {
        pathView_ = buildPathView_();
        // Dropping the builder makes it run once; a second run would create the objects again.
        buildPathView_ = nullptr;
    }
    if (on) LoadPath();
    ApplyView();
    ShowOperator(shown_);
}

// Switches what lies around the grids; the grids themselves are left to ShowOperator, since only
// one of them may be visible.
void ProgressBehavior::ApplyView() {
    if (host::Toggle* t = pathToggle_.Get()) t->SetIsOnWithoutNotify(pathShown_);
    for (auto& o : gridView_)
        if (host::SceneObject* g = o.Get()) g->SetActive(!pathShown_);
    for (auto& o : pathView_)
        if (host::SceneObject* p = o.Get()) p->SetActive(pathShown_);
}

// Works out all four operators in one go, so changing tabs in the path view needs no further
// reading.
void ProgressBehavior::LoadPath() {
    if (pathLoaded_) return;
    pathLoaded_ = true;
    // These defaults stand when no profile is recorded; the path is then drawn from an empty
    // history.
    learning::FactRules rules = learning::kFactRules;
    std::int32_t maxFactor = rules::kMaxFactor;
    History history;
    learning::LearningRecord* record = recorded_ ? learning::LearningRecord::Find() : nullptr;
    // Kept apart from unreadable_ because the history is a second read: it can fail while the
    // grids were read well, and then only the path view is blanked.
    pathUnreadable_ = unreadable_;
    if (record && !unreadable_) {
        rules = record->Rules();
        maxFactor = record->Settings().upToTwelve ? rules::kMaxFactorWithTwelve : rules::kMaxFactor;
        if (learning::Read<History> read = ReadHistory(record->Store(), profile_))
            history = std::move(*read);
        else
            pathUnreadable_ = true;
    }
    // The days played of the chart's days, as the cards chart counts them.
    std::vector<std::int64_t> played;
    // Keeps the order of the report's days, so the fluent bars run in the same direction as the
    // cards chart.
    for (const learning::DayFigures& d : report_.days)
        if (d.cards > 0) played.push_back(d.day);
    for (std::int32_t op = 0; op < 4; ++op) {
        PathFigures& p = path_[static_cast<std::size_t>(op)];
        p.steps = path_screen::StepsOf(op, history, rules, maxFactor);
        p.fluent = FluentByDay(op, history, rules, maxFactor, played);
        // Needs the steps and daily figures assigned just above, so it cannot move before them.
        p.estimate = EstimateNext(p.steps, p.fluent);
        p.facts = 0;
        // The total is the full height of the fluent chart: steps of 10, 12 and 8 facts make a
        // scale of 30.
        for (const path_screen::Step& s : p.steps) p.facts += s.facts;
    }
    firsts_ = FirstStepsOf(history, rules);
}

void ProgressBehavior::FillPath() {
    const PathFigures& p = PathOf(shown_);
    const bool shown = !pathUnreadable_;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const StepRow& row = steps_[i];
        host::SceneObject* o = row.object.Get();
        if (!o) continue;
        // Rows beyond the operator's steps are hidden, as the operators may have paths of
        // different lengths and share the same rows.
        o->SetActive(shown && i < p.steps.size());
        if (!shown || i >= p.steps.size()) continue;
        const path_screen::Step& s = p.steps[i];
        const std::string name = path_screen::FamilyName(s.family);
        if (host::Label* l = row.name.Get())
            l->text = language::Ellipsized(name, l->size.x, l->fontSize, l->bold);
        if (host::Label* l = row.count.Get())
            l->text = language::Text(captions::kStepCount, {{"fluent", s.fluent}, {"facts", s.facts}});
        // Lights the stars from the left: with 2 earned, indexes 0 and 1 get starOn and index 2
        // gets starOff.
        for (std::size_t k = 0; k < row.stars.size(); ++k)
            if (host::Label* star = row.stars[k].Get())
                star->color = static_cast<int>(k) < s.stars ? starOn : starOff;
        if (host::Label* l = row.says.Get())
            l->text = language::Text(captions::kStepSays, {{"name", name}, {"stars", s.stars}});
    }
    if (host::Label* l = rightFirst_.Get())
        l->text = shown ? captions::Plural(captions::kRightFirstTime, firsts_.rightFirstTime) : "";
    if (host::Label* l = onTheirWay_.Get())
        l->text = shown ? captions::Plural(captions::kOnTheirWay, firsts_.onTheirWay) : "";

    // A bar a day played, spread over the chart's width; its height the share of the path fluent.
    const std::size_t days = shown ? std::min(p.fluent.size(), fluent_.bars.size()) : 0;
    // With 25 days played and 20 bars, skip is 5, so the first bar shows entry 5 and the last one
    // the latest day.
    const std::size_t skip = shown ? p.fluent.size() - days : 0;  // more days than bars: the last ones
    // Spreads the days used over the whole width; counting at least 1 avoids dividing by zero.
    // Over a width of 600, 30 days give a pitch of 20 and bars 12 wide, while 10 days give a pitch
    // of 60 and bars held at 28.
    const float pitch = (fluent_.right - fluent_.left) / static_cast<float>(std::max<std::size_t>(days, 1));
    const float width = std::min(pitch * 0.6f, 28.0f);
    host::Image* last = nullptr;
    for (std::size_t i = 0; i < fluent_.bars.size(); ++i) {
        host::Image* bar = fluent_.bars[i].Get();
        host::Image* track = i < fluent_.tracks.size() ? fluent_.tracks[i].Get() : nullptr;
        const float x = fluent_.left + pitch * (static_cast<float>(i) + 0.5f);
        // The track and its bar get the same x and width so that they stay aligned; their height
        // and y are left as the scene set them.
        for (host::Image* image : {track, bar}) {
            if (!image) continue;
            image->Object().SetActive(i < days);
            host::Vec3 at = image->Object().LocalPosition();
            at.x = x;
            image->Object().SetLocalPosition(at);
            image->size.x = width;
        }
        if (!bar || i >= days) continue;
        bar->fillOrigin = host::FillOrigin::Bottom;
        bar->fillAmount =
            p.facts > 0 ? static_cast<float>(p.fluent[skip + i].fluent) / static_cast<float>(p.facts) : 0.0f;
        // Ends as the latest day's bar that exists, which the count label is placed over below.
        last = bar;
    }
    if (host::Label* l = fluent_.now.Get()) {
        l->Object().SetActive(last != nullptr);
        if (last) {
            // Places the label's centre just above the filled part: with a bar 200 high and half
            // full and a label 20 high, that is 100 + 10 + 2 = 112 above the foot.
            const host::Vec3 foot = last->Object().LocalPosition() - host::Vec3{0, last->size.y / 2, 0};
            l->Object().SetLocalPosition(
                foot + host::Vec3{0, last->fillAmount * last->size.y + l->size.y / 2 + 2, 0});
            l->text = std::to_string(p.fluent.back().fluent);
        }
    }
    if (host::Label* l = fluent_.top.Get()) l->text = shown ? std::to_string(p.facts) : "";
    // The start date is left out for a single day, where it would repeat the end date. Multiplying
    // by 86,400,000, the milliseconds in a day, turns the day number back into a moment that
    // DayText accepts.
    if (host::Label* l = fluent_.from.Get())
        l->text = days > 1 ? DayText(p.fluent[skip].day * 86'400'000, report_.today) : "";
    if (host::Label* l = fluent_.to.Get())
        l->text = days > 0 ? DayText(p.fluent.back().day * 86'400'000, report_.today) : "";
    if (host::Label* l = fluent_.says.Get()) {
        std::string counts;
        // Starts at skip so that the spoken counts are those of the bars on screen.
        for (std::size_t i = skip; i < p.fluent.size(); ++i)
            counts += (counts.empty() ? "" : ", ") + std::to_string(p.fluent[i].fluent);
        l->text = !shown      ? ""
                  : days == 0 ? captions::Word(captions::kChartEmpty)
                              : language::Text(captions::kFluentChartSays, {{"counts", counts}});
    }

    // The estimate's lines: the next step and the days to it, or why there is no figure.
    std::string text;
    // No next family means the path is done. Otherwise the first line names the family and the
    // facts left, and the second gives the days, or says that there were days to measure but no
    // gain, or that there is no pace yet.
    const Estimate& e = p.estimate;
    const host::Label* first = fluent_.estimate.empty() ? nullptr : fluent_.estimate.front().Get();
    if (!shown)
        text = first
                   ? language::InLines(captions::Word(captions::kUnreadable), first->size.x, first->fontSize,
                                       first->bold, static_cast<int>(fluent_.estimate.size()))
                   : captions::Word(captions::kUnreadable);
    else if (!e.next)
        text = captions::Word(captions::kEstimateDone);
    else
        text = captions::Plural(captions::kEstimateNext, e.factsLeft,
                                {{"family", path_screen::FamilyName(*e.next)}}) +
               "\n" +
               (e.days           ? captions::Plural(captions::kEstimateDays, *e.days)
                : e.paceDays > 0 ? captions::Word(captions::kEstimateNoGain)
                                 : captions::Word(captions::kEstimateNoPace));
    // Cuts the text at its line breaks, one piece per label, as SayUnreadable does. Each piece is
    // also shortened to its label's width, and labels without a piece are cleared.
    std::size_t from = 0;
    for (std::size_t i = 0; i < fluent_.estimate.size(); ++i) {
        host::Label* l = fluent_.estimate[i].Get();
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = from < text.size() ? text.substr(from, end - from) : "";
        from = end + 1;
        if (l) l->text = language::Ellipsized(line, l->size.x, l->fontSize, l->bold);
    }
}

// A fact the report does not hold is ignored and the earlier selection stays. The operator shown
// is not changed, so a caller picking a fact from another grid has to call ShowOperator as well.
void ProgressBehavior::ShowFact(const learning::Fact& fact) {
    if (!report_.Find(fact)) return;
    fact_ = fact;
    Outline();
    FillDetails();
}

void ProgressBehavior::OnBack() {
    // Escape again (or after Back) while a fade runs: the screen is already coming or going, and the
    // fade keeps Back from being pressed then too.
    if (Zintra::SceneUtilsVisuals::IsFading()) return;
    Zintra::SceneUtilsVisuals::LoadScene(backScene);
}

}  // namespace progress
