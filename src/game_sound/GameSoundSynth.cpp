#include "game_sound/GameSoundSynth.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace game_sound {

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSynthRate));
}

double Pitch(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

/// A struck note's loudness: a few milliseconds of attack (no click), an exponential decay, and a
/// short release into silence at the note's very end.
double Strike(double t, double length, double decay) {
    if (t < 0 || t >= length) return 0;
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::min(1.0, (length - t) / 0.03);
    return attack * std::exp(-t * decay) * release;
}

/// Adds a bell-like note (a fundamental with soft, quickly fading overtones) into `mix`.
void AddBell(std::vector<double>& mix, double start, double length, double frequency, double gain,
             double decay) {
    const std::size_t first = Frames(start);
    for (std::size_t i = 0, n = Frames(length); i < n && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        const double phase = kTwoPi * frequency * t;
        const double tone = std::sin(phase) + 0.35 * std::exp(-t * 6.0) * std::sin(2 * phase) +
                            0.12 * std::exp(-t * 10.0) * std::sin(3 * phase);
        mix[first + i] += gain * Strike(t, length, decay) * tone;
    }
}

/// Adds a round, hollow note (odd harmonics only, like a soft wooden flute) with a slight droop in
/// pitch, which reads as "not quite" without sounding like an alarm.
void AddHollow(std::vector<double>& mix, double start, double length, double frequency, double gain) {
    const std::size_t first = Frames(start);
    double phase = 0;
    for (std::size_t i = 0, n = Frames(length); i < n && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        const double f = frequency * (1.0 - 0.03 * t / length);
        phase += kTwoPi * f / kSynthRate;
        const double tone = std::sin(phase) + 0.2 * std::sin(3 * phase) + 0.05 * std::sin(5 * phase);
        mix[first + i] += gain * Strike(t, length, 4.0) * tone;
    }
}

std::vector<int16_t> ToPcm(const std::vector<double>& mix, double peak) {
    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
    return out;
}

}  // namespace

std::vector<int16_t> KeyTapSamples() {
    std::vector<double> mix(Frames(0.05), 0.0);
    AddBell(mix, 0.0, 0.05, 1500.0, 1.0, 90.0);
    return ToPcm(mix, 0.3);
}

std::vector<int16_t> RightAnswerSamples() {
    std::vector<double> mix(Frames(0.45), 0.0);
    const int notes[3] = {84, 88, 91};  // C6, E6, G6
    for (int i = 0; i < 3; ++i) AddBell(mix, 0.07 * i, 0.45 - 0.07 * i, Pitch(notes[i]), 1.0, 9.0);
    return ToPcm(mix, 0.7);
}

std::vector<int16_t> WrongAnswerSamples() {
    std::vector<double> mix(Frames(0.5), 0.0);
    AddHollow(mix, 0.0, 0.2, Pitch(67), 1.0);    // G4
    AddHollow(mix, 0.18, 0.32, Pitch(64), 1.0);  // E4
    return ToPcm(mix, 0.6);
}

std::vector<int16_t> GameOverSamples() {
    std::vector<double> mix(Frames(1.3), 0.0);
    const int rising[3] = {72, 76, 79};  // C5, E5, G5
    for (int i = 0; i < 3; ++i) AddBell(mix, 0.12 * i, 0.3, Pitch(rising[i]), 0.8, 7.0);
    for (int note : {72, 76, 79, 84}) AddBell(mix, 0.36, 0.94, Pitch(note), 0.6, 3.0);  // C major
    return ToPcm(mix, 0.75);
}

}  // namespace game_sound
