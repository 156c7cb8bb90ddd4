/*
 * Draws integers and fractions from a Mersenne Twister, either per generator object or through one
 * shared generator, which is built on first use. Reseeding replaces the shared generator's whole
 * state, so a run can be repeated.
 */
#include "host/Random.hpp"

#include "host/Clock.hpp"

namespace host {

RandomGenerator::RandomGenerator() : engine_(Clock::TickCount()) {}
RandomGenerator::RandomGenerator(int32_t seed) : engine_(static_cast<uint32_t>(seed)) {}

int32_t RandomGenerator::Next(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Span in 64 bits: max - min may not fit in 32.
    const int64_t span = static_cast<int64_t>(maxExclusive) - minInclusive;
    std::uniform_int_distribution<int64_t> dist(0, span - 1);
    return static_cast<int32_t>(minInclusive + dist(engine_));
}

int32_t RandomGenerator::Next(int32_t maxExclusive) {
    return Next(0, maxExclusive);
}

double RandomGenerator::NextDouble() {
    // 53 random bits over 2^53: always strictly below 1.
    const uint64_t hi = engine_() >> 5;  // 27 bits
    const uint64_t lo = engine_() >> 6;  // 26 bits
    // The 27 high and 26 low bits join into an integer of at most 2^53 - 1, which a double holds
    // exactly, so nothing rounds up to 1.
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

namespace {
RandomGenerator& Shared() {
    static RandomGenerator shared;
    return shared;
}
}  // namespace

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    return Shared().Next(minInclusive, maxExclusive);
}
void Random::Seed(int32_t seed) {
    Shared() = RandomGenerator(seed);
}

}  // namespace host
