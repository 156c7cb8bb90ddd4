#pragma once
// Where a request's time goes inside the server, apart from the client's and the machine's: how long
// each request took from its last byte read to its reply written, and how long it waited for the store
// before its work began. Recorded lock-free (a request never waits on the figures) in buckets 5 % wide,
// so a percentile is good to within that.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace server {

class LatencyHistogram {
  public:
    void Record(double ms);
    std::uint64_t Count() const;
    /// The upper edge of the bucket holding the p-th fraction of what was recorded; 0 when empty.
    double Percentile(double p) const;
    double MaxMs() const;

  private:
    // 1 µs to about 17 minutes at 5 % per bucket.
    static constexpr std::size_t kBuckets = 430;
    std::array<std::atomic<std::uint64_t>, kBuckets> buckets_{};
    std::atomic<std::uint64_t> maxMicros_{0};
};

struct ServerMetrics {
    /// A request's own time: its last byte read to its reply's last byte written.
    LatencyHistogram requestMs;
    /// From its last byte read to a handler thread taking it up.
    LatencyHistogram queueMs;
    /// From a store operation being asked for to its work starting: a read connection's lock or a
    /// pooled connection.
    LatencyHistogram storeWaitMs;
    /// From a batch handed to the store's writer to the writer taking it up in a group.
    LatencyHistogram uploadWaitMs;
    /// One group of batches written and committed, as the writer sees it.
    LatencyHistogram commitMs;
    /// Batches per committed group.
    std::atomic<std::uint64_t> groups{0};
    std::atomic<std::uint64_t> groupedBatches{0};

    /// One line: "server timings: requests N p50 … ms p99 … ms max … ms; …" for the log at exit.
    std::string Summary() const;
};

/// The process's figures (one server a process).
ServerMetrics& Metrics();

}  // namespace server
