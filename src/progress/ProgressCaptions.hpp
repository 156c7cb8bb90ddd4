#pragma once
// Every word the Progress screen shows or gives a screen reader, in one place, so the screen can be
// put into another language here (the title screen's buttons and the summary's line are with the
// other screens' words, in scenes/Captions.hpp). "{name}" marks where a value goes (see Fill).
// Nothing here is logged or stored.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace progress::captions {

// The Progress screen.
inline const std::string kTitle = "Progress";
inline const std::string kBack = "Back";
inline const std::string kFluent = "Fluent";
inline const std::string kSlow = "Slow";
inline const std::string kLearning = "Learning";
inline const std::string kUnseen = "Not played";
/// Under the counts: what the dot on a cell means, and what a tap does.
inline const std::string kLegendNote = "missed in one of its last 3 tries";
/// The operator tabs and the corner of each grid.
inline const std::string kAddTab = "+";
inline const std::string kSubtractTab = "\xE2\x88\x92";  // minus sign
inline const std::string kMultiplyTab = "\xC3\x97";      // multiplication sign
/// A fact as the screen writes it: "7 × 8 = 56".
inline const std::string kFact = "{first} {op} {second} = {answer}";

// A cell, read aloud: "7 × 8: learning, missed lately".
inline const std::string kCellSays = "{first} {op} {second}: {state}";
inline const std::string kSayFluent = "fluent";
inline const std::string kSaySlow = "slow";
inline const std::string kSayLearning = "learning";
inline const std::string kSayLearningMissed = "learning, missed lately";
inline const std::string kSayUnseen = "not played yet";

// The details of the tapped cell.
inline const std::string kPickACell = "Tap a card to see its last answers.";
inline const std::string kFactState = "{fact} \xC2\xB7 {state}";
inline const std::string kNotPlayed = "Not played yet.";
/// One meeting: "Today: 54, 52, then 56 in 6.1 s" or "12 Mar: 56 in 2.3 s".
inline const std::string kAnsweredAfterMisses = "{date}: {wrong}, then {right} in {seconds} s";
inline const std::string kAnsweredFirstTime = "{date}: {right} in {seconds} s";
inline const std::string kToday = "Today";
inline const std::string kYesterday = "Yesterday";
inline const std::string kDayMonth = "{day} {month}";
inline const std::array<std::string, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The chart.
inline const std::string kChartTitle = "Last 30 days";
inline const std::string kChartCards = "cards a day";
inline const std::string kChartShare = "right first time";
inline const std::string kChartSummary = "{cards} cards on {days} days, {percent}% right first time";
inline const std::string kChartSummaryOneDay = "{cards} cards on 1 day, {percent}% right first time";
inline const std::string kChartEmpty = "No cards in the last 30 days yet.";
inline const std::string kChartEnd = "Today";
inline const std::string kHundredPercent = "100%";

// No record on this device (it could not be opened): the screen shows the empty grid.
inline const std::string kNoRecord = "Nothing is recorded on this device.";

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
