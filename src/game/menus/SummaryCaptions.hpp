#pragma once
// The words of the summary panel that "Main" shows when a game ends: their keys in
// data/lang/<code>.json.
namespace scenes::captions {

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
/// After Today's practice, the day's lines, each "{count}".
inline constexpr const char* kDayLearnt = "path.summary.learnt";
inline constexpr const char* kDayFluent = "path.summary.fluent";
inline constexpr const char* kDayMinutes = "path.summary.minutes";
inline constexpr const char* kDayDays = "path.summary.days";
inline constexpr const char* kMainMenu = "summary.main_menu";

}  // namespace scenes::captions
