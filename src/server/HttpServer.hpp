#pragma once
// The HTTP(S) front of the server: Boost.Beast over Asio, asynchronous, a thread per core. Bodies are
// capped and a client that stops sending is dropped, so no peer can hold a thread or fill memory.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/Http.hpp"

namespace server {

struct HttpOptions {
    /// An address or a host name to listen on, and a port (0: the system picks one).
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    /// PEM files; both or neither. With them every connection is TLS.
    std::string certFile;
    std::string keyFile;
    std::size_t bodyLimit = 1 << 20;
    /// How long a request may take to arrive, and a reply to leave.
    std::chrono::seconds timeout{30};
    /// I/O threads; 0 means one per core.
    unsigned threads = 0;
    /// Threads that run the handlers, apart from the I/O threads: a handler waiting for the store (a
    /// commit's fsync, a pooled connection) then holds up no other connection, and as many requests
    /// as there are handler threads can wait for one commit together.
    unsigned handlerThreads = 32;
};

class HttpServer {
  public:
    using Handler = std::function<Response(const Request&)>;
    /// Called with each answered request's method, route pattern, status and milliseconds.
    using AccessLog = std::function<void(const std::string&, const std::string&, int, double)>;

    HttpServer(HttpOptions options, Handler handler, AccessLog log = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Loads the certificate, resolves, binds and listens. False with a message in `error` otherwise.
    bool Listen(std::string& error);
    /// "http://127.0.0.1:41234" with the address bound and the real port.
    std::string Url() const;
    /// The certificate's SHA-256 fingerprint as "AB:CD:..." (as `openssl x509 -fingerprint -sha256`
    /// prints it) once Listen succeeded with one; empty without TLS.
    std::string CertificateSha256() const;
    /// True when the bound address is a loopback one.
    bool IsLoopback() const;
    /// Serves until Stop (or SIGINT/SIGTERM when `stopOnSignals`), on the worker threads and this one.
    /// When it ends, the requests' timings (see Metrics.hpp) go to standard error in one line.
    void Run(bool stopOnSignals);
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// True when `host` is, or resolves only to, loopback addresses (so serving it plainly stays on the machine).
bool IsLoopbackHost(const std::string& host);

}  // namespace server
