#pragma once
// The key (data/lang/<code>.json) of every word the game's screens show, in one place per screen, so
// each screen shows its words in the game's language (what is said aloud or to a screen reader about
// a card comes from language/Sentences.hpp). Texts that the game logs or stores are not here: they
// belong to the components and never change, and neither do the object names the replay tool and
// the tests click.
namespace scenes::captions {

// "Title Screen".
inline constexpr const char* kTitle = "title.name";
inline constexpr const char* kNumbers = "title.numbers";
inline constexpr const char* kOperators = "title.operators";
inline constexpr const char* kNegativeAnswers = "title.negative_answers";
inline constexpr const char* kCardsInThisGame = "title.card_count";
inline constexpr const char* kPlay = "title.play";
inline constexpr const char* kQuickPlay = "title.quick_play";
/// What is missing while Play cannot be pressed.
inline constexpr const char* kPickNumber = "title.pick_number";
inline constexpr const char* kPickOperator = "title.pick_operator";
inline constexpr const char* kPickBoth = "title.pick_number_and_operator";
inline constexpr const char* kSameAsLastTime = "title.same_as_last_time";
inline constexpr const char* kReadAloud = "title.read_aloud";
inline constexpr const char* kNoVoice = "title.no_voice";
/// A screen reader's names of the language button ("{language}") and the player chip ("{name}").
inline constexpr const char* kLanguageButton = "title.language_button";
inline constexpr const char* kPlayerButton = "title.player_button";
/// The way into the learning record: a round of the cards still to learn, and the Progress screen
/// (whose own words are in progress/ProgressCaptions.hpp).
inline constexpr const char* kPractise = "title.practise";
inline constexpr const char* kProgress = "title.progress";
/// Said instead of starting a practice round that would have no cards.
inline constexpr const char* kNothingPlayed = "title.nothing_played";
inline constexpr const char* kNothingToPractise = "title.nothing_to_practise";
/// The sound switch, on the title and game screens.
inline constexpr const char* kSoundOn = "sound.on";
inline constexpr const char* kSoundOff = "sound.off";
/// Beside the read-aloud switch while the device is still finding out which voices it has.
inline constexpr const char* kCheckingVoices = "title.checking_voices";
/// What a first tap says while reading aloud is on: what a button does, then what to do next; a
/// switch's new state ("{name}, on").
inline constexpr const char* kSayTapAgain = "say.tap_again";
inline constexpr const char* kSaySwitchOn = "say.switch_on";
inline constexpr const char* kSaySwitchOff = "say.switch_off";
inline constexpr const char* kSayPlay = "say.title.play";
inline constexpr const char* kSayQuickPlay = "say.title.quick_play";
inline constexpr const char* kSayPractise = "say.title.practise";
inline constexpr const char* kSayProgress = "say.title.progress";
inline constexpr const char* kSaySameAsLastTime = "say.title.same_as_last_time";
inline constexpr const char* kSayDeletePlayer = "say.profiles.delete";

// "Title Screen": the players' panel.
inline constexpr const char* kPlayersTitle = "profiles.title";
inline constexpr const char* kAddPlayer = "profiles.add";
inline constexpr const char* kRenamePlayer = "profiles.rename";
inline constexpr const char* kDeletePlayer = "profiles.delete";
inline constexpr const char* kDownloadAnswers = "profiles.download";
/// The downloaded file's name, without ".csv" ("{name}").
inline constexpr const char* kAnswersFileName = "profiles.file_name";
inline constexpr const char* kDone = "profiles.done";
inline constexpr const char* kPreviousPlayers = "profiles.previous";
inline constexpr const char* kMorePlayers = "profiles.next";
inline constexpr const char* kNewPlayer = "profiles.new_player";
inline constexpr const char* kRenameTitle = "profiles.rename_player";
inline constexpr const char* kNameField = "profiles.name";
inline constexpr const char* kNameOk = "profiles.ok";
inline constexpr const char* kNameCancel = "profiles.cancel";
inline constexpr const char* kDeleteQuestion = "profiles.delete_question";
inline constexpr const char* kDeleteYes = "profiles.delete_yes";
inline constexpr const char* kDeleteNo = "profiles.keep";
inline constexpr const char* kNameEmpty = "profiles.problem.empty";
inline constexpr const char* kNameTooLong = "profiles.problem.too_long";
inline constexpr const char* kNameNotText = "profiles.problem.not_text";
inline constexpr const char* kNameTaken = "profiles.problem.taken";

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

// "Main": the summary panel.
inline constexpr const char* kPerfect = "summary.level.no_mistakes";
inline constexpr const char* kFewMistakes = "summary.level.few_mistakes";
inline constexpr const char* kManyMistakes = "summary.level.many_mistakes";
inline constexpr const char* kTimeSeconds = "summary.time_seconds";
inline constexpr const char* kTimeMinutes = "summary.time_minutes";
inline constexpr const char* kTimeHours = "summary.time_hours";
inline constexpr const char* kCards = "summary.cards";
inline constexpr const char* kWrongAnswers = "summary.wrong_answers";
inline constexpr const char* kHardCards = "summary.tricky_cards";
inline constexpr const char* kNoHardCards = "summary.no_tricky_cards";
/// "{count}": the cards not listed.
inline constexpr const char* kMoreCards = "summary.more_cards";
/// Facts that the game just played made fluent (the Progress screen's word for quick and right),
/// "{count}".
inline constexpr const char* kNewlyFluent = "summary.newly_fluent";
inline constexpr const char* kPlayAgain = "summary.play_again";
inline constexpr const char* kMainMenu = "summary.main_menu";

}  // namespace scenes::captions
