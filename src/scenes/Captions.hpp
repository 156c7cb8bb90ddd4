#pragma once
// Every word the game's screens show or read aloud, in one place per screen, so the game can be put
// into another language here. Texts that the game logs or stores are not here: they belong to the
// components and never change. "{name}" marks where a number goes.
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
inline const std::string kManyMistakes = "Keep practising!";
inline const std::string kTimeSeconds = "Time (seconds)";
inline const std::string kTimeMinutes = "Time (min:sec)";
inline const std::string kTimeHours = "Time (h:min:sec)";
inline const std::string kCards = "Cards";
inline const std::string kWrongAnswers = "Wrong answers";
inline const std::string kHardCards = "Cards to practise";
inline const std::string kNoHardCards = "Every card right first time!";
inline const std::string kMoreCards = "and {count} more";
inline const std::string kPlayAgain = "Play Again";
inline const std::string kMainMenu = "Main Menu";

// Read aloud by a screen reader in the browser.
inline const std::string kSayPlus = "plus";
inline const std::string kSayMinus = "minus";
inline const std::string kSayTimes = "times";
/// Before the card after a first miss, and after later ones in turn (so each miss is heard anew).
inline const std::string kSayTryAgain = "Try again.";
inline const std::string kSayNotYet = "Not yet.";
inline const std::string kSayAnswerIs = "The answer is {answer}.";
/// When the summary shows: its title, then this.
inline const std::string kSaySummary = "Cards: {cards}. Wrong answers: {wrong}. Time: {time}.";
inline const std::string kSaySeconds = "{seconds} seconds";

}  // namespace scenes::captions
