#pragma once
// The audio demo scene: an audio manager whose lists define "Test" (a short sound in two variants)
// and "Song" (a longer loop), the panel, its count and slot labels and a legend of the keys. The
// panel is the library's; the scene is the demo app's, and its tests load the very scene it shows.
#include <memory>
#include <string>

#include "host/Audio.hpp"
#include "host/Scene.hpp"

namespace audio_demo {

inline const std::string kSceneName = "Audio Demo";

// The sounds' files, written by the gen-sounds tool at build time.
inline const std::string kTestBlipFile = "test-blip.wav";
inline const std::string kTestChirpFile = "test-chirp.wav";
inline const std::string kSongFile = "song-loop.wav";

/// The volume of the "Test" chirp variant, which plays at its own volume whatever is asked.
inline constexpr float kChirpVolume = 0.5f;

struct Sounds {
    std::shared_ptr<host::AudioClip> testBlip;
    std::shared_ptr<host::AudioClip> testChirp;
    std::shared_ptr<host::AudioClip> song;
};

/// Reads the three files from `folder`. A file that cannot be read logs its own error and stays
/// empty; the definition then has fewer clips (none: its plays fail with a warning).
Sounds LoadSounds(const std::string& folder);

/// Fills `scene` with the demo: "Audio Manager" (template "Audio Item"), "Demo", the labels
/// "Audio Source Info", "Music Source Info", "Volume Test Info", "Text - Audio (1..5)",
/// "Text - Music (1..5)" and the legend.
void BuildAudioDemo(host::Scene& scene, const Sounds& sounds);

/// Registers the demo under kSceneName with these sounds.
void RegisterAudioDemo(Sounds sounds);

}  // namespace audio_demo
