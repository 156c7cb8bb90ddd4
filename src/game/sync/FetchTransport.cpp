#include "sync/FetchTransport.hpp"

#include <emscripten.h>

#include "host/LoopPost.hpp"

namespace {
classsync::FetchTransport* gTransport = nullptr;
}

// No cookies and no cache: a device speaks to the server with its token only.
EM_JS(void, fc_sync_fetch, (int id, const char* url, const char* body, const char* bearer), {
    var headers = {'Content-Type' : 'application/json'};
    var token = UTF8ToString(bearer);
    if (token) headers['Authorization'] = 'Bearer ' + token;
    fetch(UTF8ToString(url), {
        method : 'POST',
        headers : headers,
        body : UTF8ToString(body),
        credentials : 'omit',
        cache : 'no-store'
    })
        .then(function(r) { return r.text().then(function(t) {
                                return [ r.status, t ];
                            }); })
        .then(
            function(a) { return a; },
            function(e) {
                return [ 0, String(e) ];
            })
        .then(function(a) {
            // The answer may be handled by the rest of the game, which may still be on its way: it
            // waits for it as input does (web/page.js).
            var call = function() {
                ccall('fc_sync_answered', null, [ 'number', 'number', 'string' ], [ id, a[0], a[1] ]);
            };
            if (Module.page && Module.page.laterToGame)
                Module.page.laterToGame(call);
            else
                call();
        });
});

extern "C" EMSCRIPTEN_KEEPALIVE void fc_sync_answered(int id, int status, const char* body) {
    if (gTransport) gTransport->Answered(id, status, body);
}

namespace classsync {

FetchTransport::FetchTransport() {
    gTransport = this;
}

FetchTransport::~FetchTransport() {
    if (gTransport == this) gTransport = nullptr;
}

void FetchTransport::Post(Request request, std::function<void(Reply)> done) {
    const int id = next_++;
    waiting_[id] = std::move(done);
    fc_sync_fetch(id, request.url.c_str(), request.body.c_str(), request.bearer.c_str());
}

void FetchTransport::Answered(int id, int status, const char* body) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    Reply reply;
    reply.status = status;
    (status == 0 ? reply.error : reply.body) = body ? body : "";
    ready_.emplace_back(std::move(it->second), std::move(reply));
    waiting_.erase(it);
    // A loop asleep at rest runs a frame, whose end hands the answer over.
    host::PostToLoop({});
}

void FetchTransport::Deliver() {
    std::deque<std::pair<std::function<void(Reply)>, Reply>> ready;
    ready.swap(ready_);
    for (auto& [done, reply] : ready) done(std::move(reply));
}

}  // namespace classsync
