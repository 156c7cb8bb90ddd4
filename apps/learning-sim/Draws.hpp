#pragma once
// Random numbers drawn by hand from std::mt19937_64: the engine's output is fixed by the standard,
// but std::*_distribution's is not (each standard library maps the bits its own way), so a run's
// numbers would differ between compilers. Every draw of the simulator goes through this class.
#include <cmath>
#include <cstdint>
#include <random>

namespace sim {

class Draws {
  public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}

    /// Uniform in (0, 1): the top 53 bits, never 0 or 1 (a log of it is always finite).
    double Uniform() { return (static_cast<double>(engine_() >> 11) + 0.5) * 0x1.0p-53; }
    /// Uniform in [low, high).
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    /// Uniform in 0 .. bound-1, without the modulo's bias (rejects the incomplete top range).
    std::int32_t Below(std::int32_t bound) {
        if (bound <= 1) return 0;
        const std::uint64_t b = static_cast<std::uint64_t>(bound);
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % b;
        std::uint64_t x;
        do x = engine_();
        while (x >= limit);
        return static_cast<std::int32_t>(x % b);
    }
    bool Chance(double p) { return Uniform() < p; }
    /// Standard normal, Box-Muller (one of the pair is dropped, so a draw costs two uniforms).
    double Normal() {
        return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(6.283185307179586 * Uniform());
    }
    double Normal(double mean, double sd) { return mean + sd * Normal(); }
    /// Logistic with location 0 and scale `s`, by its inverse distribution function.
    double Logistic(double s) {
        const double u = Uniform();
        return s * std::log(u / (1.0 - u));
    }
    /// A seed for an independent stream (a learner's, a scheduler's deck).
    std::uint64_t Fork() { return engine_(); }

  private:
    std::mt19937_64 engine_;
};

/// The seed of stream `stream` of a run: the same run seed and stream give the same numbers, and
/// neighbouring streams are unrelated (splitmix64's finaliser).
inline std::uint64_t StreamSeed(std::uint64_t runSeed, std::uint64_t stream) {
    std::uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * (stream + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace sim
