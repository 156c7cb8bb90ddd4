#pragma once
// The desktop's transport: libcurl on one thread of its own, so the game thread never waits on the
// network. Over HTTPS the only certificate trusted is the one kept at joining (CURLOPT_CAINFO_BLOB,
// no system store), with the host name checked as always; at joining, before one is kept, the
// server's certificate is taken only when its SHA-256 fingerprint is the one shown with the code.
// Peer verification is never turned off.
#include <memory>

#include "sync/Transport.hpp"

namespace classsync {

class CurlTransport : public Transport {
  public:
    CurlTransport();
    /// Requests still running are abandoned: their answers are never delivered.
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Post(Request request, std::function<void(Reply)> done) override;
    void Deliver() override;
    bool WaitForReply(std::chrono::milliseconds timeout) override;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

/// "AB:CD:..." of the SHA-256 of a PEM certificate's DER form; "" when it is not one.
std::string CertificateFingerprint(const std::string& pem);

}  // namespace classsync
