#include "learning/FactState.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "rules/FactRule.hpp"

namespace learning {

namespace {
std::span<const Meeting> Judged(std::span<const Meeting> recentFirst, const FactRules& rules) {
    const auto n = static_cast<std::size_t>(std::max(rules.meetingsJudged, 0));
    return recentFirst.first(std::min(n, recentFirst.size()));
}
}  // namespace

const char* FactStateName(FactState state) {
    switch (state) {
        case FactState::Unseen:
            return "unseen";
        case FactState::Learning:
            return "learning";
        case FactState::Slow:
            return "slow";
        case FactState::Fluent:
            return "fluent";
    }
    return "unseen";
}

bool MissedLately(std::span<const Meeting> recentFirst, const FactRules& rules) {
    const auto judged = Judged(recentFirst, rules);
    return std::any_of(judged.begin(), judged.end(), [](const Meeting& m) { return !m.rightFirstTime; });
}

int WrongAnswersLately(std::span<const Meeting> recentFirst, const FactRules& rules) {
    int wrong = 0;
    for (const Meeting& m : Judged(recentFirst, rules)) wrong += m.wrongAnswers;
    return wrong;
}

std::int64_t MedianMillisLately(std::span<const Meeting> recentFirst, const FactRules& rules) {
    std::vector<std::int64_t> millis;
    for (const Meeting& m : Judged(recentFirst, rules)) millis.push_back(SecondsToMillis(m.seconds));
    // The record keeps whole milliseconds, so this median is exact in them.
    return SecondsToMillis(MedianSeconds(millis));
}

FactState StateOf(std::span<const Meeting> recentFirst, const FactRules& rules) {
    // Judged on the stack when they fit: BoxOf asks for the state after every meeting of a history.
    const auto n = std::min(recentFirst.size(), static_cast<std::size_t>(std::max(rules.meetingsJudged, 1)));
    std::array<rules::Meeting, 8> onStack;
    std::vector<rules::Meeting> onHeap(n > onStack.size() ? n : 0);
    const std::span<rules::Meeting> judged =
        n > onStack.size() ? std::span<rules::Meeting>(onHeap) : std::span<rules::Meeting>(onStack).first(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Meeting& m = recentFirst[i];
        judged[i] = {m.rightFirstTime, SecondsToMillis(m.seconds), LocalDay(m.shownAt)};
    }
    switch (rules::StateOf(judged, ThresholdsOf(rules))) {
        case rules::State::Unseen:
            return FactState::Unseen;
        case rules::State::Learning:
            return FactState::Learning;
        case rules::State::Slow:
            return FactState::Slow;
        case rules::State::Fluent:
            return FactState::Fluent;
    }
    return FactState::Learning;
}

FactRules RulesFor(std::int64_t fluentUnderMillis) {
    FactRules r;
    r.slowFromMillis = rules::FluentMillisOrDefault(fluentUnderMillis);
    return r;
}

rules::Thresholds ThresholdsOf(const FactRules& rules) {
    rules::Thresholds t;
    t.fluentUnderMillis = rules.slowFromMillis;
    t.meetingsJudged = rules.meetingsJudged;
    t.minDays = rules.minDays;
    return t;
}

std::int64_t DueDay(const ReviewBox& box) {
    const int n = std::clamp(box.box, 1, 31);
    return box.sinceDay + (std::int64_t{1} << (n - 1));
}

bool IsDue(const ReviewBox& box, std::int64_t today) {
    return today >= DueDay(box) || today < box.sinceDay;
}

std::optional<ReviewBox> BoxOf(std::span<const Meeting> recentFirst, const FactRules& rules) {
    // A miss starts the box again, so the replay starts at the last one (or at the first meeting).
    const auto lastMiss = std::find_if(recentFirst.begin(), recentFirst.end(),
                                       [](const Meeting& m) { return !m.rightFirstTime; });
    const std::size_t start = lastMiss == recentFirst.end()
                                  ? recentFirst.size()
                                  : static_cast<std::size_t>(lastMiss - recentFirst.begin()) + 1;
    return ContinueBox(std::nullopt, recentFirst, start, rules);
}

std::optional<ReviewBox> ContinueBox(std::optional<ReviewBox> before, std::span<const Meeting> recentFirst,
                                     std::size_t fresh, const FactRules& rules) {
    fresh = std::min(fresh, recentFirst.size());
    if (fresh == 0) return before;
    // The replayed meetings, and the ones before them that their states judge, in the shared rule's
    // terms once: the state is judged after many of them, each judgement over the few meetings
    // before it, and a long history would otherwise convert each meeting again for every judgement
    // it falls in.
    const std::size_t window = static_cast<std::size_t>(std::max(rules.meetingsJudged, 1));
    const std::size_t converted = std::min(recentFirst.size(), fresh + window);
    std::vector<rules::Meeting> judged(converted);
    for (std::size_t i = 0; i < converted; ++i) {
        const Meeting& m = recentFirst[i];
        judged[i] = {m.rightFirstTime, SecondsToMillis(m.seconds), LocalDay(m.shownAt)};
    }
    const rules::Thresholds thresholds = ThresholdsOf(rules);
    // What the rule states of Fluent rules most judgements out before the rule is asked: fewer
    // meetings than it judges, all of them on one day, or more than half of them at the fluency time
    // or over (then so is their median). A fact practised for months while slow, or met often in
    // one sitting, is judged after each of those meetings.
    const auto cannotBeFluent = [&](std::size_t k) {
        const std::size_t w = std::min(window, judged.size() - k);
        if (w < window) return true;
        std::size_t slow = 0;
        bool oneDay = true;
        for (std::size_t i = k; i < k + w; ++i) {
            slow += judged[i].millis >= thresholds.fluentUnderMillis ? 1 : 0;
            oneDay = oneDay && judged[i].localDay == judged[k].localDay;
        }
        return 2 * slow > w || (oneDay && thresholds.minDays > 1);
    };
    std::optional<ReviewBox> box = before;
    for (std::size_t k = fresh; k-- > 0;) {  // oldest first
        const std::int64_t day = judged[k].localDay;
        if (!box || !judged[k].rightFirstTime) {
            box = ReviewBox{1, day};
            continue;
        }
        // The state right after this meeting: it and the meetings before it (the cheaper tests first).
        if (IsDue(*box, day) && !cannotBeFluent(k) &&
            rules::StateOf(std::span<const rules::Meeting>(judged).subspan(k), thresholds) ==
                rules::State::Fluent)
            box = ReviewBox{std::min(box->box + 1, std::max(rules.lastBox, 1)), day};
    }
    return box;
}

bool ReachesBoxStart(std::span<const Meeting> recentFirst, std::size_t asked) {
    if (recentFirst.size() < asked) return true;
    return std::any_of(recentFirst.begin(), recentFirst.end(),
                       [](const Meeting& m) { return !m.rightFirstTime; });
}

}  // namespace learning
