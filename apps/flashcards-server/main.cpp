// flashcards-server: the class server a school or a family runs on its own machine. Devices sync their
// children's completed cards to it; teachers log in to see their classes. Plain HTTP is served only on
// a loopback address: anything reachable from other machines needs a certificate.
#include <sys/stat.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/Api.hpp"
#include "server/Certificates.hpp"
#include "server/Crypto.hpp"
#include "server/HttpServer.hpp"
#include "server/StaticFiles.hpp"
#include "server/Validation.hpp"
#include "server/store/OpenStore.hpp"
#include "server/teacher/TeacherPages.hpp"

namespace {

// Wall-clock time, because these values are compared across runs of the server; a steady clock may
// start anew with the machine.
server::Millis NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "HOST:PORT", with an IPv6 address in brackets ("[::1]:0").
bool SplitListen(const std::string& text, std::string& host, std::uint16_t& port) {
    // The last colon parts host and port, so the colons inside an IPv6 address stay with the host:
    // "[::1]:0" gives "[::1]" and "0", and the brackets are then cut off to leave "::1". An empty
    // host or port is refused. The host may already be overwritten when false is returned, so
    // callers must not use it then.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.back() != ']' || host.size() < 3) return false;
        host = host.substr(1, host.size() - 2);
    }
    std::string p = text.substr(colon + 1);
    // At most five digits and nothing else, so stoul cannot throw and signs or spaces are refused.
    // 70000 gets through here and is stopped by the range check below.
    if (p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long v = std::stoul(p);
    if (v > 65535) return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}

// Returns the program's exit code: 2 when the name or password breaks the rules, 1 when the work
// itself fails. Everything that can be checked without the database is checked first, and the hash
// is made before the store is opened.
int AddTeacher(const std::string& database, const std::string& dataDir, const std::string& login) {
    if (!server::IsLoginName(login)) {
        std::cerr << "flashcards-server: a login name is 1 to 64 of letters, digits, '.', '_' and '-'\n";
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    // A line piped in with Windows line endings keeps its '\r' after getline. Left in, it would
    // become part of the password and later logins would not match.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    // Counts bytes, not characters, so letters outside ASCII count more than once in UTF-8.
    if (password.size() < 8 || password.size() > 1024) {
        std::cerr << "flashcards-server: the password (read from standard input) must be 8 to 1024 bytes\n";
        return 2;
    }
    auto hash = server::HashPassword(password);
    if (!hash) {
        std::cerr << "flashcards-server: not enough memory to hash the password\n";
        return 1;
    }
    auto store = server::OpenStore(database, dataDir);
    if (!store->AddTeacher(login, *hash, NowMs())) {
        std::cerr << "flashcards-server: a teacher with this login name already exists\n";
        return 1;
    }
    std::cout << "teacher added\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "flashcards-server: the class server for the flash-card game. Devices sync completed cards to it; "
        "teachers see their classes. Without a certificate it serves loopback addresses only."};
    std::string listen = "127.0.0.1:8080";
    std::string dataDir;
    std::string database;
    std::string certFile, keyFile;
    // 1 MiB; the option accepts 1024 bytes up to 64 MiB.
    std::size_t bodyLimit = 1 << 20;
    unsigned timeoutSeconds = 30;
    unsigned threads = 0;
    unsigned retentionDays = 365;
    int loginAttempts = 10;
    int joinAttempts = 20;
    std::string webDir;
    app.add_option("--listen", listen, "HOST:PORT to serve on; port 0 picks a free one ([::1]:PORT for IPv6)")
        ->capture_default_str();
    app.add_option("--data", dataDir,
                   "the server's data folder (made if missing); the SQLite file lives here")
        ->required();
    app.add_option("--database", database,
                   "sqlite (the default: a file in --data) or a postgresql://USER@HOST/DBNAME URL");
    auto* cert = app.add_option("--tls-cert", certFile, "PEM certificate chain: serve HTTPS")
                     ->check(CLI::ExistingFile);
    auto* key =
        app.add_option("--tls-key", keyFile, "PEM private key of --tls-cert")->check(CLI::ExistingFile);
    // Each option requires the other, so the code below can take an empty certFile to mean plain
    // HTTP without looking at the key.
    cert->needs(key);
    key->needs(cert);
    app.add_option("--body-limit", bodyLimit, "the largest request body taken, in bytes")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1024}, std::size_t{64} << 20));
    app.add_option("--timeout", timeoutSeconds,
                   "seconds a request may take to arrive before the client is dropped")
        ->capture_default_str()
        ->check(CLI::Range(1u, 3600u));
    app.add_option("--threads", threads, "worker threads; 0 is one per core")->capture_default_str();
    app.add_option("--retention-days", retentionDays,
                   "days an erased child's tombstone is kept so their devices learn they left")
        ->capture_default_str()
        ->check(CLI::Range(1u, 3650u));
    app.add_option("--login-attempts", loginAttempts,
                   "login attempts allowed a minute from one address, and for one login name")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--join-attempts", joinAttempts,
                   "join and link attempts allowed a minute from one address")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--web", webDir,
                   "the browser game's built folder (make web-build makes build-web): served at /play/, "
                   "the same origin as the API")
        ->check(CLI::ExistingDirectory);
    app.set_config("--config", "", "read these options from a TOML or INI file (flags given here win)");
    auto* add =
        app.add_subcommand("add-teacher", "add a teacher account; the password is read from standard input");
    std::string login;
    add->add_option("NAME", login, "the login name (letters, digits, '.', '_', '-')")->required();
    auto* makeCert = app.add_subcommand("make-certificate",
                                        "make a certificate for this server, signed by a CA of its own kept "
                                        "in DATA/tls (made once, reused after)");
    std::vector<std::string> certNames, certAddresses;
    makeCert->add_option("--name", certNames, "a host name the devices reach the server by (repeatable)");
    makeCert->add_option("--ip", certAddresses, "an IP address the devices reach the server by (repeatable)");
    // At most one subcommand; with none the program serves.
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help text or the error. Help gives 0, and the parser's various error
        // codes all become 2, the code used here for wrong usage.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Comes before anything that hashes a password or makes a certificate.
    if (!server::InitCrypto()) {
        std::cerr << "flashcards-server: libsodium could not start\n";
        return 1;
    }
    // The database holds children's answers: what the server makes is readable by its own account only.
    umask(077);
    try {
        std::error_code ec;
        // Comes after the umask, so a new folder is open to its owner alone (0777 less 077 is
        // 0700). A folder that already exists keeps its mode. The subcommands below need the
        // folder too, so it is made before they are looked at.
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            std::cerr << "flashcards-server: cannot make the data folder " << dataDir << ": " << ec.message()
                      << "\n";
            return 1;
        }
        // A subcommand tests true when it was given on the command line.
        if (*add) return AddTeacher(database, dataDir, login);
        if (*makeCert) {
            server::IssuedCertificate issued;
            std::string error;
            if (!server::IssueCertificate((std::filesystem::path(dataDir) / "tls").string(), certNames,
                                          certAddresses, issued, error)) {
                std::cerr << "flashcards-server: " << error << "\n";
                return 2;
            }
            std::cout << "serve with: --tls-cert " << issued.serverCert << " --tls-key " << issued.serverKey
                      << "\n"
                      << "install on each device: " << issued.caCert << "\n"
                      << "keep safe (needed only to issue again): " << issued.caKey << "\n"
                      << "certificate SHA-256: " << issued.sha256 << "\n";
            return 0;
        }

        server::HttpOptions http;
        if (!SplitListen(listen, http.host, http.port)) {
            std::cerr << "flashcards-server: --listen takes HOST:PORT (for example 127.0.0.1:8080)\n";
            return 2;
        }
        http.certFile = certFile;
        http.keyFile = keyFile;
        // Judges the host as it was typed, before the database is opened or a socket made. The
        // check after Listen asks the server itself.
        if (certFile.empty() && !server::IsLoopbackHost(http.host)) {
            std::cerr
                << "flashcards-server: refusing to serve " << http.host
                << " over plain HTTP: other machines could read the children's answers and the teachers' "
                   "passwords. Give --tls-cert and --tls-key, or listen on 127.0.0.1.\n";
            return 2;
        }
        http.bodyLimit = bodyLimit;
        http.timeout = std::chrono::seconds(timeoutSeconds);
        http.threads = threads;

        auto store = server::OpenStore(database, dataDir);
        // Widened to Millis before multiplying: the default of 365 days is 31,536,000,000 ms, more
        // than 32 bits can hold.
        const server::Millis retentionMs = server::Millis{retentionDays} * 86400000;
        // Swept once at the start, since the hourly thread waits a full hour before its first
        // turn; a server restarted often would otherwise never drop any.
        store->DropTombstones(NowMs() - retentionMs);
        server::ApiOptions apiOptions;
        apiOptions.loginPerMinute = loginAttempts;
        apiOptions.joinPerMinute = joinAttempts;
        std::unique_ptr<server::StaticFiles> game;
        // Stays null without --web, which both switches off the /play/ route and sends the home
        // page to the teachers' pages instead.
        if (!webDir.empty()) game = std::make_unique<server::StaticFiles>(webDir, "/play/");
        // The API is made once the certificate is loaded (its fingerprint goes with every code); no
        // request is served before Run.
        std::unique_ptr<server::Api> api;
        std::unique_ptr<server::TeacherPages> pages;
        // Tried in order: teacher pages, the game's files, the bare home address, and the API for
        // whatever is left. It captures by reference, so it sees api and pages once they are
        // filled in further down; called earlier, it would dereference null pointers.
        auto route = [&](const server::Request& r) {
            if (server::TeacherPages::Serves(r.target)) return pages->Handle(r);
            if (game && game->Serves(r.target)) return game->Handle(r);
            // The second test asks whether the target starts with "/?", so "/?a=1" is redirected
            // too, while "/x" goes on to the API.
            if (r.target == "/" || r.target.rfind("/?", 0) == 0) {
                server::Response home;
                home.status = 303;
                // A redirect carries no body, so it names no content type.
                home.contentType.clear();
                home.headers.emplace_back("Location", game ? "/play/" : "/teacher/");
                home.route = "/";
                return home;
            }
            return api->Handle(r);
        };
        server::HttpServer srv(
            http, route, [](const std::string& method, const std::string& route, int status, double ms) {
                // Routes, not targets: ids, codes and tokens never reach the log.
                std::fprintf(stderr, "%s %s %d %.1f ms\n", method.c_str(), route.c_str(), status, ms);
            });
        std::string error;
        if (!srv.Listen(error)) {
            std::cerr << "flashcards-server: " << error << "\n";
            return 1;
        }
        // Asked once the server is listening, so the answer no longer rests on the text given to
        // --listen.
        if (certFile.empty() && !srv.IsLoopback()) {
            std::cerr << "flashcards-server: refusing to serve a non-loopback address over plain HTTP\n";
            return 2;
        }
        // The fingerprint is read after Listen, and the options must be complete before the API is
        // built from them on the next line.
        apiOptions.certificateSha256 = srv.CertificateSha256();
        api = std::make_unique<server::Api>(*store, apiOptions);
        pages = std::make_unique<server::TeacherPages>(*store, *api);
        // Printed once the socket is listening and flushed at once, so a program reading this
        // through a pipe learns that it can connect.
        std::cout << "listening on " << srv.Url() << std::endl;

        // Tombstones older than the retention period go once an hour while the server runs.
        std::mutex m;
        std::condition_variable cv;
        // Shared by the main thread and the sweeper; read and written with m held.
        bool stopping = false;
        std::thread sweeper([&] {
            std::unique_lock lock(m);
            // False means an hour went by without a stop, so the body sweeps; true means stopping
            // was set, and the thread ends. A spurious wake-up tests the flag and goes back to
            // waiting.
            while (!cv.wait_for(lock, std::chrono::hours(1), [&] { return stopping; })) {
                try {
                    store->DropTombstones(NowMs() - retentionMs);
                } catch (const std::exception& e) {
                    // Caught inside the loop: an exception leaving a thread ends the whole
                    // process. This way a failed sweep is logged and tried again an hour later.
                    std::fprintf(stderr, "dropping old tombstones failed: %s\n", e.what());
                }
            }
        });
        // Blocks until the server is stopped; the lines after it are the shutdown.
        srv.Run(true);
        {
            // Taking the lock keeps the change from slipping in between the sweeper's test of the
            // flag and its going to sleep, where the notification would be lost and the join could
            // last up to an hour.
            std::lock_guard lock(m);
            stopping = true;
        }
        cv.notify_all();
        // The sweeper uses the mutex, the condition variable and the store by reference, so it has
        // to end before they go out of scope. If a sweep is under way, the stop waits for it.
        sweeper.join();
        std::cerr << "stopped\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "flashcards-server: " << e.what() << "\n";
        return 1;
    }
}
