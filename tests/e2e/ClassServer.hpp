#pragma once
// The real flashcards-server for the device's sync tests: run in a temp data folder on 127.0.0.1
// port 0 (its first line says the port), stopped by its pid; and a blocking HTTP(S) call through
// libcurl for what a teacher does in between.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace classserver {

/// A folder under the system's temp folder, removed with its contents when destroyed.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

struct Exit {
    int code = -1;
    std::string out, err;
};
/// Runs the server binary with `args` to its end, `input` on its standard input.
Exit Run(const std::vector<std::string>& args, const std::string& input = "");

class Server {
  public:
    Server() = default;
    /// Stops it (SIGTERM to its pid) if still running.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    /// Starts it with `args` and reads its first line; false (the line in FirstLine) when that is
    /// not "listening on http(s)://127.0.0.1:PORT".
    bool Start(const std::vector<std::string>& args);
    void Stop();
    const std::string& FirstLine() const { return firstLine_; }
    unsigned short Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    std::string firstLine_;
    unsigned short port_ = 0;
};

struct Reply {
    int status = 0;  // 0: no answer
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
};
/// One request; over https trusting only the PEM file `caFile`.
Reply Call(const std::string& method, const std::string& url, const std::string& body,
           const std::vector<std::string>& headers, const std::string& caFile = "");

}  // namespace classserver
