#pragma once
// The fact rule the game judges a fact by, for the teacher's pages until the shared rule is linked:
// the same declarations, so the swap is a change of include.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace server::factrule {

struct Meeting {
    bool rightFirstTime;
    std::int64_t millis;
    std::int64_t localDay;
};
struct Thresholds {
    std::int64_t fluentUnderMillis = 3000;
    int meetingsJudged = 3;
    int minDays = 2;
};
enum class State { Unseen, Learning, Slow, Fluent };

inline State StateOf(std::span<const Meeting> recentFirst, const Thresholds& t = {}) {
    if (recentFirst.empty()) return State::Unseen;
    const std::size_t n = static_cast<std::size_t>(t.meetingsJudged);
    if (n == 0 || recentFirst.size() < n) return State::Learning;
    std::array<std::int64_t, 16> times{};
    std::array<std::int64_t, 16> days{};
    const std::size_t k = std::min<std::size_t>(n, times.size());
    for (std::size_t i = 0; i < k; ++i) {
        if (!recentFirst[i].rightFirstTime) return State::Learning;
        times[i] = recentFirst[i].millis;
        days[i] = recentFirst[i].localDay;
    }
    std::sort(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(k));
    const std::int64_t median = times[k / 2];
    if (median >= t.fluentUnderMillis) return State::Slow;
    std::sort(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(k));
    const auto distinct =
        std::unique(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(k)) - days.begin();
    return distinct >= t.minDays ? State::Fluent : State::Learning;
}

}  // namespace server::factrule
