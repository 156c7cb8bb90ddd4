/*
 * Converts seconds, note numbers and whole mixes into sample counts, frequencies and PCM.
 */
#include "audio/Synth.hpp"

#include <algorithm>
#include <cmath>

namespace audio_synth {

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

double Pitch(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<int16_t> ToPcm(const std::vector<double>& mix, double peak) {
    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    // Avoids dividing by zero; peak 0.5 over loudest 2.0 gives 8191.75.
    const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<int16_t> out(mix.size());
    // A peak above 1 clips here rather than overflowing int16_t.
    for (std::size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
    return out;
}

}  // namespace audio_synth
