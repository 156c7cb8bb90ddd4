// Group commit as the stores use it: what waits while a group is being written goes in the next
// group together, each batch gets its own answer, and a group that fails fails every batch in it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Metrics.hpp"
#include "server/store/GroupCommit.hpp"
#include "server/store/Submissions.hpp"

namespace servertest {
namespace {

using server::Card;
using server::DeviceInfo;
using server::GroupCommit;
using server::PendingUpload;
using server::UploadResult;

// A writer that holds its first group until told to go on, and answers each batch with its card count.
struct GatedWriter {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    bool failNext = false;
    std::vector<std::size_t> groups;

    void Write(const std::vector<PendingUpload*>& group) {
        std::unique_lock lock(m);
        groups.push_back(group.size());
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
        if (failNext) throw std::runtime_error("the commit failed");
        for (auto* p : group) {
            p->result.stored = static_cast<std::int64_t>(p->cards->size());
            p->result.held = p->device->held + p->result.stored;
        }
    }
    void WaitForGroups(std::size_t n) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return groups.size() >= n; });
    }
    void Open() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
};

TEST(GroupCommitTest, BatchesWaitingBehindACommitGoTogetherAndEachGetsItsOwnAnswer) {
    GatedWriter writer;
    std::vector<DeviceInfo> devices(4);
    std::vector<std::vector<Card>> batches(4);
    std::vector<UploadResult> results(4);
    for (std::size_t i = 0; i < 4; ++i) {
        devices[i].held = static_cast<std::int64_t>(10 * i);
        batches[i].resize(i + 1);
    }
    {
        GroupCommit commit([&](const std::vector<PendingUpload*>& g) { writer.Write(g); });
        std::vector<std::thread> threads;
        threads.emplace_back([&] { results[0] = commit.Upload(devices[0], batches[0], 1); });
        writer.WaitForGroups(1);  // the first batch is being written alone
        for (std::size_t i = 1; i < 4; ++i)
            threads.emplace_back([&, i] { results[i] = commit.Upload(devices[i], batches[i], 1); });
        while (commit.Queued() < 3) std::this_thread::yield();
        writer.Open();
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(writer.groups, (std::vector<std::size_t>{1, 3}));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(results[i].stored, static_cast<std::int64_t>(i + 1)) << i;
        EXPECT_EQ(results[i].held, static_cast<std::int64_t>(10 * i + i + 1)) << i;
    }
}

TEST(GroupCommitTest, AGroupThatDoesNotCommitFailsEveryBatchInIt) {
    GatedWriter writer;
    writer.open = true;
    writer.failNext = true;
    GroupCommit commit([&](const std::vector<PendingUpload*>& g) { writer.Write(g); });
    DeviceInfo device;
    std::vector<Card> batch(2);
    EXPECT_THROW(commit.Upload(device, batch, 1), std::runtime_error);
    writer.failNext = false;
    EXPECT_EQ(commit.Upload(device, batch, 1).stored, 2) << "the writer goes on after a failed group";
}

// A card's answers are kept as the JSON array nlohmann would write, which the stores' old rows hold.
TEST(SubmissionsTextTest, IsTheCompactJsonArrayAndReadsBack) {
    const std::vector<std::vector<server::CardSubmission>> cases = {
        {{7, true, 0}},
        {{-12, false, 1500}, {0, false, 2400}, {12, true, 3600000}},
        {{144, true, 2147483647}},
    };
    for (const auto& subs : cases) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& s : subs) a.push_back({s.value, s.right, s.ms});
        const std::string text = server::SubmissionsToText(subs);
        EXPECT_EQ(text, a.dump());
        EXPECT_EQ(server::SubmissionsFromText(text), subs);
    }
}

TEST(LatencyHistogramTest, PercentilesAreWithinABucketOfTheTruth) {
    server::LatencyHistogram h;
    EXPECT_EQ(h.Percentile(0.99), 0);
    for (int ms = 1; ms <= 1000; ++ms) h.Record(ms);
    EXPECT_EQ(h.Count(), 1000u);
    EXPECT_NEAR(h.Percentile(0.50), 501, 501 * 0.05);
    EXPECT_NEAR(h.Percentile(0.99), 991, 991 * 0.05);
    EXPECT_DOUBLE_EQ(h.Percentile(1.0), 1000);
    EXPECT_DOUBLE_EQ(h.MaxMs(), 1000);
    h.Record(0.0001);  // below the first bucket's edge: counted, not lost
    EXPECT_EQ(h.Count(), 1001u);
}

}  // namespace
}  // namespace servertest
