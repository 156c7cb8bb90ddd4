#pragma once
// The key (data/lang/<code>.json) of every word a screen shows sits beside the screen's builder, so
// each screen shows its words in the game's language (what is said aloud or to a screen reader about
// a card comes from language/Sentences.hpp). Texts that the game logs or stores are not there: they
// belong to the components and never change, and neither do the object names the replay tool and
// the tests click. Here are the words more than one screen shows.
namespace scenes::captions {

/// The sound switch, on the title and game screens.
inline constexpr const char* kSoundOn = "sound.on";
inline constexpr const char* kSoundOff = "sound.off";

}  // namespace scenes::captions
