#pragma once
// What every synthesised sound is made of: mono 16-bit samples at one rate, note pitches, and a mix
// of doubles scaled to its loudness. The game's sounds (game_sound) and the audio demo's
// (tools/gen-sounds) are built on these, so a sound is the same wherever it is made.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio_synth {

inline constexpr int kRate = 22050;
inline constexpr double kTwoPi = 6.283185307179586;

/// The samples that `seconds` last, to the nearest one.
std::size_t Frames(double seconds);

/// The equal-tempered pitch of a MIDI note number, in Hz (69 is A4, 440 Hz).
double Pitch(int midi);

/// The mix as 16-bit samples, scaled so that its loudest sample stands at `peak` (0 to 1) of full
/// scale; a silent mix stays silent.
std::vector<int16_t> ToPcm(const std::vector<double>& mix, double peak);

}  // namespace audio_synth
