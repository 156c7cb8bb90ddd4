#include "server/RateLimiter.hpp"

#include <algorithm>

namespace server {

namespace {
// Past this many keys the full buckets are forgotten: they say nothing a new bucket would not.
constexpr std::size_t kPruneAbove = 10000;
}  // namespace

bool RateLimiter::Allow(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto refill = [&](Bucket& b) {
        if (nowMs > b.at) {
            b.tokens = std::min(
                burst_, b.tokens + static_cast<double>(nowMs - b.at) / static_cast<double>(refillMs_));
            b.at = nowMs;
        }
    };
    if (buckets_.size() > kPruneAbove) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            refill(it->second);
            it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, nowMs});
    if (!fresh) refill(it->second);
    if (it->second.tokens < 1.0) return false;
    it->second.tokens -= 1.0;
    return true;
}

}  // namespace server
