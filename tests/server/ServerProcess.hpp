#pragma once
// Runs the real flashcards-server binary for a test: in its own temp data folder, on 127.0.0.1 port 0,
// stopped by its pid. Also a small blocking HTTP(S) client to talk to it.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace servertest {

/// A folder under the system's temp folder, removed with everything in it when destroyed.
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

/// The server binary the build made.
std::string ServerBinary();

struct Exit {
    int code = -1;
    std::string out;
    std::string err;
};
/// Runs the binary with `args` to its end, `input` on its standard input.
Exit RunServer(const std::vector<std::string>& args, const std::string& input = "");

class ServerProcess {
  public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts the server with `args` and waits for its first line; false (with the line or its
    /// standard error in `FirstLine`) when it exits or stays silent.
    bool Start(const std::vector<std::string>& args);
    /// SIGTERM to the pid, then waits for it; returns its exit status.
    int Stop();
    /// SIGKILL to the pid: the server gets no chance to finish anything. Waits for it.
    void Kill();

    const std::string& FirstLine() const { return firstLine_; }
    /// What the server wrote to its standard error (its log) so far.
    std::string Log() const;
    /// From "listening on http://127.0.0.1:PORT".
    std::string Host() const { return host_; }
    unsigned short Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    std::string firstLine_;
    std::string host_;
    unsigned short port_ = 0;
    std::string errFile_;
};

struct HttpReply {
    int status = 0;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string Header(const std::string& lowerName) const;
};

struct HttpCall {
    HttpCall(std::string m, std::string t, std::string b = "", std::string type = "application/json")
        : method(std::move(m)), target(std::move(t)), body(std::move(b)), contentType(std::move(type)) {}
    std::string method;
    std::string target;
    std::string body;
    std::string contentType;
    std::map<std::string, std::string> headers;
};

/// One request over a fresh connection; status 0 when the connection failed.
HttpReply Http(const std::string& host, unsigned short port, const HttpCall& call);
/// The same over TLS, trusting only the PEM certificate `caFile` and checking the address against it.
HttpReply Https(const std::string& host, unsigned short port, const HttpCall& call,
                const std::string& caFile);

}  // namespace servertest
