#include "host/FileSystem.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {

bool FileSystem::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool FileSystem::CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

bool FileSystem::WriteAllText(const std::string& path, const std::string& data, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "Could not open '" + path + "': " + std::strerror(errno);
        return false;
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out) {
        if (error) *error = "Could not write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace host
