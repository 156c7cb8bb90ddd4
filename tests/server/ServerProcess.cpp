/*
 * Runs the server binary as a child process and talks to it over blocking HTTP or HTTPS. A command
 * that ends by itself is run with its streams redirected to files and read back after it exits. A
 * long-running server is started with a pipe on its standard output, and the address and port are
 * taken from its first line, so requests can only be made after a successful start. Both clients
 * share one request and reply routine, and report a failed connection or exchange as status 0
 * instead of throwing.
 */
#include "server/ServerProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace servertest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

TempDir::TempDir() {
    // mkdtemp replaces the X's in place, so it needs a writable string of its own; the changed
    // string is then the path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "fc-server-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ServerBinary() {
    return FC_SERVER_BINARY;
}

namespace {

// The pointers refer into `binary` and `args`, so both must outlive the result. execv needs the
// closing null pointer to find the end.
std::vector<char*> Argv(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Files are used instead of pipes so that the child can write any amount without the parent having
// to drain it. The wait has no time limit, so the arguments must make the binary finish by itself.
Exit RunServer(const std::vector<std::string>& args, const std::string& input) {
    TempDir io;
    std::string inFile = io.Path() + "/in", outFile = io.Path() + "/out", errFile = io.Path() + "/err";
    std::ofstream(inFile) << input;
    std::string binary = ServerBinary();
    auto argv = Argv(binary, args);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(inFile.c_str(), O_RDONLY);
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(binary.c_str(), argv.data());
        // Reached only if execv failed. _exit leaves without running the exit handlers or flushing
        // the stdio buffers copied from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Exit e;
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.out = ReadAll(outFile);
    e.err = ReadAll(errFile);
    return e;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) Stop();
    if (!errFile_.empty()) std::filesystem::remove(errFile_);
}

bool ServerProcess::Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // The process id and the object's address keep the log files of servers alive at the same time
    // apart.
    errFile_ =
        (std::filesystem::temp_directory_path() / ("fc-server-err-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(reinterpret_cast<std::uintptr_t>(this))))
            .string();
    std::string binary = ServerBinary();
    auto argv = Argv(binary, args);
    pid_ = fork();
    if (pid_ == 0) {
        int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fds[1], 1);
        dup2(err, 2);
        close(fds[0]);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file when
    // the server exits early.
    close(fds[1]);
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop look at the ten-second deadline even if the
        // server prints nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    firstLine_ = line.substr(0, line.find('\n'));
    std::smatch m;
    static const std::regex kLine(R"(^listening on https?://(127\.0\.0\.1|\[::1\]):([0-9]+)$)");
    if (!std::regex_match(firstLine_, m, kLine)) {
        // The process is stopped before its log is read, so the text appended for the failure
        // message is complete.
        Stop();
        firstLine_ += " / " + ReadAll(errFile_);
        return false;
    }
    // The brackets belong to the URL form only; the clients need the bare address.
    host_ = m[1].str() == "[::1]" ? "::1" : m[1].str();
    port_ = static_cast<unsigned short>(std::stoi(m[2].str()));
    return true;
}

std::string ServerProcess::Log() const {
    return ReadAll(errFile_);
}

int ServerProcess::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Clearing the pid makes a second Stop or the destructor do nothing, so no signal goes to a
    // pid the system may have reused.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string HttpReply::Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

namespace {

// Sends one request and reads one reply on a connected stream, plain or TLS. Any error returns the
// reply as it was built, with status 0.
template <class Stream>
HttpReply Exchange(Stream& stream, const std::string& host, const HttpCall& call) {
    http::request<http::string_body> req;
    req.method_string(call.method);
    req.target(call.target);
    req.version(11);
    req.set(http::field::host, host);
    if (!call.body.empty() || call.method == "POST" || call.method == "PUT") {
        if (!call.contentType.empty()) req.set(http::field::content_type, call.contentType);
        req.body() = call.body;
    }
    // Set after the defaults, so a caller's header replaces Host or Content-Type. prepare_payload
    // must follow the body, since it works out Content-Length.
    for (const auto& [k, v] : call.headers) req.set(k, v);
    req.keep_alive(false);
    req.prepare_payload();
    HttpReply reply;
    beast::error_code ec;
    http::write(stream, req, ec);
    if (ec) return reply;
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // 64 << 20 is 67,108,864 bytes, which is 64 MiB.
    parser.body_limit(64 << 20);
    http::read(stream, buffer, parser, ec);
    if (ec || !parser.is_done()) return reply;
    auto& res = parser.get();
    reply.status = static_cast<int>(res.result_int());
    for (const auto& f : res) {
        std::string name(f.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A multimap keeps repeated headers, such as several Set-Cookie lines.
        reply.headers.emplace(name, std::string(f.value()));
    }
    reply.body = res.body();
    return reply;
}

}  // namespace

HttpReply Http(const std::string& host, unsigned short port, const HttpCall& call) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(10));
    beast::error_code ec;
    stream.connect(tcp::endpoint(asio::ip::make_address(host), port), ec);
    if (ec) return {};
    return Exchange(stream, host, call);
}

HttpReply Https(const std::string& host, unsigned short port, const HttpCall& call,
                const std::string& caFile) {
    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    ctx.load_verify_file(caFile);
    ctx.set_verify_mode(asio::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, ctx);
    // Checks that the certificate is made out to `host`, on top of the chain check. A failure in
    // either ends the handshake and gives status 0.
    stream.set_verify_callback(asio::ssl::host_name_verification(host));
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(10));
    beast::error_code ec;
    beast::get_lowest_layer(stream).connect(tcp::endpoint(asio::ip::make_address(host), port), ec);
    if (ec) return {};
    stream.handshake(asio::ssl::stream_base::client, ec);
    if (ec) return {};
    return Exchange(stream, host, call);
}

}  // namespace servertest
