#pragma once
// The words of "Title Screen" and its players' panel: their keys in data/lang/<code>.json (the
// sound switch's are shared, in scenes/Captions.hpp).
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
/// Today's practice: the day's session built from the player's record.
inline constexpr const char* kToday = "path.today";
inline constexpr const char* kSayToday = "path.say.today";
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

}  // namespace scenes::captions
