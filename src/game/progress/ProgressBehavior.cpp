#include "progress/ProgressBehavior.hpp"

#include <algorithm>
#include <cmath>

#include "host/Engine.hpp"
#include "host/Keys.hpp"
#include "host/NumberText.hpp"
#include "language/TextFit.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "progress/ProgressCaptions.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace progress {

namespace {
using learning::FactState;
using Op = FlashCard::OperatorType;

int Slot(Op op) {
    const auto i = static_cast<int>(op);
    return i >= 0 && i < 3 ? i : 0;
}

const std::string& Sign(Op op) {
    switch (op) {
        case Op::add:
            return captions::kAddTab;
        case Op::subtract:
            return captions::kSubtractTab;
        case Op::multiply:
            return captions::kMultiplyTab;
    }
    return captions::kAddTab;
}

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

std::string Number(std::int64_t n) {
    std::string s = std::to_string(n < 0 ? -n : n);
    return n < 0 ? "\xE2\x88\x92" + s : s;  // the minus sign, as the cards draw it
}
}  // namespace

std::string FactText(const learning::Fact& fact) {
    return captions::Fill(captions::kFact, {{"first", Number(fact.first)},
                                            {"op", Sign(fact.op)},
                                            {"second", Number(fact.second)},
                                            {"answer", Number(learning::AnswerOf(fact))}});
}

std::string DayText(learning::LocalMillis at, std::int64_t today) {
    const std::int64_t day = learning::LocalDay(at);
    if (day == today) return captions::Word(captions::kToday);
    if (day == today - 1) return captions::Word(captions::kYesterday);
    const host::LocalDateTime t = learning::FromLocalMillis(at);
    return captions::Fill(
        captions::Word(captions::kDayMonth),
        {{"day", std::to_string(t.day)},
         {"month",
          captions::Word(captions::kMonths[static_cast<std::size_t>(std::clamp(t.month, 1, 12) - 1)])}});
}

std::string SecondsText(double seconds) {
    if (!(seconds >= 0)) seconds = 0;
    if (seconds >= 99.95) return host::FixedText(std::min(seconds, 1e9), 0);
    return host::FixedText(seconds, 1);
}

std::string MeetingText(const learning::AnsweredMeeting& m, std::int64_t today) {
    const std::string date = DayText(m.meeting.shownAt, today);
    const std::string seconds = SecondsText(m.meeting.seconds);
    if (m.submissions.empty())
        return captions::Fill(captions::Word(captions::kAnsweredFirstTime),
                              {{"date", date}, {"right", "?"}, {"seconds", seconds}});
    const std::string right = Number(m.submissions.back().value);
    if (m.submissions.size() == 1)
        return captions::Fill(captions::Word(captions::kAnsweredFirstTime),
                              {{"date", date}, {"right", right}, {"seconds", seconds}});
    std::string wrong;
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

void ProgressBehavior::SetCell(std::size_t gridIndex, Cell cell) {
    if (cells_.size() <= gridIndex) cells_.resize(gridIndex + 1);
    cells_[gridIndex] = std::move(cell);
}

void ProgressBehavior::SetGrid(Op op, host::Ref<host::SceneObject> grid, host::Ref<host::Toggle> tab) {
    grids_[static_cast<std::size_t>(Slot(op))] = grid;
    tabs_[static_cast<std::size_t>(Slot(op))] = tab;
}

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

void ProgressBehavior::Awake() {
    Load();
    Fill();
}

void ProgressBehavior::Start() {
    Fill();
}

void ProgressBehavior::Update() {
    if (host::Input::GetKeyUp(host::Key::Escape)) OnBack();
}

void ProgressBehavior::Load() {
    if (loaded_) return;
    loaded_ = true;
    const std::int64_t today = learning::LocalDay(learning::LocalNow());
    learning::LearningRecord* record = learning::LearningRecord::Find();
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
    if (!recorded_ || unreadable_) {
        learning::MemoryStore empty;
        report_ = *learning::BuildProgressReport(empty, 0, today);
    }

    // The grid first shown: the operator last chosen, else the first with the most facts met.
    if (const auto* last = recorded_ && record->Settings().last ? &*record->Settings().last : nullptr;
        last && !last->operators.empty()) {
        shown_ = last->operators.front();
        return;
    }
    std::array<int, 3> met{};
    for (const learning::FactProgress& p : report_.facts)
        if (p.state != FactState::Unseen) ++met[static_cast<std::size_t>(Slot(p.fact.op))];
    const auto most = std::max_element(met.begin(), met.end());
    shown_ = *most > 0 ? static_cast<Op>(most - met.begin()) : Op::add;
}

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
    learning::Read<std::vector<learning::AnsweredMeeting>> answers = std::vector<learning::AnsweredMeeting>{};
    if (recorded_ && p->state != FactState::Unseen)
        if (learning::LearningRecord* record = learning::LearningRecord::Find())
            answers =
                learning::LastAnswers(record->Store(), profile_, p->fact, static_cast<int>(lines_.size()));
    if (!answers) return SayUnreadable();  // this fact's answers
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
    std::string text = captions::Word(captions::kUnreadable);
    if (first)
        text = language::InLines(text, first->size.x, first->fontSize, first->bold,
                                 static_cast<int>(lines_.size()));
    std::size_t from = 0;
    for (auto& line : lines_) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (host::Label* l = line.Get()) l->text = from < text.size() ? text.substr(from, end - from) : "";
        from = end + 1;
    }
}

void ProgressBehavior::FillChart() {
    const std::vector<learning::DayFigures>& days = report_.days;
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
    std::int64_t top = (most + 499) / 500 * 500;
    for (const std::int64_t t : kTops)
        if (t >= most) {
            top = t;
            break;
        }
    if (host::Label* l = maxCards_.Get()) l->text = unreadable_ ? "" : std::to_string(top);

    std::vector<host::Vec3> line;
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        host::Image* bar = bars_[i].Get();
        host::Image* dot = i < dots_.size() ? dots_[i].Get() : nullptr;
        const learning::DayFigures* d = i < days.size() ? &days[i] : nullptr;
        if (!bar) continue;
        bar->fillOrigin = host::FillOrigin::Bottom;
        bar->fillAmount = d ? static_cast<float>(d->cards) / static_cast<float>(top) : 0.0f;
        if (!dot) continue;
        const bool shown = d && d->cards > 0;
        dot->Object().SetActive(shown);
        if (!shown) continue;
        // The share on the same height as the bars: 0 % at their foot, 100 % at their top.
        const host::Vec3 foot = bar->Object().LocalPosition() - host::Vec3{0, bar->size.y / 2, 0};
        const float share = static_cast<float>(d->rightFirstTime) / static_cast<float>(d->cards);
        const host::Vec3 at = foot + host::Vec3{0, share * bar->size.y, 0};
        dot->Object().SetLocalPosition(at);
        line.push_back(at);
    }
    if (host::LineRenderer* l = share_.Get()) l->SetPositions(line);
    if (host::Label* l = summary_.Get()) {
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

void ProgressBehavior::ShowOperator(Op op) {
    shown_ = op;
    for (std::size_t i = 0; i < 3; ++i) {
        const bool on = static_cast<int>(i) == Slot(op);
        if (host::SceneObject* g = grids_[i].Get()) g->SetActive(on && !unreadable_);
        if (host::Toggle* t = tabs_[i].Get()) t->SetIsOnWithoutNotify(on);
    }
}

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
