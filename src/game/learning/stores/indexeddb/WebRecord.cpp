#include "learning/stores/indexeddb/WebRecord.hpp"

#include <emscripten.h>

#include <memory>
#include <string>
#include <utility>

#include "learning/LearningRecord.hpp"
#include "learning/RecordCsv.hpp"
#include "learning/stores/indexeddb/IndexedDbStore.hpp"

extern "C" int fc_js_record_handle();

namespace learning {

namespace {
// The page asks for the CSV through a bare C function, so the column lives here from the install on.
std::optional<FactColumn>& CsvColumn() {
    static std::optional<FactColumn> column;
    return column;
}
}  // namespace

void InstallWebRecord(host::Engine& engine, std::optional<FactColumn> csvColumn) {
    CsvColumn() = std::move(csvColumn);
    const int handle = fc_js_record_handle();
    if (handle < 0) {
        learning::LearningRecord::Install(
            engine, std::make_unique<learning::MemoryStore>(),
            "This browser offers no database for the learning record; the game goes "
            "on without recording.");
        return;
    }
    std::string warning;
    auto store = std::make_unique<IndexedDbStore>(handle, warning);
    learning::LearningRecord::Install(engine, std::move(store), warning);
}

}  // namespace learning

extern "C" {
/// The current profile's record as CSV (learning::ProfileCsv); "" with no record. The text lives until
/// the next call.
EMSCRIPTEN_KEEPALIVE const char* fc_web_record_csv() {
    static std::string csv;
    learning::LearningRecord* record = learning::LearningRecord::Find();
    csv = record ? learning::ProfileCsv(record->Store(), record->Current().id, learning::CsvColumn()) : "";
    return csv.c_str();
}
}
