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
inline constexpr const char* kPath = "pathscreen.title_button";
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
inline constexpr const char* kSayPath = "pathscreen.say_title_button";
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

// The current player's path settings ("{name}", "{minutes}", "{seconds}").
inline constexpr const char* kSettings = "settings.open";
inline constexpr const char* kSaySettings = "settings.say_open";
inline constexpr const char* kSettingsTitle = "settings.title";
inline constexpr const char* kSessionMinutes = "settings.minutes_caption";
inline constexpr const char* kMinutesChoice = "settings.minutes";
inline constexpr const char* kSayMinutesChoice = "settings.say_minutes";
inline constexpr const char* kFluencyTime = "settings.fluency_caption";
inline constexpr const char* kSecondsChoice = "settings.seconds";
inline constexpr const char* kSaySecondsChoice = "settings.say_seconds";
inline constexpr const char* kUpToTwelve = "settings.up_to_twelve";
inline constexpr const char* kWarmUpAgain = "settings.warm_up_again";

// Joining a class, and the title screen's line about it.
inline constexpr const char* kJoinClass = "sync.join";
inline constexpr const char* kJoinAddress = "sync.address";
inline constexpr const char* kJoinCode = "sync.code";
inline constexpr const char* kJoinFingerprint = "sync.fingerprint";
inline constexpr const char* kJoining = "sync.joining";
inline constexpr const char* kJoinBadAddress = "sync.error.address";
inline constexpr const char* kJoinUnknownCode = "sync.error.code";
inline constexpr const char* kJoinUnreachable = "sync.error.unreachable";
inline constexpr const char* kJoinWait = "sync.error.wait";
inline constexpr const char* kJoinAlready = "sync.error.joined";
inline constexpr const char* kJoinFailed = "sync.error.failed";
inline constexpr const char* kSyncSynced = "sync.status.synced";
inline constexpr const char* kSyncSyncing = "sync.status.syncing";
inline constexpr const char* kSyncWaiting = "sync.status.waiting";
inline constexpr const char* kSyncOffline = "sync.status.offline";
inline constexpr const char* kSyncLeft = "sync.status.left";
inline constexpr const char* kSyncRefused = "sync.status.refused";
}  // namespace scenes::captions
