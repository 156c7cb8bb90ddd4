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
    if (recentFirst.empty()) return std::nullopt;
    ReviewBox box;
    // A miss starts the box again, so the replay starts at the last one (or at the first meeting).
    const auto lastMiss = std::find_if(recentFirst.begin(), recentFirst.end(),
                                       [](const Meeting& m) { return !m.rightFirstTime; });
    const std::size_t n = recentFirst.size();
    const std::size_t start =
        lastMiss == recentFirst.end() ? n : static_cast<std::size_t>(lastMiss - recentFirst.begin()) + 1;
    // Every meeting of the replay in the shared rule's terms, once: the state is judged after many
    // of them, each judgement over the few meetings before it, and a long history of a fact right
    // for months would otherwise convert each meeting again for every judgement it falls in.
    const std::size_t converted =
        std::min(n, start + static_cast<std::size_t>(std::max(rules.meetingsJudged, 1)));
    std::vector<rules::Meeting> judged(converted);
    for (std::size_t i = 0; i < converted; ++i) {
        const Meeting& m = recentFirst[i];
        judged[i] = {m.rightFirstTime, SecondsToMillis(m.seconds), LocalDay(m.shownAt)};
    }
    const rules::Thresholds thresholds = ThresholdsOf(rules);
    for (std::size_t k = start; k-- > 0;) {  // oldest first
        const std::int64_t day = judged[k].localDay;
        if (k == n - 1 || !judged[k].rightFirstTime) {
            box = ReviewBox{1, day};
            continue;
        }
        // The state right after this meeting: it and the meetings before it (the cheaper test first).
        if (IsDue(box, day) && rules::StateOf(std::span<const rules::Meeting>(judged).subspan(k),
                                              thresholds) == rules::State::Fluent)
            box = ReviewBox{std::min(box.box + 1, std::max(rules.lastBox, 1)), day};
    }
    return box;
}

bool ReachesBoxStart(std::span<const Meeting> recentFirst, std::size_t asked) {
    if (recentFirst.size() < asked) return true;
    return std::any_of(recentFirst.begin(), recentFirst.end(),
                       [](const Meeting& m) { return !m.rightFirstTime; });
}

}  // namespace learning
