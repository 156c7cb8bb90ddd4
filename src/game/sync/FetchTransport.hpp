#pragma once
// The browser's transport: the page's fetch, answered through the page's event loop and handed to
// the game at its next Deliver. HTTPS is checked by the browser against what the device trusts.
// Emscripten builds only.
#include <deque>
#include <map>

#include "sync/Transport.hpp"

namespace classsync {

class FetchTransport : public Transport {
  public:
    FetchTransport();
    ~FetchTransport() override;
    void Post(Request request, std::function<void(Reply)> done) override;
    void Deliver() override;
    /// The page cannot wait: answers arrive only between frames.
    bool WaitForReply(std::chrono::milliseconds) override { return !ready_.empty(); }
    bool KeepsCertificates() const override { return false; }

    /// Called by the page's fetch when request `id` is answered (status 0: it failed).
    void Answered(int id, int status, const char* body);

  private:
    int next_ = 1;
    std::map<int, std::function<void(Reply)>> waiting_;
    std::deque<std::pair<std::function<void(Reply)>, Reply>> ready_;
};

}  // namespace classsync
