/*
 * Judges how well one fact is known from its latest completed cards. StateOf and MedianMillis both
 * cut the history down with Judged, so they look at the same meetings, and both take the median
 * from TwiceMedian. The history must come most recent first, because Judged takes its front and
 * sorts nothing.
 */
#include "rules/FactRule.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace rules {

namespace {
std::span<const Meeting> Judged(std::span<const Meeting> recentFirst, const Thresholds& t) {
    // A setting of zero or less judges one meeting; a history shorter than the setting is taken
    // whole.
    const auto n = static_cast<std::size_t>(std::max(t.meetingsJudged, 1));
    return recentFirst.first(std::min(n, recentFirst.size()));
}

// The judged meetings' values in a small buffer: the state is asked after every meeting of a long
// history, and a heap allocation each time was most of its cost.
template <class Get>
std::span<std::int64_t> Values(std::span<const Meeting> judged, std::array<std::int64_t, 8>& onStack,
                               std::vector<std::int64_t>& onHeap, Get get) {
    std::span<std::int64_t> out(onStack.data(), judged.size());
    if (judged.size() > onStack.size()) {
        onHeap.resize(judged.size());
        out = std::span<std::int64_t>(onHeap);
    }
    for (std::size_t i = 0; i < judged.size(); ++i) out[i] = get(judged[i]);
    // The span points into the caller's buffers, so both must outlive it.
    return out;
}

// Twice the median, so an even count's mean of the two middle values stays exact.
std::int64_t TwiceMedian(std::span<const Meeting> judged) {
    if (judged.empty()) return 0;
    std::array<std::int64_t, 8> onStack;
    std::vector<std::int64_t> onHeap;
    const auto millis = Values(judged, onStack, onHeap, [](const Meeting& m) { return m.millis; });
    std::sort(millis.begin(), millis.end());
    const std::size_t n = millis.size();
    return n % 2 == 1 ? 2 * millis[n / 2] : millis[n / 2 - 1] + millis[n / 2];
}

int DistinctDays(std::span<const Meeting> judged) {
    std::array<std::int64_t, 8> onStack;
    std::vector<std::int64_t> onHeap;
    const auto days = Values(judged, onStack, onHeap, [](const Meeting& m) { return m.localDay; });
    // unique drops only neighbouring repeats, hence the sort: days 5, 4, 5 become 4, 5, 5 and
    // count as 2.
    std::sort(days.begin(), days.end());
    return static_cast<int>(std::unique(days.begin(), days.end()) - days.begin());
}
}  // namespace

std::int64_t MedianMillis(std::span<const Meeting> recentFirst, const Thresholds& t) {
    return TwiceMedian(Judged(recentFirst, t)) / 2;
}

State StateOf(std::span<const Meeting> recentFirst, const Thresholds& t) {
    if (recentFirst.empty()) return State::Unseen;
    const auto judged = Judged(recentFirst, t);
    if (std::any_of(judged.begin(), judged.end(), [](const Meeting& m) { return !m.rightFirstTime; }))
        return State::Learning;
    if (judged.size() < static_cast<std::size_t>(std::max(t.meetingsJudged, 1))) return State::Learning;
    // Both sides are doubled: times 2000, 3000 and 9000 against a limit of 3000 give 6000 >= 6000,
    // so Slow. This comes before the day count, so slow answers from a single day are Slow, not
    // Learning.
    if (TwiceMedian(judged) >= 2 * t.fluentUnderMillis) return State::Slow;
    return DistinctDays(judged) >= t.minDays ? State::Fluent : State::Learning;
}

// A value out of range gets the default, not the nearest bound: 7000 gives 3000, not 6000.
std::int64_t FluentMillisOrDefault(std::int64_t millis) {
    return millis >= kFluentMillisMin && millis <= kFluentMillisMax ? millis : kFluentMillisDefault;
}

}  // namespace rules
