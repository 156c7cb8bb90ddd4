#pragma once
// Token buckets per key (a peer address, a login name): `burst` attempts at once, refilled at one per
// `refillMs`. Keys live only in memory and are never logged.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    RateLimiter(double burst, std::int64_t refillMs) : burst_(burst), refillMs_(refillMs) {}
    /// Takes one attempt for `key` at `nowMs`; false when its bucket is empty.
    bool Allow(const std::string& key, std::int64_t nowMs);

  private:
    struct Bucket {
        double tokens;
        std::int64_t at;
    };
    double burst_;
    std::int64_t refillMs_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
