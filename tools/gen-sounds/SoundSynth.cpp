#include "SoundSynth.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audio/Synth.hpp"

namespace gen_sounds {

namespace {

using audio_synth::Frames;
using audio_synth::kTwoPi;
using audio_synth::Pitch;
using audio_synth::ToPcm;

// A note's loudness over its life: a short attack, a decay to a sustain level and a release into
// silence at its very end, so adjacent notes never click.
double Envelope(double t, double length, double attack, double sustain, double release) {
    if (t < 0 || t >= length) return 0;
    double level = 1.0;
    if (t < attack) {
        level = t / attack;
    } else {
        level = sustain + (1.0 - sustain) * std::exp(-(t - attack) * 8.0);
    }
    const double left = length - t;
    if (left < release) level *= left / release;
    return level;
}

// Adds a note (fundamental and two soft overtones) into `mix` starting at `start` seconds.
void AddNote(std::vector<double>& mix, double start, double length, double frequency, double gain,
             double sustain) {
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(length);
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = kTwoPi * frequency * t;
        const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
        mix[first + i] += gain * Envelope(t, length, 0.01, sustain, 0.04) * tone;
    }
}

}  // namespace

std::vector<int16_t> TestBlip() {
    const double length = 0.18;
    std::vector<double> mix(Frames(length), 0.0);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double release = std::min(1.0, (length - t) / 0.02);
        mix[i] = std::sin(kTwoPi * 880.0 * t) * std::exp(-t * 18.0) * std::min(1.0, t / 0.003) * release;
    }
    return ToPcm(mix, 0.8);
}

std::vector<int16_t> TestChirp() {
    std::vector<double> mix(Frames(0.25), 0.0);
    AddNote(mix, 0.0, 0.12, 660.0, 1.0, 0.5);
    AddNote(mix, 0.12, 0.13, 990.0, 1.0, 0.5);
    return ToPcm(mix, 0.8);
}

std::vector<int16_t> SongLoop() {
    constexpr double kBeat = 0.5;  // 120 beats a minute
    // C major: C E G E | F A C A | G B D B | C G E C, one quarter note each.
    constexpr int kMelody[16] = {72, 76, 79, 76, 77, 81, 84, 81, 79, 83, 86, 83, 84, 79, 76, 72};
    constexpr int kBass[4] = {48, 53, 55, 48};
    std::vector<double> mix(Frames(16 * kBeat), 0.0);
    for (int i = 0; i < 16; ++i) AddNote(mix, i * kBeat, kBeat, Pitch(kMelody[i]), 0.6, 0.45);
    for (int bar = 0; bar < 4; ++bar) {
        AddNote(mix, bar * 4 * kBeat, 4 * kBeat, Pitch(kBass[bar]), 0.5, 0.6);
        // A soft fifth above the bass fills the bar.
        AddNote(mix, bar * 4 * kBeat, 4 * kBeat, Pitch(kBass[bar] + 7), 0.2, 0.6);
    }
    return ToPcm(mix, 0.7);
}

}  // namespace gen_sounds
