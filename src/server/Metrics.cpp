/*
 * Sorts durations into geometric buckets and reads percentiles back out of them. Record adds to
 * one bucket and raises the maximum with relaxed atomics; Percentile, MaxMs and Summary read the
 * same counters without stopping the writers, so figures taken while requests run may be a few
 * recordings apart. Metrics hands out the one instance that the process shares.
 */
#include "server/Metrics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace server {

namespace {

constexpr double kGrowth = 1.05;

// Bucket i takes durations above 1.05^(i-1) and up to 1.05^i µs: 100 µs gives ln 100 / ln 1.05 =
// 94.39, rounded up to bucket 95, whose upper edge is about 103 µs.
std::size_t BucketOf(double micros, std::size_t buckets) {
    // The negated test also sends NaN to bucket 0, which the cast below could not convert.
    if (!(micros > 1.0)) return 0;
    auto b = static_cast<std::size_t>(std::ceil(std::log(micros) / std::log(kGrowth)));
    return std::min(b, buckets - 1);
}

}  // namespace

void LatencyHistogram::Record(double ms) {
    const double micros = ms * 1000.0;
    buckets_[BucketOf(micros, kBuckets)].fetch_add(1, std::memory_order_relaxed);
    auto m = static_cast<std::uint64_t>(std::max(0.0, micros));
    auto seen = maxMicros_.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a maximum at
    // least as large.
    while (m > seen && !maxMicros_.compare_exchange_weak(seen, m, std::memory_order_relaxed)) {
    }
}

std::uint64_t LatencyHistogram::Count() const {
    std::uint64_t n = 0;
    for (const auto& b : buckets_) n += b.load(std::memory_order_relaxed);
    return n;
}

double LatencyHistogram::Percentile(double p) const {
    const std::uint64_t n = Count();
    if (n == 0) return 0;
    // The rank of the p-th value (1-based), as a sorted list's v[floor(p * n)] would give it.
    const auto rank = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(p * static_cast<double>(n)) + 1);
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += buckets_[i].load(std::memory_order_relaxed);
        // The bucket's edge can lie above everything recorded, hence the cap at the maximum.
        if (seen >= rank) return std::min(std::pow(kGrowth, static_cast<double>(i)) / 1000.0, MaxMs());
    }
    return MaxMs();
}

double LatencyHistogram::MaxMs() const {
    return static_cast<double>(maxMicros_.load(std::memory_order_relaxed)) / 1000.0;
}

std::string ServerMetrics::Summary() const {
    auto part = [](const char* name, const LatencyHistogram& h) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s %llu p50 %.2f ms p99 %.2f ms max %.2f ms", name,
                      static_cast<unsigned long long>(h.Count()), h.Percentile(0.50), h.Percentile(0.99),
                      h.MaxMs());
        return std::string(buf);
    };
    const auto g = groups.load(), b = groupedBatches.load();
    char tail[96];
    std::snprintf(tail, sizeof tail, "; groups %llu of %.2f batches on average",
                  static_cast<unsigned long long>(g),
                  g ? static_cast<double>(b) / static_cast<double>(g) : 0.0);
    return "server timings: " + part("requests", requestMs) + "; " + part("queued", queueMs) + "; " +
           part("store waits", storeWaitMs) + "; " + part("upload waits", uploadWaitMs) + "; " +
           part("commits", commitMs) + tail;
}

ServerMetrics& Metrics() {
    static ServerMetrics metrics;
    return metrics;
}

}  // namespace server
