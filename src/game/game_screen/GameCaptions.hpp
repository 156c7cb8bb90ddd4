#pragma once
// The words of "Main" while a game runs (the top bar, the pad, the card shown again): their keys in
// data/lang/<code>.json.
namespace scenes::captions {

// "Main": the top bar and the pad.
inline constexpr const char* kQuit = "game.quit";
inline constexpr const char* kSmall = "game.small";
inline constexpr const char* kClear = "game.clear";
inline constexpr const char* kSign = "game.plus_minus";
inline constexpr const char* kDelete = "game.delete";
inline constexpr const char* kSubmit = "game.submit";
/// A screen reader's names of the pad's keys that are not digits.
inline constexpr const char* kClearKeyName = "game.key.clear";
inline constexpr const char* kSignKeyName = "game.key.minus";
inline constexpr const char* kDeleteKeyName = "game.key.delete";
inline constexpr const char* kSubmitKeyName = "game.key.submit";
// The card shown again after a wrong answer ("{answer}").
inline constexpr const char* kTryAgain = "card.try_again";
inline constexpr const char* kAnswerIs = "card.hint";

}  // namespace scenes::captions
