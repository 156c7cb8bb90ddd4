#pragma once
// The audio demo's sounds, synthesised from the shared pieces (audio/Synth.hpp): short "Test"
// variants and a seamless "Song" loop, as mono 16-bit samples. Every sound starts and ends at
// silence, so nothing clicks at its edges or its loop.
#include <cstdint>
#include <vector>

#include "audio/Synth.hpp"

namespace gen_sounds {

inline constexpr int kRate = audio_synth::kRate;

/// 0.18 s: a bright 880 Hz ping with a quick decay.
std::vector<int16_t> TestBlip();
/// 0.25 s: a rising two-note chirp (660 Hz, then 990 Hz).
std::vector<int16_t> TestChirp();
/// 8 s: four bars at 120 beats a minute, a melody of quarter notes over a bass note per bar.
std::vector<int16_t> SongLoop();

}  // namespace gen_sounds
