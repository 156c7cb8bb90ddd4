#include "game_sound/GameSoundSynth.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audio/Synth.hpp"

namespace game_sound {

namespace {

using audio_synth::Frames;
using audio_synth::kTwoPi;
using audio_synth::Pitch;
using audio_synth::ToPcm;

/// A struck note's loudness without its decay: a few milliseconds of attack (no click) and a short
/// release into silence at the note's very end.
double Envelope(double t, double length) {
    if (t < 0 || t >= length) return 0;
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::min(1.0, (length - t) / 0.03);
    return attack * release;
}

// The notes run through their samples with recurrences instead of a sine and three exponentials per
// sample (the page makes these sounds at start, on a phone): a turning phasor gives the sine and
// cosine of the phase, the sines of its multiples follow from them, and each decay is one product per
// sample. Every kResync samples they are computed afresh, so rounding cannot drift.
constexpr std::size_t kResync = 512;

/// Adds a bell-like note (a fundamental with soft, quickly fading overtones, and an exponential
/// decay) into `mix`.
void AddBell(std::vector<double>& mix, double start, double length, double frequency, double gain,
             double decay) {
    const std::size_t first = Frames(start);
    const double step = kTwoPi * frequency / kSynthRate;
    const double turnC = std::cos(step), turnS = std::sin(step);
    const double fall = std::exp(-decay / kSynthRate), fall6 = std::exp(-6.0 / kSynthRate),
                 fall10 = std::exp(-10.0 / kSynthRate);
    double c = 1, s = 0, loud = 1, over2 = 1, over3 = 1;
    for (std::size_t i = 0, n = Frames(length); i < n && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        if (i % kResync == 0) {
            const double phase = step * static_cast<double>(i);
            c = std::cos(phase);
            s = std::sin(phase);
            loud = std::exp(-t * decay);
            over2 = std::exp(-t * 6.0);
            over3 = std::exp(-t * 10.0);
        }
        const double sin2 = 2 * s * c, sin3 = s * (3 - 4 * s * s);
        const double tone = s + 0.35 * over2 * sin2 + 0.12 * over3 * sin3;
        mix[first + i] += gain * Envelope(t, length) * loud * tone;
        const double next = c * turnC - s * turnS;
        s = s * turnC + c * turnS;
        c = next;
        loud *= fall;
        over2 *= fall6;
        over3 *= fall10;
    }
}

/// Adds a round, hollow note (odd harmonics only, like a soft wooden flute) with a slight droop in
/// pitch, which reads as "not quite" without sounding like an alarm.
void AddHollow(std::vector<double>& mix, double start, double length, double frequency, double gain) {
    const std::size_t first = Frames(start);
    const double fall = std::exp(-4.0 / kSynthRate);
    double phase = 0, loud = 1;
    for (std::size_t i = 0, n = Frames(length); i < n && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        if (i % kResync == 0) loud = std::exp(-t * 4.0);
        const double f = frequency * (1.0 - 0.03 * t / length);
        phase += kTwoPi * f / kSynthRate;
        const double s = std::sin(phase), s2 = s * s;
        const double sin3 = s * (3 - 4 * s2), sin5 = s * (5 - 20 * s2 + 16 * s2 * s2);
        const double tone = s + 0.2 * sin3 + 0.05 * sin5;
        mix[first + i] += gain * Envelope(t, length) * loud * tone;
        loud *= fall;
    }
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
