/*
 * Creates and replaces the shared random generator and draws numbers from it, logging each
 * creation with the game time in front. Both draws go through Init, which leaves an existing
 * generator alone, so a seed set beforehand governs them and a later one starts a new sequence.
 */
#include "utilities/Utils.hpp"

#include <string>

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "utilities/ExtensionMethods.hpp"

namespace Zintra {

std::unique_ptr<host::RandomGenerator> Utils::random;

namespace {
std::string ZintraPrefix() {
    return "[" + ExtensionMethods::TimeText(host::Clock::Time()) + "][Zintra] ";
}
}  // namespace

void Utils::Init() {
    if (random) return;
    host::Log::Info(ZintraPrefix() + "Initializing new Random generator...");
    random = std::make_unique<host::RandomGenerator>();
}

void Utils::RandomSeed(int32_t seed) {
    host::Log::Info(ZintraPrefix() + "Initializing new Random generator with seed " + std::to_string(seed) +
                    "...");
    random = std::make_unique<host::RandomGenerator>(seed);
}

int32_t Utils::Random(int32_t min, int32_t max) {
    Init();
    if (min > max) {
        throw std::out_of_range("Random: min (" + std::to_string(min) + ") is greater than max (" +
                                std::to_string(max) + ")");
    }
    return random->Next(min, max);
}

float Utils::Random(float min, float max) {
    Init();
    const float d = static_cast<float>(random->NextDouble());
    const float a = min + (max - min) * d;
    // Rounding in single precision can carry the result just past a bound, so it is pulled back.
    if (a < min) return min;
    if (a > max) return max;
    return a;
}

}  // namespace Zintra
