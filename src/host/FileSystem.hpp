#pragma once
// Whole-file text writes and directory creation.
#include <string>

namespace host {

class FileSystem {
public:
    static bool DirectoryExists(const std::string& path);
    /// Creates the directory and any missing parents. Returns false (with `error` set) on failure.
    static bool CreateDirectories(const std::string& path, std::string* error = nullptr);
    /// Replaces the file's content with `data` (bytes as given, no byte-order mark). Returns false
    /// with `error` set when the file cannot be written.
    static bool WriteAllText(const std::string& path, const std::string& data, std::string* error = nullptr);
};

}  // namespace host
