// progress-export: prints one profile's learning record as CSV, one row per submitted answer.
//
//   progress-export [--record FILE] [--profile NAME] [--list] [--output FILE]
//
// Reads the desktop game's record (or FILE); never changes it, and never moves an unreadable one.
// An output that is the record or one of its journal files is refused before anything is opened:
// writing there would put a CSV in place of a child's history. The CSV is written whole to a
// temporary file first and only then shown (standard output) or renamed over FILE, so a record that
// fails halfway gives no partial CSV and leaves an older FILE as it was. Every write is checked: a
// full disk is an error, said on standard error, never a quiet exit 0.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "learning/RecordCsv.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"
#include "path/FamilyColumn.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: progress-export [--record FILE] [--profile NAME] [--list] [--output FILE]\n"
    "Prints one profile's learning record as CSV: one row per answer a child submitted, with\n"
    "date and time, profile, first number, operator (+, -, x or \xC3\xB7), second number, typed value,\n"
    "right or wrong, seconds since the card appeared, game id, game kind and the fact's family\n"
    "(the step of the path that teaches it, such as add.doubles or mul.two).\n"
    "  --record FILE   the record to read (default: the game's own, $XDG_DATA_HOME/flashcards/record.db\n"
    "                  or ~/.local/share/flashcards/record.db)\n"
    "  --profile NAME  whose record (default: the profile that played last)\n"
    "  --list          print the profiles' names, one a line, instead\n"
    "  --output FILE   write the CSV to FILE instead of standard output\n"
    "  --help          this text\n"
    "Exit status: 0 done, 1 the record or profile cannot be read, 2 bad arguments.\n";

int Fail(const std::string& problem) {
    std::cerr << "progress-export: " << problem << "\n";
    std::cerr.flush();
    return 1;
}

// Returns 2, the status for bad arguments, so that main can report a problem and leave in one
// statement.
int Usage(const std::string& problem) {
    std::cerr << "progress-export: " << problem << "\n" << kUsage;
    return 2;
}

std::string Errno() {
    return std::strerror(errno);
}

// Writes to standard output and says whether it all got there (flushed), with errno set when not.
bool PutOut(std::string_view text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

int Printed(std::string_view text) {
    if (PutOut(text)) return 0;
    return Fail("cannot write to standard output (" + Errno() + ")");
}

// A stream onto a stdio file: the CSV writer takes a std::ostream.
class FileBuffer : public std::streambuf {
  public:
    explicit FileBuffer(std::FILE* file) : file_(file) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

  private:
    std::FILE* file_;
};

// Where a path ends up once every symbolic link on the way is followed, also when the file itself
// does not exist yet (a link to a missing file names where it would be made).
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++links) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The record and the journal files SQLite keeps beside it (under the name given and under the
// file's real name, which is where SQLite puts them when the name is a link).
bool IsPartOfRecord(const fs::path& output, const std::string& record) {
    const fs::path out = Resolved(output);
    for (const fs::path& base : {fs::path(record), Resolved(record)}) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const fs::path part = base.string() + suffix;
            if (SameFile(output, part) || out == Resolved(part)) return true;
        }
    }
    return false;
}

// The CSV of one profile, written whole into a temporary file and then handed on.
class CsvFile {
  public:
    ~CsvFile() {
        if (file_) std::fclose(file_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    /// A nameless file for standard output.
    bool OpenAnonymous() {
        file_ = std::tmpfile();
        return file_ != nullptr;
    }
    /// A file beside `target`, to be renamed over it.
    bool OpenBeside(const fs::path& target) {
        std::string pattern =
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return false;
        path_ = pattern;
        // An older CSV keeps who may read it; a new one is the user's own, like the record.
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
        file_ = ::fdopen(fd, "w+b");
        if (!file_) ::close(fd);
        return file_ != nullptr;
    }
    std::FILE* get() const { return file_; }

    /// Copies the whole file to standard output.
    bool CopyToOut() {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
        char buffer[64 * 1024];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            errno = 0;
            if (std::fwrite(buffer, 1, n, stdout) != n) return false;
        }
        if (std::ferror(file_)) return false;
        errno = 0;
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    }
    /// Makes the file durable and puts it in the place of `target`.
    bool RenameOver(const fs::path& target) {
        errno = 0;
        const bool kept = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
        const int saved = errno;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!kept || !closed) {
            errno = kept ? errno : saved;
            return false;
        }
        if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string record = learning::DefaultRecordPath();
    std::optional<std::string> profileName;
    std::string output;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            return Printed(kUsage);
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--record") {
            if (!value(record) || record.empty()) return Usage("--record needs a file name");
        } else if (arg == "--profile") {
            std::string name;
            if (!value(name)) return Usage("--profile needs a name");
            profileName = name;
        } else if (arg == "--output") {
            if (!value(output) || output.empty()) return Usage("--output needs a file name");
        } else {
            return Usage("unknown option '" + std::string(arg) + "'");
        }
    }
    if (record.empty()) return Fail("no home folder is known; name the record with --record FILE");
    if (!list && !output.empty() && IsPartOfRecord(output, record))
        return Fail("the output " + output + " is the learning record " + record +
                    " or one of its journal files; writing there would destroy it, so nothing was written");

    learning::SqliteOpenOptions options;
    options.forPlay = false;
    learning::SqliteOpenResult opened = learning::OpenSqliteStore(record, options);
    if (!opened.store) return Fail(opened.message);
    learning::RecordStore& store = *opened.store;
    const auto unreadable = [&] {
        const std::string why = store.LastError();
        return Fail("the learning record " + record + " could not be read" +
                    (why.empty() ? "" : " (" + why + ")"));
    };
    const learning::Read<std::vector<learning::Profile>> profiles = store.Profiles();
    if (!profiles) return unreadable();

    if (list) {
        std::string names;
        for (const learning::Profile& p : *profiles) names += p.name + "\n";
        return Printed(names);
    }

    std::optional<learning::ProfileId> id;
    if (profileName) {
        for (const learning::Profile& p : *profiles)
            if (p.name == *profileName) id = p.id;
        if (!id) return Fail("no profile is named \"" + *profileName + "\" (--list shows them)");
    } else {
        const learning::Read<std::optional<learning::ProfileId>> current = store.CurrentProfile();
        if (!current) return unreadable();
        id = *current;
        if (!id && !profiles->empty()) id = profiles->front().id;
        if (!id) return Fail("the record has no profile yet");
    }

    const fs::path target = output.empty() ? fs::path() : Resolved(output);
    CsvFile csv;
    if (output.empty() ? !csv.OpenAnonymous() : !csv.OpenBeside(target))
        return Fail("cannot write " + (output.empty() ? std::string("a temporary file") : output) + " (" +
                    Errno() + ")");
    FileBuffer buffer(csv.get());
    std::ostream stream(&buffer);
    if (!learning::WriteProfileCsv(store, *id, stream, path::FamilyColumn())) return unreadable();
    stream.flush();
    if (!stream || std::ferror(csv.get()))
        return Fail("cannot write " + (output.empty() ? std::string("a temporary file") : output) + " (" +
                    Errno() + ")");
    if (output.empty()) {
        if (!csv.CopyToOut()) return Fail("cannot write to standard output (" + Errno() + ")");
        return 0;
    }
    if (!csv.RenameOver(target)) return Fail("cannot write " + output + " (" + Errno() + ")");
    return 0;
}
