#pragma once
// Every word the game's screens show, in one place per screen, so the screens can be put into another
// language here (what is said aloud or to a screen reader comes from language/Sentences.hpp, in the
// game's language). Texts that the game logs or stores are not here: they belong to the components
// and never change. "{name}" marks where a number goes.
#include <string>

namespace scenes::captions {

// "Title Screen".
inline const std::string kTitle = "Flash Cards";
inline const std::string kNumbers = "Numbers";
inline const std::string kOperators = "Operators";
inline const std::string kNegativeAnswers = "Negative answers";
inline const std::string kCardsInThisGame = "Cards in this game";
inline const std::string kPlay = "Play";
inline const std::string kQuickPlay = "Quick Play";
/// What is missing while Play cannot be pressed.
inline const std::string kPickNumber = "Pick a number";
inline const std::string kPickOperator = "Pick an operator";
inline const std::string kPickBoth = "Pick a number and an operator";
/// The way into the learning record: a round of the cards still to learn, and the Progress screen
/// (whose own words are in progress/ProgressCaptions.hpp).
inline const std::string kPractise = "Practise";
inline const std::string kProgress = "Progress";
/// Said instead of starting a practice round that would have no cards.
inline const std::string kNothingPlayed = "Play a game first: then Practise deals the cards you need.";
inline const std::string kNothingToPractise = "Nothing to practise today: every card you played is fluent!";
/// The sound switch, on the title and game screens.
inline const std::string kSoundOn = "Sound on";
inline const std::string kSoundOff = "Sound off";

// "Main": the top bar and the pad.
inline const std::string kQuit = "Quit";
inline const std::string kSmall = "Small";
inline const std::string kClear = "C";
inline const std::string kSign = "+/-";
inline const std::string kDelete = "Del";
inline const std::string kSubmit = "OK";
// The card shown again after a wrong answer.
inline const std::string kTryAgain = "Try again!";
inline const std::string kAnswerIs = "The answer is {answer}";

// "Main": the summary panel.
inline const std::string kPerfect = "Perfect!";
inline const std::string kFewMistakes = "Well done!";
inline const std::string kManyMistakes = "Keep going!";
inline const std::string kTimeSeconds = "Time (seconds)";
inline const std::string kTimeMinutes = "Time (min:sec)";
inline const std::string kTimeHours = "Time (h:min:sec)";
inline const std::string kCards = "Cards";
inline const std::string kWrongAnswers = "Wrong answers";
inline const std::string kHardCards = "Tricky cards";
inline const std::string kNoHardCards = "Every card right first time!";
inline const std::string kMoreCards = "and {count} more";
/// Facts that the game just played made fluent (the Progress screen's word for quick and right).
inline const std::string kNewlyFluent = "Newly fluent facts: {count}";
inline const std::string kPlayAgain = "Play Again";
inline const std::string kMainMenu = "Main Menu";

}  // namespace scenes::captions
