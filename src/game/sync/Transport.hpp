#pragma once
// How the device's sync reaches the class server: one HTTP POST at a time, answered later on the
// game thread. The desktop's transport is libcurl on a thread of its own (CurlTransport.hpp), the
// browser's is the page's fetch (FetchTransport.cpp); tests wrap either to lose replies or go
// offline. Nothing here waits: Post returns at once and the answer comes through Deliver.
#include <chrono>
#include <functional>
#include <string>

namespace classsync {

struct Request {
    /// "https://host:port/api/v1/..." (plain http only to a loopback address; see ServerAddress.hpp).
    std::string url;
    /// A JSON body, sent as application/json.
    std::string body;
    /// The device token, sent as "Authorization: Bearer ..."; empty: none.
    std::string bearer;
    /// Over HTTPS: the server's certificate (PEM) kept at joining, the only certificate trusted.
    std::string certificate;
    /// Over HTTPS at joining, when no certificate is kept yet: the SHA-256 fingerprint shown with
    /// the code ("AB:CD:..."; case and colons do not matter). The server's certificate is taken
    /// only when its fingerprint is this one, and is handed back in Reply::certificate.
    std::string fingerprint;
};

struct Reply {
    /// The HTTP status; 0 when no answer came (no network, refused, timed out, TLS refused).
    int status = 0;
    std::string body;
    /// Why no answer came, for the log; "" when one did.
    std::string error;
    /// The certificate (PEM) the server presented, when the request carried a fingerprint.
    std::string certificate;
};

class Transport {
  public:
    virtual ~Transport() = default;
    /// Sends the request; `done` runs later, on the thread that calls Deliver, with the answer.
    virtual void Post(Request request, std::function<void(Reply)> done) = 0;
    /// Runs `done` of every request answered since the last call. The game thread calls it once a
    /// frame.
    virtual void Deliver() = 0;
    /// For tests and tools only: waits up to `timeout` until an answer is ready to deliver; whether
    /// one is.
    virtual bool WaitForReply(std::chrono::milliseconds timeout) = 0;
    /// Whether HTTPS is checked against the certificate kept at joining (the desktop). The
    /// browser's fetch trusts what the device trusts (a school's CA, or one installed on it), and
    /// keeps none.
    virtual bool KeepsCertificates() const { return true; }
};

}  // namespace classsync
