/*
 * Holds one set of four sound clips, synthesised or loaded from WAV files, and plays them through
 * the audio manager. SetClips stores the set, Definitions turns it into the manager's records, and
 * Play then asks for a sound by name. The records keep the clips they were built from, so a set
 * stored later does not reach them: call SetClips before Definitions.
 */
#include "game_sound/GameSound.hpp"

#include <utility>

#include "audio/AudioManager.hpp"
#include "game_sound/GameSoundSynth.hpp"

namespace {
// Built on the first call, so it does not depend on the order in which other files' statics are
// initialised.
GameSound::Clips& Stored() {
    static GameSound::Clips clips;
    return clips;
}

std::shared_ptr<host::AudioClip> Made(const char* name, std::vector<int16_t> samples) {
    return host::AudioClip::FromSamples(name, std::move(samples), 1, game_sound::kSynthRate);
}
}  // namespace

GameSound::Clips GameSound::Synthesised() {
    return {Made("key-tap", game_sound::KeyTapSamples()),
            Made("right-answer", game_sound::RightAnswerSamples()),
            Made("wrong-answer", game_sound::WrongAnswerSamples()),
            Made("game-over", game_sound::GameOverSamples())};
}

GameSound::Clips GameSound::Load(const std::string& folder) {
    // "snd" becomes "snd/", while "snd/" and an empty folder stay as they are.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    return {host::AudioClip::LoadWav(base + kKeyTapFile), host::AudioClip::LoadWav(base + kRightAnswerFile),
            host::AudioClip::LoadWav(base + kWrongAnswerFile),
            host::AudioClip::LoadWav(base + kGameOverFile)};
}

void GameSound::SetClips(Clips clips) {
    Stored() = std::move(clips);
}

const GameSound::Clips& GameSound::GetClips() {
    return Stored();
}

std::vector<Zintra::AudioItemRecord> GameSound::Definitions() {
    const Clips& c = GetClips();
    // Its references point into the stored set and must not outlive this call.
    struct Definition {
        const std::string& name;
        const std::shared_ptr<host::AudioClip>& clip;
        float volume;
    };
    // Taps are many and small: quieter than the moments that matter.
    const Definition all[] = {{kKeyTap, c.keyTap, 0.6f},
                              {kRightAnswer, c.rightAnswer, 1.0f},
                              {kWrongAnswer, c.wrongAnswer, 1.0f},
                              {kGameOver, c.gameOver, 1.0f}};
    std::vector<Zintra::AudioItemRecord> out;
    for (const Definition& d : all) {
        // A null clip gets no record; Play turns the same null away before asking for its name.
        if (!d.clip) continue;
        auto entry = std::make_shared<Zintra::AudioItemRecord::AudClip>();
        entry->clip = d.clip;
        out.emplace_back(d.name, d.volume, false, Zintra::AudioItemRecord::ClipList{entry});
    }
    return out;
}

void GameSound::SetSoundOn(bool on) {
    // Only the change from on to off stops audio, and it stops everything the manager plays.
    if (soundOn_ && !on) Zintra::AudioManager::StopAllAudio();
    soundOn_ = on;
}

void GameSound::Play(const std::string& name, const std::shared_ptr<host::AudioClip>& clip) {
    // A busy pool (very fast typing) drops a tap rather than logging a warning for it.
    if (!soundOn_ || !clip || Zintra::AudioManager::UnallocatedAudioItems() <= 0) return;
    Zintra::AudioManager::PlayAudio(name);
}
