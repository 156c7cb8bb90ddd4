#pragma once
// The learning-record benchmarks' shared kit: how they time (milliseconds, percentiles), a child's
// cards as they come, and the SQLite file of 1,000,000 submissions (two profiles: "Child" with
// 1,000,000, "Sibling" with 100,000, in games of 20 cards, a card every few seconds and a game every
// hour from 1970-01-01 on), made once through the store's own RecordCard and kept beside the
// benchmark programs (bench/record-bench/record-bench-1m.db) for later runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "learning/stores/sqlite/SqliteStore.hpp"

namespace bench_record {

using learning::CardRecord;
using learning::Fact;
using Op = FlashCard::OperatorType;

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// The nearest-rank value at `p` (0 to 1) of the measurements; 0 when there are none.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Beside the benchmark program (in the build folder), wherever it is run from.
inline std::filesystem::path Scratch(const char* name) {
    const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "record-bench";
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline void Remove(const std::filesystem::path& p) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(p.string() + suffix);
}

// A child's card: mostly right at once, sometimes after a miss or two; times of a few seconds.
class CardMaker {
  public:
    explicit CardMaker(unsigned seed) : rng_(seed) {}
    CardRecord Next(learning::GameId game, learning::LocalMillis at) {
        CardRecord c;
        c.game = game;
        c.fact = Fact{1 + static_cast<int>(rng_() % 12), static_cast<Op>(rng_() % 3),
                      static_cast<int>(rng_() % 13)};
        c.shownAt = at;
        std::lognormal_distribution<double> seconds(0.8, 0.6);
        const unsigned roll = rng_() % 10;
        const int wrong = roll < 7 ? 0 : roll < 9 ? 1 : 2;
        double t = 0;
        for (int i = 0; i < wrong; ++i) c.submissions.push_back({-1, false, t += seconds(rng_)});
        c.submissions.push_back({7, true, t += seconds(rng_)});
        c.completedSeconds = t + 0.02;
        return c;
    }

  private:
    std::mt19937 rng_;
};

/// The 1,000,000-submission file, opened for play (made first when missing or not the expected
/// record); null with a message on stderr when it cannot be opened.
inline std::unique_ptr<learning::RecordStore> OpenBigRecord(const char* program) {
    const auto path = Scratch("record-bench-1m.db");
    bool fresh = !std::filesystem::exists(path);
    auto opened = learning::OpenSqliteStore(path.string());
    if (!opened.store) {
        std::fprintf(stderr, "%s: %s\n", program, opened.message.c_str());
        return nullptr;
    }
    if (!fresh && opened.store->Profiles().value_or(std::vector<learning::Profile>{}).size() != 2) {
        opened.store.reset();
        Remove(path);
        opened = learning::OpenSqliteStore(path.string());
        fresh = true;
    }
    learning::RecordStore& s = *opened.store;
    const auto start = std::chrono::steady_clock::now();
    if (fresh) {
        const learning::ProfileId child = *s.AddProfile("Child"), sibling = *s.AddProfile("Sibling");
        for (auto [profile, target, seed] :
             {std::tuple{child, 1'000'000, 1u}, std::tuple{sibling, 100'000, 2u}}) {
            CardMaker maker(seed);
            std::int64_t made = 0;
            learning::LocalMillis at = 0;
            while (made < target) {
                const auto game = *s.BeginGame(profile, learning::GameKind::Normal, at);
                for (int k = 0; k < 20 && made < target; ++k) {
                    CardRecord c = maker.Next(game, at += 4000);
                    made += static_cast<std::int64_t>(c.submissions.size());
                    s.RecordCard(c);
                }
                s.EndGame(game, at);
                at += 3'600'000;
            }
        }
        std::fprintf(stderr, "%s: made %s in %.0f s\n", program, path.c_str(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return std::move(opened.store);
}

}  // namespace bench_record
