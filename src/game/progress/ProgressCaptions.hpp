#pragma once
// Every word the Progress screen shows or gives a screen reader, by its key in data/lang (so the
// screen speaks the player's language; the title screen's buttons and the summary's line are with
// those screens' words, beside their builders in menus/), and the few signs and forms that are the same
// in every language. "{name}" marks where a value goes (see Fill). Nothing here is logged or stored.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "language/Texts.hpp"

namespace progress::captions {

/// The text of `key` in the game's language.
inline std::string Word(const char* key) {
    return language::Text(key);
}

// The Progress screen.
inline constexpr const char* kTitle = "progress.title";
inline constexpr const char* kBack = "progress.back";
inline constexpr const char* kFluent = "progress.fluent";
inline constexpr const char* kSlow = "progress.slow";
inline constexpr const char* kLearning = "progress.learning";
inline constexpr const char* kUnseen = "progress.unseen";
/// Under the counts: what the dot on a cell means, and what a tap does.
inline constexpr const char* kLegendNote = "progress.legend_note";
/// Under the magnified cells: back to the whole grid.
inline constexpr const char* kWholeGrid = "progress.whole_grid";
/// The operator tabs and the corner of each grid.
inline const std::string kAddTab = "+";
inline const std::string kSubtractTab = "\xE2\x88\x92";  // minus sign
inline const std::string kMultiplyTab = "\xC3\x97";      // multiplication sign
inline const std::string kDivideTab = "\xC3\xB7";        // division sign
/// A fact as the screen writes it: "7 × 8 = 56".
inline const std::string kFact = "{first} {op} {second} = {answer}";

// A cell, read aloud: "7 × 8: learning, missed lately".
inline const std::string kCellSays = "{first} {op} {second}: {state}";
inline constexpr const char* kSayFluent = "progress.say.fluent";
inline constexpr const char* kSaySlow = "progress.say.slow";
inline constexpr const char* kSayLearning = "progress.say.learning";
inline constexpr const char* kSayLearningMissed = "progress.say.learning_missed";
inline constexpr const char* kSayUnseen = "progress.say.unseen";

// The details of the tapped cell.
inline constexpr const char* kPickACell = "progress.pick_a_cell";
inline const std::string kFactState = "{fact} \xC2\xB7 {state}";
inline constexpr const char* kNotPlayed = "progress.not_played";
/// One meeting: "Today: 54, 52, then 56 in 6.1 s" or "12 Mar: 56 in 2.3 s".
inline constexpr const char* kAnsweredAfterMisses = "progress.answered_after_misses";
inline constexpr const char* kAnsweredFirstTime = "progress.answered_first_time";
inline constexpr const char* kToday = "progress.today";
inline constexpr const char* kYesterday = "progress.yesterday";
inline constexpr const char* kDayMonth = "progress.day_month";
inline constexpr std::array<const char*, 12> kMonths = {
    "progress.month.1", "progress.month.2",  "progress.month.3",  "progress.month.4",
    "progress.month.5", "progress.month.6",  "progress.month.7",  "progress.month.8",
    "progress.month.9", "progress.month.10", "progress.month.11", "progress.month.12"};

// The chart.
inline constexpr const char* kChartTitle = "progress.chart.title";
inline constexpr const char* kChartCards = "progress.chart.cards";
inline constexpr const char* kChartShare = "progress.chart.share";
inline constexpr const char* kChartSummary = "progress.chart.summary";
inline constexpr const char* kChartSummaryOneDay = "progress.chart.summary_one_day";
inline constexpr const char* kChartEmpty = "progress.chart.empty";
inline constexpr const char* kChartEnd = "progress.chart.end";
inline constexpr const char* kHundredPercent = "progress.hundred_percent";

// The path view, for a parent.
inline constexpr const char* kPathView = "progress.path_view";
inline constexpr const char* kPathViewSays = "progress.path_view_says";
/// "{count} facts right the first time they were met" (plural forms .one and .other).
inline constexpr const char* kRightFirstTime = "progress.first_steps.right";
/// "{count} facts on their way to fluent".
inline constexpr const char* kOnTheirWay = "progress.first_steps.on_way";
inline constexpr const char* kFluentChartTitle = "progress.fluent_chart.title";
/// "Fluent facts at the end of each day played: {counts}".
inline constexpr const char* kFluentChartSays = "progress.fluent_chart.says";
/// "Next step: {family}, {count} facts to go".
inline constexpr const char* kEstimateNext = "progress.estimate.next";
/// "At this pace, about {count} more days of play".
inline constexpr const char* kEstimateDays = "progress.estimate.days";
/// Fewer than two days played; days played without a fact more fluent.
inline constexpr const char* kEstimateNoPace = "progress.estimate.no_pace";
inline constexpr const char* kEstimateNoGain = "progress.estimate.no_gain";
inline constexpr const char* kEstimateDone = "progress.estimate.done";
/// A step's fluent facts of all, and what a screen reader says of it (the path screen's words).
inline constexpr const char* kStepCount = "pathscreen.fluent_of";
inline constexpr const char* kStepSays = "pathscreen.step_says";

// No record on this device (it could not be opened): the screen shows the empty grid.
inline constexpr const char* kNoRecord = "progress.no_record";
// The record is there but a read of it failed: the screen shows no grid (an empty one would say
// "never played"), and Practise deals no round.
inline constexpr const char* kUnreadable = "progress.unreadable";

/// The plural form of `key` for `count` in the game's language, with `args` beside "{count}".
inline std::string Plural(const char* key, std::int64_t count, const language::TextArgs& args = {}) {
    return language::PluralText(language::CurrentLanguage(), key, count, args);
}

/// `text` with each "{name}" of `values` replaced by its value.
inline std::string Fill(std::string text,
                        std::initializer_list<std::pair<std::string_view, std::string>> values) {
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + std::string(name) + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace progress::captions
