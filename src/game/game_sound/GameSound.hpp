#pragma once
// The game's sounds and the player's sound switch. The clips are handed over once by the app (read
// from the files made at build time, or synthesised at start); the scenes define them on their audio
// manager under the names below; the game's components call the four moments. Everything goes
// through Zintra::AudioManager. Without a manager, a clip or a free audio item a call plays
// nothing and says nothing, so a game without sound behaves exactly like one with it.
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioItemRecord.hpp"
#include "host/Audio.hpp"

class GameSound {
  public:
    // The names the audio manager knows the clips by.
    static inline const std::string kKeyTap = "Key Tap";
    static inline const std::string kRightAnswer = "Right Answer";
    static inline const std::string kWrongAnswer = "Wrong Answer";
    static inline const std::string kGameOver = "Game Over";

    // The clips' files, written by tools/gen-sounds at build time.
    static inline const std::string kKeyTapFile = "key-tap.wav";
    static inline const std::string kRightAnswerFile = "right-answer.wav";
    static inline const std::string kWrongAnswerFile = "wrong-answer.wav";
    static inline const std::string kGameOverFile = "game-over.wav";

    struct Clips {
        std::shared_ptr<host::AudioClip> keyTap;
        std::shared_ptr<host::AudioClip> rightAnswer;
        std::shared_ptr<host::AudioClip> wrongAnswer;
        std::shared_ptr<host::AudioClip> gameOver;
    };

    /// The four clips made by the synthesiser (GameSoundSynth.hpp), in memory.
    static Clips Synthesised();
    /// The four files from `folder`; a file that cannot be read logs its own error and stays empty
    /// (that moment of the game is then silent).
    static Clips Load(const std::string& folder);

    /// The clips the scenes define on their audio managers; none until the app sets them.
    static void SetClips(Clips clips);
    static const Clips& GetClips();
    /// One audio definition per clip that is present, for a scene's AudioManager::audioItems.
    static std::vector<Zintra::AudioItemRecord> Definitions();

    /// The player's sound switch (on at start). Switching it off stops what is sounding.
    static bool SoundOn() { return soundOn_; }
    static void SetSoundOn(bool on);

    // The moments of the game.
    static void KeyTap() { Play(kKeyTap, GetClips().keyTap); }
    static void RightAnswer() { Play(kRightAnswer, GetClips().rightAnswer); }
    static void WrongAnswer() { Play(kWrongAnswer, GetClips().wrongAnswer); }
    static void GameOver() { Play(kGameOver, GetClips().gameOver); }

  private:
    static void Play(const std::string& name, const std::shared_ptr<host::AudioClip>& clip);
    static inline bool soundOn_ = true;
};
