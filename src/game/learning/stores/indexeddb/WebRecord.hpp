#pragma once
// The learning record in the browser: installs the record service on the page's IndexedDB record
// (opened and read by web/record.js before the game starts), and offers the current profile's record
// as CSV to the page (fc_web_record_csv, for a download). Emscripten builds only.
#include "host/Engine.hpp"

namespace learning {

/// Installs learning::LearningRecord on `engine`: the page's IndexedDB record when the page opened
/// one, else an unkept in-memory record and one warning.
void InstallWebRecord(host::Engine& engine);

}  // namespace learning
