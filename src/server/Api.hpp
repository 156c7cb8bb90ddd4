#pragma once
// The class server's routes under /api/v1: a teacher's login, classes, codes and children; a device's
// joining and sync. Each request is authorised before anything is read or written: a teacher reaches
// only their own classes and children, a device only the child it was enrolled for.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "server/Http.hpp"
#include "server/RateLimiter.hpp"
#include "server/store/Store.hpp"

namespace server {

struct ApiOptions {
    /// The server's clock (UTC milliseconds); tests may set it.
    std::function<Millis()> clock;
    Millis sessionTtlMs = 12LL * 3600 * 1000;
    /// A class code's life when the teacher does not say.
    Millis joinCodeTtlMs = 7LL * 24 * 3600 * 1000;
    Millis linkCodeTtlMs = 3600LL * 1000;
    /// Login attempts a minute from one address, and for one login name.
    int loginPerMinute = 10;
    /// Join and link attempts a minute from one address.
    int joinPerMinute = 20;
    /// The served certificate's SHA-256 fingerprint ("AB:CD:..."); empty over plain HTTP.
    std::string certificateSha256;
};

class Api {
  public:
    Api(Store& store, ApiOptions options = {});

    /// Answers one request. Never throws: a store failure is a 500 with nothing of the request kept.
    Response Handle(const Request& request);

  private:
    nlohmann::json Issued(const std::string& code, Millis expires) const;
    Response Route(const Request& request, std::string& pattern);
    Millis Now() const { return options_.clock(); }

    Store& store_;
    ApiOptions options_;
    // Answers an unknown login name in the time a known one takes, so names cannot be probed. Made at
    // the first unknown name rather than at start: it costs a whole password hash.
    const std::string& DummyHash();
    std::once_flag dummyOnce_;
    std::string dummyHash_;
    RateLimiter loginByPeer_;
    RateLimiter loginByName_;
    RateLimiter joinByPeer_;
};

}  // namespace server
