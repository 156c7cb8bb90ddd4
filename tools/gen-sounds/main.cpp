// Writes the audio demo's and the game's WAV files into the folder named by its one argument (made
// when missing).
// Run by the build; exits non-zero with one line on stderr when a file cannot be written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "AudioDemoScene.hpp"
#include "SoundSynth.hpp"
#include "game_sound/GameSound.hpp"
#include "game_sound/GameSoundSynth.hpp"
#include "host/Audio.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen-sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "gen-sounds: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    const struct {
        const std::string& file;
        std::vector<int16_t> samples;
        int rate;
    } sounds[] = {
        {audio_demo::kTestBlipFile, gen_sounds::TestBlip(), gen_sounds::kRate},
        {audio_demo::kTestChirpFile, gen_sounds::TestChirp(), gen_sounds::kRate},
        {audio_demo::kSongFile, gen_sounds::SongLoop(), gen_sounds::kRate},
        {GameSound::kKeyTapFile, game_sound::KeyTapSamples(), game_sound::kSynthRate},
        {GameSound::kRightAnswerFile, game_sound::RightAnswerSamples(), game_sound::kSynthRate},
        {GameSound::kWrongAnswerFile, game_sound::WrongAnswerSamples(), game_sound::kSynthRate},
        {GameSound::kGameOverFile, game_sound::GameOverSamples(), game_sound::kSynthRate},
    };
    for (const auto& sound : sounds) {
        const std::string path = (folder / sound.file).string();
        // WriteWav logs the reason itself.
        if (!host::WriteWav(path, sound.samples, 1, sound.rate)) {
            std::fprintf(stderr, "gen-sounds: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
