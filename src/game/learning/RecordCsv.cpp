/*
 * Builds the CSV of one profile's submissions, either into a stream or as one string.
 * AppendProfileRows looks up the profile's name, appends the header and then one CsvRow per
 * submission to a string its caller owns, calling `flush` whenever that string has grown past 64
 * KiB. WriteProfileCsv gives it a flush that writes and empties the string; ProfileCsv gives one
 * that does nothing, so the text gathers whole.
 */
#include "learning/RecordCsv.hpp"

#include "host/NumberText.hpp"

namespace learning {

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvTextField(std::string_view text) {
    // The empty test comes first because front() needs a character. The apostrophe goes in before
    // CsvField runs, so it lands inside the quotes: =A,B becomes "'=A,B".
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return CsvField("'" + std::string(text));
    return CsvField(text);
}

std::string CsvHeader(const std::optional<FactColumn>& extra) {
    std::string header =
        "date and time,profile,first number,operator,second number,typed value,result,seconds,game id,game "
        "kind";
    if (extra) header += ',' + CsvTextField(extra->header);
    return header + "\r\n";
}

std::string CsvRow(const SubmissionRow& row, std::string_view profileName,
                   const std::optional<FactColumn>& extra) {
    // Seconds with three decimals from the whole milliseconds (0 ... 1e15), as %.3f would write them.
    const std::int64_t ms = SecondsToMillis(row.submission.seconds);
    // 1250 ms gives "1.250" and 50 ms gives "0.050"; without the padding the latter would read as
    // half a second.
    const std::string seconds = std::to_string(ms / 1000) + "." + host::ZeroPadded(ms % 1000, 3);
    std::string line = FormatLocalMillis(row.at);
    line += ',';
    line += CsvTextField(profileName);
    line += ',' + std::to_string(row.fact.first);
    line += ',';
    line += OperatorText(row.fact.op);
    line += ',' + std::to_string(row.fact.second);
    line += ',' + std::to_string(row.submission.value);
    line += row.submission.right ? ",right," : ",wrong,";
    line += seconds;
    line += ',' + std::to_string(row.game);
    line += ',';
    line += GameKindName(row.kind);
    if (extra) line += ',' + CsvTextField(extra->text(row.fact));
    line += "\r\n";
    return line;
}

namespace {
// Appends the profile's rows to `out`, handing it to `flush` every so often so a large record is
// never held whole; returns the number of rows, or none when the record could not be read.
template <class Flush>
Read<std::size_t> AppendProfileRows(RecordStore& store, ProfileId profile,
                                    const std::optional<FactColumn>& extra, std::string& out, Flush flush) {
    const Read<std::vector<Profile>> profiles = store.Profiles();
    if (!profiles) return std::nullopt;
    std::string name;
    for (const Profile& p : *profiles)
        if (p.id == profile) name = p.name;
    out += CsvHeader(extra);
    std::size_t rows = 0;
    // Stands after the header is appended, so an id that no profile has still yields a header with
    // zero rows.
    if (name.empty()) return 0;
    const bool whole = store.ForEachSubmission(profile, [&](const SubmissionRow& row) {
        out += CsvRow(row, name, extra);
        ++rows;
        // Tested between rows, so a chunk ends on a whole line and may exceed the limit by part of
        // a row. A flush that leaves the string as it is gets called again after each later row.
        if (out.size() > 64 * 1024) flush(out);
    });
    if (!whole) return std::nullopt;
    return rows;
}
}  // namespace

Read<std::size_t> WriteProfileCsv(RecordStore& store, ProfileId profile, std::ostream& out,
                                  const std::optional<FactColumn>& extra) {
    std::string chunk;
    auto flush = [&](std::string& text) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    };
    const Read<std::size_t> rows = AppendProfileRows(store, profile, extra, chunk, flush);
    // Writes what is left below the limit. After a failed read this remainder is dropped, though
    // earlier chunks may already be in `out`.
    if (rows) flush(chunk);
    return rows;
}

std::string ProfileCsv(RecordStore& store, ProfileId profile, const std::optional<FactColumn>& extra) {
    std::string all;
    if (!AppendProfileRows(store, profile, extra, all, [](std::string&) {})) return "";
    return all;
}

}  // namespace learning
