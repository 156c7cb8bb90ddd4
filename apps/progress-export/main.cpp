// progress-export: prints one profile's learning record as CSV, one row per submitted answer.
//
//   progress-export [--record FILE] [--profile NAME] [--list] [--output FILE]
//
// Reads the desktop game's record (or FILE); never changes it, and never moves an unreadable one.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "learning/RecordCsv.hpp"
#include "learning/SqliteStore.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: progress-export [--record FILE] [--profile NAME] [--list] [--output FILE]\n"
    "Prints one profile's learning record as CSV: one row per answer a child submitted, with\n"
    "date and time, profile, first number, operator (+, - or x), second number, typed value,\n"
    "right or wrong, seconds since the card appeared, game id and game kind.\n"
    "  --record FILE   the record to read (default: the game's own, $XDG_DATA_HOME/flashcards/record.db\n"
    "                  or ~/.local/share/flashcards/record.db)\n"
    "  --profile NAME  whose record (default: the profile that played last)\n"
    "  --list          print the profiles' names, one a line, instead\n"
    "  --output FILE   write the CSV to FILE instead of standard output\n"
    "  --help          this text\n"
    "Exit status: 0 done, 1 the record or profile cannot be read, 2 bad arguments.\n";

// Returns 2, the status for bad arguments, so that main can report a problem and leave in one
// statement.
int Usage(const std::string& problem) {
    std::cerr << "progress-export: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string record = learning::DefaultRecordPath();
    std::optional<std::string> profileName;
    std::string output;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Steps i on to the next argument and takes it whatever it looks like, so "--output
        // --list" names a file "--list" and prints no list. As the last argument an option gets
        // false, and `into` keeps its old value.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--record") {
            if (!value(record) || record.empty()) return Usage("--record needs a file name");
        } else if (arg == "--profile") {
            // An empty name is let through, unlike an empty file name: the optional then holds "",
            // which is looked up as a name and not taken as the option being absent.
            std::string name;
            if (!value(name)) return Usage("--profile needs a name");
            profileName = name;
        } else if (arg == "--output") {
            if (!value(output) || output.empty()) return Usage("--output needs a file name");
        } else {
            return Usage("unknown option '" + std::string(arg) + "'");
        }
    }
    // Only the default path can be empty here, since an empty --record was turned down above.
    if (record.empty()) {
        std::cerr << "progress-export: no home folder is known; name the record with --record FILE\n";
        return 1;
    }

    learning::SqliteOpenOptions options;
    options.forPlay = false;
    learning::SqliteOpenResult opened = learning::OpenSqliteStore(record, options);
    if (!opened.store) {
        std::cerr << "progress-export: " << opened.message << "\n";
        return 1;
    }
    learning::RecordStore& store = *opened.store;
    const auto profiles = store.Profiles();

    // The list comes before the other choices: with --list, a --profile or --output given as well
    // has no effect, and a record with no profiles prints nothing and still exits with 0.
    if (list) {
        for (const learning::Profile& p : profiles) std::cout << p.name << "\n";
        return 0;
    }

    std::optional<learning::ProfileId> id;
    if (profileName) {
        for (const learning::Profile& p : profiles)
            if (p.name == *profileName) id = p.id;
        if (!id) {
            std::cerr << "progress-export: no profile is named \"" << *profileName
                      << "\" (--list shows them)\n";
            return 1;
        }
    } else {
        // With no current profile the first one in the store's order stands in; only a record with
        // no profiles at all fails.
        id = store.CurrentProfile();
        if (!id && !profiles.empty()) id = profiles.front().id;
        if (!id) {
            std::cerr << "progress-export: the record has no profile yet\n";
            return 1;
        }
    }

    if (output.empty()) {
        learning::WriteProfileCsv(store, *id, std::cout);
        // Buffered rows can still fail to be written, so the flush has to come before the stream's
        // state decides the exit status.
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // Opened only once the profile is known, because trunc empties the file: a mistyped profile
    // name leaves an earlier export as it was.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (file) learning::WriteProfileCsv(store, *id, file);
    // Closing writes out the last buffered rows and marks the stream as failed if that goes wrong,
    // so the one test below covers opening, writing and closing.
    file.close();
    if (!file) {
        std::cerr << "progress-export: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
