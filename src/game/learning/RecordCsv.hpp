#pragma once
// The record of one profile as CSV (RFC 4180: comma-separated, CRLF line ends, a field quoted when it
// holds a comma, a quote or a line break, its quotes doubled), one row per submission. The desktop
// exporter and the browser's download both call ProfileCsv, so the two files are alike.
//
// Columns: date and time, profile, first number, operator ("+", "-" or "x"), second number, typed
// value, "right" or "wrong", seconds since the card appeared, game id, game kind ("normal",
// "quick play", "practice"), then the caller's own column of the fact where it gives one (the game's
// exports add the fact's family; the record itself knows no families).
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "learning/RecordStore.hpp"

namespace learning {

/// One field, quoted where needed.
std::string CsvField(std::string_view text);
/// A text field that a spreadsheet must not take for a formula: a leading "=", "+", "-", "@", tab or
/// carriage return gets an apostrophe before it; then CsvField.
std::string CsvTextField(std::string_view text);
/// A column after the record's own: its header and its text for each row's fact (both written as text
/// fields, so quoted and defused like a profile's name).
struct FactColumn {
    std::string header;
    std::function<std::string(const Fact&)> text;
};

/// The header line, CRLF included.
std::string CsvHeader(const std::optional<FactColumn>& extra = std::nullopt);
/// One submission's line, CRLF included.
std::string CsvRow(const SubmissionRow& row, std::string_view profileName,
                   const std::optional<FactColumn>& extra = std::nullopt);
/// Writes the header and every submission of the profile; returns the number of rows written. An
/// unknown profile gives the header alone. None when the record could not be read: what was written
/// to `out` by then is only a part of the CSV and must not be kept as it.
Read<std::size_t> WriteProfileCsv(RecordStore& store, ProfileId profile, std::ostream& out,
                                  const std::optional<FactColumn>& extra = std::nullopt);
/// The same as one text; "" (not even the header, which every CSV has) when the record could not be
/// read.
std::string ProfileCsv(RecordStore& store, ProfileId profile,
                       const std::optional<FactColumn>& extra = std::nullopt);

}  // namespace learning
