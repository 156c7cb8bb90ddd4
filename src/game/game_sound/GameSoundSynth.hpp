#pragma once
// The game's four sounds, synthesised as mono 16-bit samples from the shared pieces
// (audio/Synth.hpp): a soft key tap, a bright rising chime for a right answer, a gentle falling
// "uh-oh" for a wrong one and a short fanfare at the end of a game. The desktop build writes them as
// WAV files at build time (tools/gen-sounds); the browser build makes them at start with this same
// code, so the page does not download them.
#include <cstdint>
#include <vector>

#include "audio/Synth.hpp"

namespace game_sound {

inline constexpr int kSynthRate = audio_synth::kRate;

/// 0.05 s: a short, quiet tick.
std::vector<int16_t> KeyTapSamples();
/// 0.45 s: three rising bell notes (C6, E6, G6).
std::vector<int16_t> RightAnswerSamples();
/// 0.5 s: two soft falling notes (G4, then E4), round rather than harsh.
std::vector<int16_t> WrongAnswerSamples();
/// 1.3 s: a rising arpeggio (C5, E5, G5) that lands on a held C major chord.
std::vector<int16_t> GameOverSamples();

}  // namespace game_sound
