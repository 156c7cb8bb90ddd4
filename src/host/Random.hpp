#pragma once
// Random numbers of the host: a seedable generator with half-open integer ranges and a sample in
// [0, 1), and the host's shared integer range used by components (lower bound included, upper
// bound excluded).
#include <cstdint>
#include <optional>
#include <random>

namespace host {

class RandomGenerator {
  public:
    /// Seeded from the clock's millisecond tick count.
    RandomGenerator();
    explicit RandomGenerator(int32_t seed);

    /// Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty
    /// (max <= min).
    int32_t Next(int32_t minInclusive, int32_t maxExclusive);
    /// Uniform in [0, maxExclusive); 0 when maxExclusive <= 0.
    int32_t Next(int32_t maxExclusive);
    /// Uniform in [0, 1).
    double NextDouble();

  private:
    std::mt19937 engine_;
};

class Random {
  public:
    /// The host's shared integer range: uniform in [minInclusive, maxExclusive), or minInclusive
    /// when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// Reseeds the shared generator (tests and the replay tool use this for repeatable runs).
    static void Seed(int32_t seed);
};

}  // namespace host
