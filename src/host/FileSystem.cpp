/*
 * Wraps std::filesystem and C stdio so that failures come back as false with an optional message.
 * Reading and writing hold the open handle in a File, which closes it on an early return.
 */
#include "host/FileSystem.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace host {

bool FileSystem::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool FileSystem::CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The error code decides, not the call's own result, which is also false when the directory
    // already exists.
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

namespace {
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;
}  // namespace

bool FileSystem::WriteAllText(const std::string& path, const std::string& data, std::string* error) {
    File out(std::fopen(path.c_str(), "wb"));
    if (!out) {
        if (error) *error = "Could not open '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), out.get()) == data.size();
    // Closing flushes: a full disk may only show here.
    if (std::fclose(out.release()) != 0 || !written) {
        if (error) *error = "Could not write '" + path + "'";
        return false;
    }
    return true;
}

bool FileSystem::ReadAllBytes(const std::string& path, std::vector<unsigned char>& out, std::string* error) {
    out.clear();
    std::error_code ec;
    // On POSIX systems fopen can open a directory for reading and fail only at the first read, so
    // directories are ruled out beforehand.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = "'" + path + "' is a directory";
        return false;
    }
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        if (error) *error = "Could not open '" + path + "': " + std::strerror(errno);
        return false;
    }
    unsigned char buffer[16384];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;)
        out.insert(out.end(), buffer, buffer + n);
    // A read of 0 bytes ends the loop both at the end of the file and on an error; ferror tells
    // them apart, and the part already read is dropped.
    if (std::ferror(in.get())) {
        out.clear();
        if (error) *error = "Could not read '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace host
