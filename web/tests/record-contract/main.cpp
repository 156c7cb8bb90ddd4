// The learning record's store contract in the browser, on the IndexedDB store. The page
// (runner.html) opens one database per scenario, plus one for the filled record, and runs this
// twice: "fill" on empty databases (each scenario, then the filled record), and, after a reload,
// "check" on the same databases read back. The report goes to the page as JSON: every failed check,
// and each scenario's dump, which the check run must reproduce from what IndexedDB kept.
#include <emscripten.h>

#include <string>
#include <vector>

#include "host/JsonWriter.hpp"
#include "learning/stores/StoreContract.hpp"
#include "learning/stores/indexeddb/IndexedDbStore.hpp"

// clang-format off
EM_JS(int, fc_contract_handle, (int i), { return typeof Module.recordHandles[i] === 'number' ? Module.recordHandles[i] : -1; });
EM_JS(void, fc_contract_report, (const char* json), { Module.contractReport(JSON.parse(UTF8ToString(json))); });
// clang-format on

namespace {

std::string Quote(const std::string& text) {
    return host::JsonString(text);
}

class Collect : public contract::Checker {
  public:
    std::vector<std::string> failures;
    std::string scope;
    void Fail(const std::string& what, const char* file, int line) override {
        failures.push_back(scope + ": " + what + " (" + file + ":" + std::to_string(line) + ")");
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string phase = argc > 1 ? argv[1] : "";
    Collect c;
    std::string dumps = "[";
    const auto& cases = contract::Cases();
    for (std::size_t i = 0; i <= cases.size(); ++i) {
        const int handle = fc_contract_handle(static_cast<int>(i));
        c.scope = i < cases.size() ? cases[i].name : "Filled";
        if (handle < 0) {
            c.Fail("no database was opened for it", __FILE__, __LINE__);
            continue;
        }
        std::string warning;
        learning::IndexedDbStore store(handle, warning);
        if (!warning.empty()) c.Fail("warning on load: " + warning, __FILE__, __LINE__);
        if (i < cases.size()) {
            if (phase == "fill") cases[i].run(store, c);
            dumps += std::string(i ? "," : "") + Quote(contract::Dump(store));
        } else if (phase == "fill") {
            contract::Fill(store, c);
        } else {
            contract::CheckFilled(store, c);
        }
    }
    std::string failures = "[";
    for (std::size_t i = 0; i < c.failures.size(); ++i) failures += (i ? "," : "") + Quote(c.failures[i]);
    fc_contract_report((R"({"phase":)" + Quote(phase) + R"(,"cases":)" + std::to_string(cases.size()) +
                        R"(,"failures":)" + failures + R"(],"dumps":)" + dumps + "]}")
                           .c_str());
    return 0;
}
