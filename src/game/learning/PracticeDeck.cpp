#include "learning/PracticeDeck.hpp"

#include <algorithm>
#include <climits>
#include <tuple>

#include "card_model/FlashCard.hpp"

namespace learning {

namespace {
struct Candidate {
    Fact fact;
    PracticeGroup group;
    // Learning.
    int wrongLately = 0;
    bool lastMissed = false;
    LocalMillis lastMet = 0;
    // Due.
    std::int64_t dueDay = 0;
    int box = 1;
    // Slow.
    std::int64_t medianMillis = 0;
};

// True when a needs practice before b (both in the same group).
bool Before(const Candidate& a, const Candidate& b) {
    switch (a.group) {
        case PracticeGroup::Learning:
            return std::tuple(-a.wrongLately, !a.lastMissed, a.lastMet, a.fact) <
                   std::tuple(-b.wrongLately, !b.lastMissed, b.lastMet, b.fact);
        case PracticeGroup::Due:
            return std::tuple(a.dueDay, a.box, a.fact) < std::tuple(b.dueDay, b.box, b.fact);
        case PracticeGroup::Slow:
            return std::tuple(-a.medianMillis, a.fact) < std::tuple(-b.medianMillis, b.fact);
    }
    return a.fact < b.fact;
}
}  // namespace

bool PracticeScope::Contains(const Fact& fact) const {
    if (std::find(numbers.begin(), numbers.end(), BaseNumber(fact)) == numbers.end()) return false;
    if (std::find(operators.begin(), operators.end(), fact.op) == operators.end()) return false;
    return allowNegative || AnswerOf(fact) >= 0;
}

PracticeScope ScopeOf(const std::optional<LastChoice>& last) {
    if (last && !last->numbers.empty() && !last->operators.empty())
        return PracticeScope{last->numbers, last->operators, last->allowNegative};
    PracticeScope all;
    for (std::int32_t n = kFactRules.firstFrom; n <= kFactRules.firstTo; ++n) all.numbers.push_back(n);
    all.operators = {FlashCard::OperatorType::add, FlashCard::OperatorType::subtract,
                     FlashCard::OperatorType::multiply, FlashCard::OperatorType::divide};
    all.allowNegative = true;
    return all;
}

namespace {
// The round, with each fact's state from `stateOf` and each fluent fact's box from `boxOf` (given
// the fact's place in `histories` and its meetings).
template <class StateFn, class BoxFn>
PracticeChoice ChooseWith(const FactHistories& histories, const PracticeScope& scope, std::int64_t today,
                          const FactRules& rules, StateFn stateOf, BoxFn boxOf) {
    PracticeChoice choice;
    std::vector<Candidate> groups[3];
    bool metAny = false;
    for (std::size_t i = 0; i < histories.size(); ++i) {
        const auto& [fact, meetings] = histories[i];
        if (meetings.empty() || !scope.Contains(fact)) continue;
        metAny = true;
        Candidate c{fact, PracticeGroup::Learning};
        const FactState state = stateOf(i, meetings);
        if (state == FactState::Learning) {
            c.wrongLately = WrongAnswersLately(meetings, rules);
            c.lastMissed = !meetings.front().rightFirstTime;
            c.lastMet = meetings.front().shownAt;
        } else if (state == FactState::Slow) {
            c.group = PracticeGroup::Slow;
            c.medianMillis = MedianMillisLately(meetings, rules);
        } else if (const std::optional<ReviewBox> box = boxOf(i, meetings); box && IsDue(*box, today)) {
            c.group = PracticeGroup::Due;
            c.dueDay = DueDay(*box);
            c.box = box->box;
        } else {
            continue;  // fluent and not due
        }
        groups[static_cast<int>(c.group)].push_back(c);
    }
    const auto limit = static_cast<std::size_t>(std::max(rules.practiceCards, 0));
    for (auto& group : groups) {
        std::sort(group.begin(), group.end(), Before);
        for (const Candidate& c : group) {
            if (choice.cards.size() >= limit) break;
            choice.cards.push_back(PracticeCard{c.fact, c.group});
        }
    }
    choice.outcome = !choice.cards.empty() ? PracticeOutcome::Ready
                     : metAny              ? PracticeOutcome::NothingToPractise
                                           : PracticeOutcome::NothingPlayed;
    return choice;
}

// Enough for the state of every fact and, for a fact missed now and then, its whole box history.
constexpr int kFirstLook = 16;
}  // namespace

PracticeChoice ChoosePractice(const FactHistories& histories, const PracticeScope& scope, std::int64_t today,
                              const FactRules& rules) {
    return ChooseWith(
        histories, scope, today, rules,
        [&](std::size_t, const std::vector<Meeting>& meetings) { return StateOf(meetings, rules); },
        [&](std::size_t, const std::vector<Meeting>& meetings) { return BoxOf(meetings, rules); });
}

Read<FactHistories> ReadFactHistories(RecordStore& store, ProfileId profile) {
    // Facts right for longer need their history back to their last miss or their first meeting:
    // those are all taken from one second read of every fact's whole history, rather than one read
    // a fact, deeper and deeper, before every round.
    Read<FactHistories> histories = store.RecentMeetings(profile, kFirstLook);
    if (!histories) return std::nullopt;
    const bool deeper = std::any_of(histories->begin(), histories->end(), [](const auto& entry) {
        return !ReachesBoxStart(entry.second, kFirstLook);
    });
    if (!deeper) return histories;
    Read<FactHistories> whole = store.RecentMeetings(profile, INT_MAX);
    if (!whole) return std::nullopt;
    return whole;
}

PracticeChoice ChoosePractice(RecordStore& store, ProfileId profile, const PracticeScope& scope,
                              std::int64_t today, const FactRules& rules) {
    const Read<FactHistories> histories = ReadFactHistories(store, profile);
    if (!histories) return PracticeChoice{{}, PracticeOutcome::Unreadable};
    return ChoosePractice(*histories, scope, today, rules);
}

PracticeChoice PracticeRounds::Choose(RecordStore& store, const PracticeScope& scope, std::int64_t today,
                                      const FactRules& rules) {
    // The recent meetings give every state; the boxes go on from where the last round left them,
    // replaying only the meetings since (found by the last one replayed). A fact with more new
    // meetings than the recent ones show, or whose last replayed meeting is gone, is replayed whole.
    // Between two rounds a fact is met once or twice at most (a round deals each fact once, and so
    // does a game of free play), so a few recent meetings hold the new ones and what their states
    // judge.
    const int look = std::max(rules.meetingsJudged, 1) + 3;
    const Read<FactHistories> recent = store.RecentMeetings(profile_, look);
    if (!recent) return PracticeChoice{{}, PracticeOutcome::Unreadable};
    const auto window = static_cast<std::size_t>(std::max(rules.meetingsJudged, 1));
    std::vector<const Replayed*> replayed(recent->size(), nullptr);
    for (std::size_t i = 0; i < recent->size(); ++i) {
        const auto& [fact, meetings] = (*recent)[i];
        if (meetings.empty()) continue;
        const bool whole = meetings.size() < static_cast<std::size_t>(look);
        Replayed& r = boxes_[fact];
        replayed[i] = &r;
        std::size_t fresh = meetings.size();
        if (r.box) {
            const auto at = std::find(meetings.begin(), meetings.end(), r.last);
            fresh = static_cast<std::size_t>(at - meetings.begin());
            if (at == meetings.end()) r.box.reset();
        }
        if (!r.box && whole) {
            r.box = BoxOf(meetings, rules);
        } else if (!r.box || (fresh + window - 1 > meetings.size() && !whole)) {
            const Read<std::vector<Meeting>> all = store.LastMeetings(profile_, fact, INT_MAX);
            if (!all) return PracticeChoice{{}, PracticeOutcome::Unreadable};
            r.box = BoxOf(*all, rules);
        } else {
            r.box = ContinueBox(r.box, meetings, fresh, rules);
        }
        // The state is judged on the last few meetings: it changes only with a new one.
        if (fresh > 0) r.state = StateOf(meetings, rules);
        r.last = meetings.front();
    }
    return ChooseWith(
        *recent, scope, today, rules,
        [&](std::size_t i, const std::vector<Meeting>&) { return replayed[i]->state; },
        [&](std::size_t i, const std::vector<Meeting>&) { return replayed[i]->box; });
}

FlashCardList PracticeCards(const PracticeChoice& choice) {
    FlashCardList cards;
    cards.reserve(choice.cards.size());
    for (const PracticeCard& c : choice.cards) {
        auto card = std::make_shared<FlashCard>();
        card->SetFirstNumber(c.fact.first);
        card->SetOperator(c.fact.op);
        card->SetSecondNumber(c.fact.second);
        cards.push_back(std::move(card));
    }
    return cards;
}

}  // namespace learning
