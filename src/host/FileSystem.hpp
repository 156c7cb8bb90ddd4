#pragma once
// Whole-file reads and writes and directory creation, on C stdio (no streams: the browser build
// stays free of the stream and locale library).
#include <string>
#include <vector>

namespace host {

class FileSystem {
  public:
    static bool DirectoryExists(const std::string& path);
    /// Creates the directory and any missing parents. Returns false (with `error` set) on failure.
    static bool CreateDirectories(const std::string& path, std::string* error = nullptr);
    /// Replaces the file's content with `data` (bytes as given, no byte-order mark). Returns false
    /// with `error` set when the file cannot be written.
    static bool WriteAllText(const std::string& path, const std::string& data, std::string* error = nullptr);
    /// Reads the whole file into `out`. Returns false (with `error` set, `out` emptied) when it cannot
    /// be opened or read; a directory cannot.
    static bool ReadAllBytes(const std::string& path, std::vector<unsigned char>& out,
                             std::string* error = nullptr);
};

}  // namespace host
