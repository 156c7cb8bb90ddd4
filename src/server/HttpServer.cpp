/*
 * Accepts connections, reads HTTP requests from them and writes back what a handler returns, over
 * plain TCP or TLS. Listen prepares the sockets and queues the first accept, but nothing is served
 * until Run drives the I/O contexts. Each connection then loops: read a request on its I/O thread,
 * run the handler on a separate pool, return to the I/O thread to write, and read again or close.
 * Requests that break a limit or cannot be parsed are answered without reaching the handler.
 * Connections share one read-only block of options and callbacks.
 */
#include "server/HttpServer.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/version.hpp>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "server/Certificates.hpp"
#include "server/Metrics.hpp"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kHeaderLimit = 16 * 1024;
// After refusing a body, what is still arriving is read and dropped (up to this much) so the refusal
// reaches the client instead of a reset.
constexpr std::size_t kDrainLimit = 8 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// What the connections have in common. They hold it as const and read it from several threads, so
// it must not change once serving starts.
struct Shared {
    HttpOptions options;
    HttpServer::Handler handler;
    HttpServer::AccessLog log;
    // Not owned: the pool belongs to Impl, and this pointer is taken from there.
    asio::thread_pool* handlers = nullptr;
};

// One client connection, for either stream type. Each pending operation holds a shared_ptr to the
// connection, so it lives as long as something is outstanding; when a callback returns without
// starting anything new, the object is destroyed and its socket closes.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
  public:
    // Fixed at compile time, so the branches for the other transport are not even instantiated,
    // and TLS-only calls need not compile for a plain stream.
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    // The trailing arguments build the stream: a socket alone for plain TCP, a socket and the TLS
    // context for TLS.
    template <class... Args>
    Connection(std::shared_ptr<const Shared> shared, std::string peer, Args&&... args)
        : shared_(std::move(shared)), peer_(std::move(peer)), stream_(std::forward<Args>(args)...) {}

    // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
    // object.
    void Start() {
        if constexpr (kTls) {
            // The deadline is set on the TCP layer, beneath TLS, so it also covers the handshake.
            // expires_after counts from this call and has to be renewed for each later operation.
            Lowest().expires_after(shared_->options.timeout);
            stream_.async_handshake(
                ssl::stream_base::server,
                beast::bind_front_handler(&Connection::OnHandshake, this->shared_from_this()));
        } else {
            Read();
        }
    }

  private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    void OnHandshake(beast::error_code ec) {
        // A failed handshake starts nothing further, which lets the connection go.
        if (!ec) Read();
    }

    // Begins one request. A Beast parser handles a single message, so a new one is made each time,
    // while buffer_ is kept because it may already hold the start of the next request. On a
    // kept-alive connection the deadline also limits how long the client may stay idle.
    void Read() {
        parser_.emplace();
        parser_->body_limit(shared_->options.bodyLimit);
        parser_->header_limit(kHeaderLimit);
        Lowest().expires_after(shared_->options.timeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Connection::OnRead, this->shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        // The client closed cleanly between two requests, so there is nothing to answer.
        if (ec == http::error::end_of_stream) return Close();
        if (ec == http::error::body_limit) return Refuse(413, "the body is larger than this server takes");
        if (ec == http::error::header_limit) return Refuse(431, "the request's headers are too large");
        // The peer has gone or stalled, so no reply is attempted; returning drops the last
        // reference.
        if (ec == beast::error::timeout || ec == asio::error::operation_aborted || ec == asio::error::eof ||
            ec == asio::error::connection_reset) {
            return;
        }
        if (ec) return Refuse(400, "the request is not valid HTTP/1.1");

        // Timing starts when the request has fully arrived, so a slow upload is not counted.
        started_ = Clock::now();
        auto& msg = parser_->get();
        req_ = Request{};
        req_.method = std::string(msg.method_string());
        req_.target = std::string(msg.target());
        for (const auto& field : msg) {
            std::string name(field.name_string());
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            // When a header is repeated, the last value replaces the earlier ones.
            req_.headers[name] = std::string(field.value());
        }
        // The body is moved out of the parser, which the next Read replaces anyway.
        req_.body = std::move(msg.body());
        req_.peer = peer_;
        // The handler runs on a handler thread; the reply is written back on this connection's own.
        // Nothing else of the connection is touched meanwhile: no read is pending until the reply is out.
        asio::post(*shared_->handlers, [self = this->shared_from_this(), version = msg.version(),
                                        keepAlive = msg.keep_alive()] {
            // Measures how long the request waited for a free handler thread.
            Metrics().queueMs.Record(MsSince(self->started_));
            // Held by shared_ptr so the reply can pass to the other thread without copying its
            // body.
            auto r = std::make_shared<Response>();
            try {
                *r = self->shared_->handler(self->req_);
            } catch (const std::exception&) {
                // A handler that threw has changed nothing it could not roll back; the pool thread lives on.
                r->status = 500;
                r->body = "{\"error\":\"the server could not complete the request; nothing was changed\"}";
                r->route = "(failed)";
            }
            // Called on a handler thread here and on an I/O thread in Refuse, so the log callback
            // must cope with concurrent calls.
            if (self->shared_->log)
                self->shared_->log(self->req_.method, r->route, r->status, MsSince(self->started_));
            // The stream may be used only from its own context, so the write is posted back there.
            // The captured `self` keeps the connection alive in between.
            auto executor = self->stream_.get_executor();
            asio::post(executor, [self, r, version, keepAlive] {
                self->timed_ = true;
                self->Send(*r, version, keepAlive);
            });
        });
    }

    // Fills res_ and starts writing it. res_ is a member because async_write refers to it until
    // OnWrite runs, long after this method has returned. The defaults go in first so that a
    // route's own headers can follow.
    void Send(const Response& r, unsigned version, bool keepAlive) {
        res_ = {};
        res_.version(version);
        res_.result(static_cast<http::status>(r.status));
        res_.set(http::field::server, "flashcards-server");
        if (!r.contentType.empty()) res_.set(http::field::content_type, r.contentType);
        // The API's answers are about one person's data: nothing is to be cached or framed.
        res_.set(http::field::cache_control, "no-store");
        res_.set("X-Content-Type-Options", "nosniff");
        res_.set("X-Frame-Options", "DENY");
        if constexpr (kTls) res_.set("Strict-Transport-Security", "max-age=31536000");
        // A route may say how long its answer keeps (the game's files are revalidated, not refetched).
        for (const auto& [k, v] : r.headers) {
            // set replaces the no-store default above, whereas insert adds a further field, so a
            // route can send several Set-Cookie headers.
            if (beast::iequals(k, "Cache-Control")) {
                res_.set(http::field::cache_control, v);
            } else {
                res_.insert(k, v);
            }
        }
        res_.body() = r.body;
        res_.keep_alive(keepAlive);
        // Derives Content-Length from the body, so it has to come after the body is assigned.
        res_.prepare_payload();
        Lowest().expires_after(shared_->options.timeout);
        http::async_write(
            stream_, res_,
            beast::bind_front_handler(&Connection::OnWrite, this->shared_from_this(), !keepAlive));
    }

    // Answers a request that never reached the handler. `message` is placed in the JSON without
    // escaping, so it must contain no quotes or backslashes. The reply is sent as HTTP/1.1 (11)
    // and ends the connection, since the start of a next request cannot be found after a broken or
    // unfinished one.
    void Refuse(int status, const char* message) {
        refusing_ = true;
        Response r;
        r.status = status;
        r.body = std::string("{\"error\":\"") + message + "\"}";
        r.route = "(refused)";
        if (shared_->log) shared_->log("-", r.route, status, 0.0);
        Send(r, 11, false);
    }

    // `close` is bound when the write starts; Beast supplies the other two arguments. The recorded
    // time runs from the fully read request to the end of the write, including the wait for a
    // handler, and is taken even when the write failed.
    void OnWrite(bool close, beast::error_code ec, std::size_t) {
        if (timed_) Metrics().requestMs.Record(MsSince(started_));
        timed_ = false;
        if (ec) return;
        // After a refusal the client may still be sending its body, so a plain connection reads on
        // for a while instead of closing at once.
        if (close) return refusing_ ? Drain() : Close();
        Read();
    }

    void Drain() {
        if constexpr (kTls) {
            Close();
        } else {
            beast::error_code ignored;
            // Closes only the sending side: the client sees the reply end, while its remaining
            // bytes can still be received. Closing a socket with unread data would make TCP send a
            // reset.
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            DrainMore();
        }
    }

    // Reads and discards until the client finishes, an error occurs or the limit is reached. With
    // 16 KiB per read, 8 MiB takes at least 512 rounds. The five seconds apply to each read, not
    // to the whole drain.
    void DrainMore() {
        if constexpr (!kTls) {
            Lowest().expires_after(std::chrono::seconds(5));
            Lowest().async_read_some(asio::buffer(drain_),
                                     [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                         self->drained_ += n;
                                         if (!ec && self->drained_ < kDrainLimit) self->DrainMore();
                                     });
        }
    }

    // For TLS, sends the closing alert and waits at most five seconds for the peer's; the empty
    // callback exists to hold the connection until then. A plain socket ends its sending side and
    // closes when the object is destroyed.
    void Close() {
        if constexpr (kTls) {
            Lowest().expires_after(std::chrono::seconds(5));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            beast::error_code ignored;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    std::shared_ptr<const Shared> shared_;
    std::string peer_;
    Stream stream_;
    // Carries bytes received beyond the current request over to the next Read.
    beast::flat_buffer buffer_;
    // Optional so that emplace can build a fresh parser in place for each request.
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> res_;
    Request req_;
    Clock::time_point started_;
    // The reply being written answers a request read in full (not a refusal), whose time is recorded.
    bool timed_ = false;
    bool refusing_ = false;
    std::array<char, 16384> drain_{};
    std::size_t drained_ = 0;
};

}  // namespace

// One io_context per worker thread, each connection living on one of them: a request is read,
// answered and written on one thread, with no hand-over (and no futex wake) between threads. The
// acceptor runs on the first and deals the connections out in turn.
struct HttpServer::Impl {
    std::shared_ptr<Shared> shared;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    // Gone before the contexts: a handler it drops at the end gives its connection back to them.
    std::unique_ptr<asio::thread_pool> handlers;
    std::optional<ssl::context> tls;
    std::optional<tcp::acceptor> acceptor;
    tcp::endpoint bound;
    std::size_t nextContext = 0;

    // The first context exists from the start because the resolver, the acceptor and the signal
    // handling are tied to it.
    Impl() { contexts.push_back(std::make_unique<asio::io_context>()); }
    asio::io_context& First() { return *contexts.front(); }

    void Accept() {
        // With four contexts the connections go to 0, 1, 2, 3 and then 0 again. The new socket is
        // bound to the target context, while this callback runs on the acceptor's, so nextContext
        // needs no lock.
        asio::io_context& target = *contexts[nextContext++ % contexts.size()];
        acceptor->async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
            // The acceptor was cancelled or closed, so the loop ends here; after other errors it
            // goes on accepting.
            if (ec == asio::error::operation_aborted) return;
            if (!ec) {
                // The client may already have disconnected, in which case the address stays empty
                // instead of an exception being thrown.
                beast::error_code pe;
                auto peerEp = socket.remote_endpoint(pe);
                std::string peer = pe ? std::string() : peerEp.address().to_string();
                // Started on its own context's thread, where all of its work then runs.
                auto executor = socket.get_executor();
                if (tls) {
                    auto c = std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
                        shared, peer, std::move(socket), *tls);
                    asio::post(executor, [c] { c->Start(); });
                } else {
                    auto c = std::make_shared<Connection<beast::tcp_stream>>(shared, peer, std::move(socket));
                    asio::post(executor, [c] { c->Start(); });
                }
            }
            Accept();
        });
    }
};

