#pragma once
// The learning record in the browser: installs the record service on the page's IndexedDB record
// (opened and read by web/record.js before the game starts), and offers the current profile's record
// as CSV to the page (fc_web_record_csv, for a download). Emscripten builds only.
#include <optional>

#include "host/Engine.hpp"
#include "learning/RecordCsv.hpp"

namespace learning {

/// Installs learning::LearningRecord on `engine`: the page's IndexedDB record when the page opened
/// one, else an unkept in-memory record and one warning. `csvColumn` is added to the page's CSV, as
/// the players' panel adds it to its download, so the two files are alike.
void InstallWebRecord(host::Engine& engine, std::optional<FactColumn> csvColumn = std::nullopt);

}  // namespace learning