// The pool is made first because Shared stores a pointer to it and because `options` is moved away
// in the second statement. A thread count of zero is raised to one.
HttpServer::HttpServer(HttpOptions options, Handler handler, AccessLog log)
    : impl_(std::make_unique<Impl>()) {
    impl_->handlers = std::make_unique<asio::thread_pool>(std::max(1u, options.handlerThreads));
    impl_->shared = std::make_shared<Shared>(
        Shared{std::move(options), std::move(handler), std::move(log), impl_->handlers.get()});
}

// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
HttpServer::~HttpServer() = default;

bool HttpServer::Listen(std::string& error) {
    const HttpOptions& o = impl_->shared->options;
    if (o.certFile.empty() != o.keyFile.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    if (!o.certFile.empty()) {
        impl_->tls.emplace(ssl::context::tls_server);
        auto& ctx = *impl_->tls;
        ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        beast::error_code ec;
        ctx.use_certificate_chain_file(o.certFile, ec);
        if (ec) {
            error = "cannot use the certificate " + o.certFile + ": " + ec.message();
            return false;
        }
        // Loaded after the certificate so that OpenSSL can compare the two: a key that does not
        // belong to the certificate is reported here, not at the first handshake.
        ctx.use_private_key_file(o.keyFile, ssl::context::pem, ec);
        if (ec) {
            error = "cannot use the private key " + o.keyFile + ": " + ec.message();
            return false;
        }
    }
    beast::error_code ec;
    // The worker contexts exist before the first accept, which deals connections out among them.
    unsigned n = o.threads == 0 ? std::max(1u, std::thread::hardware_concurrency()) : o.threads;
    while (impl_->contexts.size() < n) impl_->contexts.push_back(std::make_unique<asio::io_context>());
    tcp::resolver resolver(impl_->First());
    auto results = resolver.resolve(o.host, std::to_string(o.port), tcp::resolver::numeric_service, ec);
    if (ec || results.empty()) {
        error = "cannot resolve " + o.host + ": " + ec.message();
        return false;
    }
    // Only the first resolved address is used, so a name with both an IPv6 and an IPv4 address is
    // served on one of them.
    tcp::endpoint ep = results.begin()->endpoint();
    impl_->acceptor.emplace(impl_->First());
    auto& a = *impl_->acceptor;
    a.open(ep.protocol(), ec);
    // Lets a restarted server bind again while connections of the previous run still linger in
    // TIME_WAIT.
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(ep, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + o.host + ":" + std::to_string(o.port) + ": " + ec.message();
        return false;
    }
    // Asked of the socket rather than copied from the options, because port 0 is replaced by a
    // real one at bind time.
    impl_->bound = a.local_endpoint();
    impl_->Accept();
    return true;
}

std::string HttpServer::Url() const {
    const auto& addr = impl_->bound.address();
    std::string host = addr.is_v6() ? "[" + addr.to_string() + "]" : addr.to_string();
    return std::string(impl_->tls ? "https://" : "http://") + host + ":" +
           std::to_string(impl_->bound.port());
}

std::string HttpServer::CertificateSha256() const {
    if (!impl_->tls) return {};
    // The returned certificate still belongs to the TLS context and must not be freed.
    return CertificateFingerprint(SSL_CTX_get0_certificate(impl_->tls->native_handle()));
}

bool HttpServer::IsLoopback() const {
    return impl_->bound.address().is_loopback();
}

// Blocks the calling thread, which itself serves the first context; call it after Listen has
// succeeded. It returns once every context has stopped and the workers are joined.
void HttpServer::Run(bool stopOnSignals) {
    std::optional<asio::signal_set> signals;
    if (stopOnSignals) {
        signals.emplace(impl_->First(), SIGINT, SIGTERM);
        signals->async_wait([this](beast::error_code, int) { Stop(); });
    }
    // Each context waits for connections even while it has none.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (auto& c : impl_->contexts) guards.push_back(asio::make_work_guard(*c));
    std::vector<std::thread> workers;
    // Starts at 1 because context 0 runs on the calling thread below.
    for (std::size_t i = 1; i < impl_->contexts.size(); ++i) {
        workers.emplace_back([this, i] { impl_->contexts[i]->run(); });
    }
    impl_->First().run();
    for (auto& t : workers) t.join();
    std::fprintf(stderr, "%s\n", Metrics().Summary().c_str());
}

// Can be called from any thread and does not wait: each run() returns as soon as its current
// callback ends, and pending operations are left unfinished. A stopped context stays stopped, so a
// later Run would return at once.
void HttpServer::Stop() {
    for (auto& c : impl_->contexts) c->stop();
}

// Works from the name alone, before anything listens. One non-loopback address among the results
// is enough for false, and so is a name that does not resolve.
bool IsLoopbackHost(const std::string& host) {
    asio::io_context io;
    tcp::resolver resolver(io);
    beast::error_code ec;
    auto results = resolver.resolve(host, "0", tcp::resolver::numeric_service, ec);
    if (ec || results.empty()) return false;
    for (const auto& r : results) {
        if (!r.endpoint().address().is_loopback()) return false;
    }
    return true;
}

}  // namespace server
