// The server as a process: its command line, its first line, health over HTTP and verified HTTPS,
// refusals, sessions and rate limits.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "server/Fixture.hpp"

namespace servertest {
namespace {

// One refused command line. An argument equal to "DATA" stands for the data folder, which the test
// creates only when the case runs; `errorMentions` must appear somewhere in the standard error.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    const char* errorMentions;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

// A throwaway certificate for 127.0.0.1, made by the openssl command.
std::string SelfSignedCommand(const std::string& cert, const std::string& key) {
    return "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
           "-subj /CN=flashcards-test -addext subjectAltName=IP:127.0.0.1 -keyout " +
           key + " -out " + cert + " 2>/dev/null";
}

// A file that can't be opened reads as an empty string, so comparing two reads only means
// something when the file is known to exist.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fingerprint as `openssl x509 -fingerprint -sha256` prints it ("AB:CD:...").
std::string OpensslFingerprint(const std::string& certFile) {
    std::string printed;
    FILE* p = popen(("openssl x509 -noout -fingerprint -sha256 -in " + certFile).c_str(), "r");
    if (!p) return "";
    char buf[256];
    while (fgets(buf, sizeof buf, p)) printed += buf;
    pclose(p);
    // Takes what follows the equals sign. The line break is removed after that, so the result can
    // be compared directly with what the server prints or returns.
    std::string fingerprint = printed.substr(printed.find('=') + 1);  // "sha256 Fingerprint=AB:CD:...\n"
    fingerprint.erase(fingerprint.find_last_not_of("\r\n") + 1);
    return fingerprint;
}

class ServerCli : public ::testing::TestWithParam<CliCase> {};

// Runs the binary to its end, so each case in the table has to be one the server refuses: a
// command line that it accepted would leave it serving and the test waiting.
TEST_P(ServerCli, RefusesWithItsExitCodeAndSaysWhy) {
    TempDir data;
    auto args = GetParam().args;
    for (auto& a : args) {
        // Only an argument that is exactly "DATA" is replaced. Each case gets a new, empty folder,
        // so no case sees what another left behind.
        if (a == "DATA") a = data.Path();
    }
    auto e = RunServer(args, GetParam().input);
    EXPECT_EQ(e.code, GetParam().exitCode) << e.err;
    EXPECT_NE(e.err.find(GetParam().errorMentions), std::string::npos) << e.err;
    // A refusal has to come before the server starts to listen, not after it has announced an
    // address.
    EXPECT_EQ(e.out.find("listening on"), std::string::npos);
}

// Every row expects exit code 2, the code for a command line or input that is not accepted;
// failures met later, such as a name already taken, give 1 in the tests below. "short" has five
// characters, under the minimum of eight. The last argument turns each name into part of the
// test's name, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerCli,
    ::testing::Values(
        CliCase{"any_address_without_tls", {"--listen", "0.0.0.0:0", "--data", "DATA"}, "", 2, "--tls-cert"},
        CliCase{"ipv6_any_without_tls", {"--listen", "[::]:0", "--data", "DATA"}, "", 2, "--tls-cert"},
        CliCase{"listen_without_port", {"--listen", "127.0.0.1", "--data", "DATA"}, "", 2, "HOST:PORT"},
        CliCase{"cert_without_key", {"--tls-cert", "/etc/hostname", "--data", "DATA"}, "", 2, "--tls-key"},
        CliCase{"no_data_folder", {"--listen", "127.0.0.1:0"}, "", 2, "--data"},
        CliCase{"short_password", {"--data", "DATA", "add-teacher", "ms.lee"}, "short\n", 2, "8 to 1024"},
        CliCase{"login_with_email",
                {"--data", "DATA", "add-teacher", "lee@school.org"},
                "long enough\n",
                2,
                "login name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerProcessTest, FirstLineNamesTheBoundPortAndHealthAnswers) {
    TempDir data;
    ServerProcess s;
    ASSERT_TRUE(s.Start({"--listen", "127.0.0.1:0", "--data", data.Path()})) << s.FirstLine();
    // The server was asked for port 0, and the pattern wants a first digit from 1 to 9, so the
    // line must name the port the system really gave and not the one requested.
    EXPECT_TRUE(
        std::regex_match(s.FirstLine(), std::regex(R"(listening on http://127\.0\.0\.1:[1-9][0-9]*)")));
    auto r = Http(s.Host(), s.Port(), {"GET", "/api/v1/health"});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(json::parse(r.body)["status"], "ok");
    // Stop sends SIGTERM, so exit code 0 means the server handled the signal and ended by itself;
    // death by the signal would give -1.
    EXPECT_EQ(s.Stop(), 0);
}

TEST(ServerProcessTest, ATeacherNameIsTakenOnce) {
    TempDir data;
    // The folder "made" doesn't exist yet, so the server has to create it. The temp folder itself
    // would prove nothing about permissions, as mkdtemp already makes it private.
    EXPECT_EQ(RunServer({"--data", data.Path() + "/made", "add-teacher", "ms.lee"}, "correct horse\n").code,
              0);
    // What the server made is its account's alone: the folder and the database in it.
    for (const char* path : {"/made", "/made/flashcards-server.sqlite"}) {
        auto perms = std::filesystem::status(data.Path() + path).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << path;
    }
    // This is a different data folder from "made", so the same name is still free here. The
    // refusal comes with the next call, which uses this folder again.
    EXPECT_EQ(RunServer({"--data", data.Path(), "add-teacher", "ms.lee"}, "correct horse\n").code, 0);
    auto again = RunServer({"--data", data.Path(), "add-teacher", "ms.lee"}, "another password\n");
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos);
    // The first password still works: the second attempt replaced nothing.
    ServerProcess s;
    ASSERT_TRUE(s.Start({"--listen", "127.0.0.1:0", "--data", data.Path()}));
    auto ok =
        Http(s.Host(), s.Port(),
             {"POST", "/api/v1/login", json{{"login", "ms.lee"}, {"password", "correct horse"}}.dump()});
    auto old =
        Http(s.Host(), s.Port(),
             {"POST", "/api/v1/login", json{{"login", "ms.lee"}, {"password", "another password"}}.dump()});
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(old.status, 401);
}

// Goes through the whole path over TLS: a verified request, a login, a new class and a join code.
// It ends by comparing the fingerprint in the join code with the one openssl computes from the
// certificate file.
TEST(ServerProcessTest, ServesHttpsWithTheGivenCertificate) {
    TempDir data;
    ASSERT_EQ(RunServer({"--data", data.Path(), "add-teacher", "ms.lee"}, "correct horse\n").code, 0);
    std::string cert = data.Path() + "/cert.pem", key = data.Path() + "/key.pem";
    ASSERT_EQ(std::system(SelfSignedCommand(cert, key).c_str()), 0);
    ServerProcess s;
    ASSERT_TRUE(
        s.Start({"--listen", "127.0.0.1:0", "--data", data.Path(), "--tls-cert", cert, "--tls-key", key}))
        << s.FirstLine();
    EXPECT_EQ(s.FirstLine().rfind("listening on https://127.0.0.1:", 0), 0u) << s.FirstLine();
    // The certificate is self-signed, so the same file serves as the trust anchor for the client.
    auto r = Https(s.Host(), s.Port(), {"GET", "/api/v1/health"}, cert);
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.Header("strict-transport-security"), "");

    // A class code over HTTPS carries the fingerprint a device checks the certificate against.
    auto login = Https(
        s.Host(), s.Port(),
        {"POST", "/api/v1/login", json{{"login", "ms.lee"}, {"password", "correct horse"}}.dump()}, cert);
    ASSERT_EQ(login.status, 200) << login.body;
    HttpCall make{"POST", "/api/v1/classes", json{{"name", "3B"}}.dump()};
    std::string cookie = login.Header("set-cookie");
    // A request that changes something needs both the session cookie, cut at its attributes, and
    // the CSRF token from the login reply.
    make.headers = {{"Cookie", cookie.substr(0, cookie.find(';'))},
                    {"X-CSRF-Token", json::parse(login.body)["csrf"].get<std::string>()}};
    auto cls = Https(s.Host(), s.Port(), make, cert);
    ASSERT_EQ(cls.status, 201) << cls.body;
    // Copying the earlier call keeps its cookie and token headers; only the target and the body
    // change.
    HttpCall issue = make;
    issue.target =
        "/api/v1/classes/" + std::to_string(json::parse(cls.body)["id"].get<int>()) + "/join-codes";
    issue.body = "{}";
    auto code = Https(s.Host(), s.Port(), issue, cert);
    ASSERT_EQ(code.status, 201) << code.body;
    EXPECT_EQ(json::parse(code.body)["certificate_sha256"], OpensslFingerprint(cert));
    // Plain HTTP to the TLS port gets no answer.
    EXPECT_EQ(Http(s.Host(), s.Port(), {"GET", "/api/v1/health"}).status, 0);
}

// Issues a certificate twice in one data folder and checks that the CA file stays byte for byte
// the same. Clients that trust that CA can then go on connecting after the server's certificate
// has been replaced.
TEST(ServerProcessTest, MadeCertificateIsTrustedThroughItsCaAndReissuingKeepsTheCa) {
    TempDir data;
    auto made =
        RunServer({"--data", data.Path(), "make-certificate", "--name", "localhost", "--ip", "127.0.0.1"});
    ASSERT_EQ(made.code, 0) << made.err;
    std::string tls = data.Path() + "/tls";
    auto key = std::filesystem::status(tls + "/server.key").permissions();
    // The private key must be closed to the group and to others.
    EXPECT_EQ(key & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    std::string ca = ReadFile(tls + "/ca.crt");
    // Issued again for a new address: a new server certificate under the same CA.
    auto again = RunServer({"--data", data.Path(), "make-certificate", "--ip", "127.0.0.1", "--ip", "::1"});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(ReadFile(tls + "/ca.crt"), ca);
    // The CA staying the same could also mean that nothing was issued; different output shows that
    // the second run did make something new.
    EXPECT_NE(again.out, made.out);

    ServerProcess s;
    ASSERT_TRUE(s.Start({"--listen", "127.0.0.1:0", "--data", data.Path(), "--tls-cert", tls + "/server.crt",
                         "--tls-key", tls + "/server.key"}))
        << s.FirstLine();
    // Trusting only the CA, with the address checked against the certificate.
    EXPECT_EQ(Https(s.Host(), s.Port(), {"GET", "/api/v1/health"}, tls + "/ca.crt").status, 200);
    // The server certificate alone is not a CA: trusting it as one fails.
    EXPECT_EQ(Https(s.Host(), s.Port(), {"GET", "/api/v1/health"}, tls + "/server.crt").status, 0);
    // "SHA-256: " is nine characters long, so adding 9 lands on the first hex digit. All that
    // follows is kept apart from the trailing line breaks, so the fingerprint must stay the last
    // thing the command prints.
    std::string printed = again.out.substr(again.out.find("SHA-256: ") + 9);
    printed.erase(printed.find_last_not_of("\n") + 1);
    EXPECT_EQ(printed, OpensslFingerprint(tls + "/server.crt"));
    // 300 is over 255, the highest value of an IPv4 part. The last check, with neither a name nor
    // an address given, is refused with the same code.
    auto bad = RunServer({"--data", data.Path(), "make-certificate", "--ip", "300.1.1.1"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("not an IP address"), std::string::npos) << bad.err;
    EXPECT_EQ(RunServer({"--data", data.Path(), "make-certificate"}).code, 2);
}

TEST(ServerProcessTest, AKeyThatIsNotTheCertificatesIsRefused) {
    TempDir data;
    std::string cert = data.Path() + "/cert.pem", key = data.Path() + "/key.pem";
    ASSERT_EQ(std::system(SelfSignedCommand(cert, key).c_str()), 0);
    // The certificate's path is given for both flags, so the second file exists and is readable
    // but holds no private key. That is found only on loading it, hence exit code 1 and not 2.
    auto e =
        RunServer({"--listen", "127.0.0.1:0", "--data", data.Path(), "--tls-cert", cert, "--tls-key", cert});
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.err.find("private key"), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
}

TEST(ServerProcessTest, AConfigFileSuppliesTheFlagsAndTheCommandLineWins) {
    TempDir data;
    std::string config = data.Path() + "/server.toml";
    // The file asks for all interfaces without a certificate, which the server refuses. The
    // refusal below therefore proves that the file's listen value was read.
    std::ofstream(config) << "listen = \"0.0.0.0:0\"\ndata = \"" << data.Path() << "\"\n";
    auto refused = RunServer({"--config", config});
    EXPECT_EQ(refused.code, 2) << "the file's non-loopback address without a certificate";
    ServerProcess s;
    // Only the listen address is overridden. No --data is given here, and the server won't start
    // without one, so a successful start also shows that the folder came from the file.
    ASSERT_TRUE(s.Start({"--config", config, "--listen", "127.0.0.1:0"})) << s.FirstLine();
    EXPECT_EQ(Http(s.Host(), s.Port(), {"GET", "/api/v1/health"}).status, 200);
}

TEST(ServerProcessTest, AClientThatStopsSendingIsDropped) {
    TempDir data;
    ServerProcess s;
    ASSERT_TRUE(s.Start({"--listen", "127.0.0.1:0", "--data", data.Path(), "--timeout", "1"}));
    namespace asio = boost::asio;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), s.Port()});
    // The blank line that ends the headers is left out, so the server keeps waiting for the rest
    // of the request until its one-second timeout.
    std::string partial = "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    asio::write(socket, asio::buffer(partial));
    // The reply never comes: the server closes the connection once its timeout passes. (A socket
    // receive timeout of 10 s keeps a server that never closes from hanging the test.)
    timeval tv{10, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[64];
    boost::system::error_code ec;
    std::size_t n = socket.read_some(asio::buffer(buf), ec);
    EXPECT_EQ(n, 0u);
    // End of file means an orderly close with nothing sent before it; a reset connection would
    // give another error.
    EXPECT_EQ(ec, asio::error::eof) << ec.message();
    // Other clients are served meanwhile and after.
    EXPECT_EQ(Http(s.Host(), s.Port(), {"GET", "/api/v1/health"}).status, 200);
}

// Every route docs/openapi.yaml describes is served with the methods it lists, under that pattern.
TEST(ServerProcessTest, EveryDocumentedRouteIsServed) {
    // The path comes from the build. The file is read line by line and not parsed as YAML, so the
    // patterns below depend on its indentation: two spaces before a path, four before a method.
    std::ifstream doc(FC_SERVER_OPENAPI);
    ASSERT_TRUE(doc) << "docs/openapi.yaml";
    std::vector<std::pair<std::string, std::string>> routes;
    std::string line, path;
    // The API's routes; the pages' (under /teacher and /play) are HTML, checked by their own tests.
    static const std::regex kPath(R"(^  (/\S+):$)"), kMethod(R"(^    (get|post|put|delete):$)");
    std::smatch m;
    while (std::getline(doc, line)) {
        // A path outside /api/v1/ sets `path` to an empty string, which makes the method lines
        // under it be skipped. Otherwise they would be added to the API path before them.
        if (std::regex_match(line, m, kPath)) path = m[1].str().rfind("/api/v1/", 0) == 0 ? m[1].str() : "";
        if (std::regex_match(line, m, kMethod) && !path.empty()) {
            std::string method = m[1];
            for (auto& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            routes.emplace_back(method, path);
        }
    }
    // A lower bound, so that a change in the document's layout that stops the patterns from
    // matching fails here instead of leaving the loops below with nothing to check.
    ASSERT_GE(routes.size(), 18u);

    TempDir data;
    ServerProcess s;
    ASSERT_TRUE(s.Start({"--listen", "127.0.0.1:0", "--data", data.Path()}));
    for (const auto& [method, pattern] : routes) {
        // Puts 1 in place of {id} or {code}, so /api/v1/classes/{id}/join-codes becomes
        // /api/v1/classes/1/join-codes. Nothing with that id has to exist: the requests carry no
        // session, and a refusal such as 401 or 404 is accepted here.
        std::string target = std::regex_replace(pattern, std::regex(R"(\{(id|code)\})"), "1");
        auto r =
            Http(s.Host(), s.Port(), {method, target, method == "GET" || method == "DELETE" ? "" : "{}"});
        EXPECT_NE(r.status, 405) << method << " " << pattern;
        EXPECT_NE(r.status, 0) << method << " " << pattern;
    }
    std::string log = s.Log();
    for (const auto& [method, pattern] : routes) {
        // An unserved path could pass the status checks with a 404, so the log decides: it must
        // name the route's pattern, not the target that was sent. The trailing space keeps
        // /api/v1/classes from matching inside a longer pattern that starts the same.
        EXPECT_NE(log.find(method + " " + pattern + " "), std::string::npos) << method << " " << pattern;
    }
    EXPECT_EQ(log.find("(unknown)"), std::string::npos) << log;
}

using SessionTest = ServerFixture;

// Logs in afresh instead of using the fixture's teacher session, so logging out here can be shown
// to end this session and leave the other one for the same server working.
TEST_F(SessionTest, SessionCookieIsHttpOnlySecureStrictAndLogoutEndsIt) {
    auto r = Call({"POST", "/api/v1/login", json{{"login", "ms.lee"}, {"password", "correct horse"}}.dump()});
    ASSERT_EQ(r.status, 200);
    std::string cookie = r.Header("set-cookie");
    for (const char* attr : {"HttpOnly", "Secure", "SameSite=Strict", "Path=/"}) {
        EXPECT_NE(cookie.find(attr), std::string::npos) << attr << " in " << cookie;
    }
    // A browser sends back only the name and value, so the attributes are cut off at the first
    // semicolon.
    Teacher t{cookie.substr(0, cookie.find(';')), json::parse(r.body)["csrf"]};
    EXPECT_EQ(AsTeacher(t, "GET", "/api/v1/classes").status, 200);
    EXPECT_EQ(AsTeacher(t, "POST", "/api/v1/logout").status, 204);
    EXPECT_EQ(AsTeacher(t, "GET", "/api/v1/classes").status, 401);
    // The other session is its own.
    EXPECT_EQ(AsTeacher(lee, "GET", "/api/v1/classes").status, 200);
}

TEST_F(SessionTest, LoginAndJoiningAreRateLimited) {
    // The limits are read at start, so the fixture's server is replaced by one with low limits.
    // The teacher's session and class from before are used again further down, so they have to
    // survive the restart.
    server->Stop();
    StartServer({"--login-attempts", "3", "--join-attempts", "3"});
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) {
        statuses.push_back(
            Call({"POST", "/api/v1/login", json{{"login", "mr.khan"}, {"password", "wrong"}}.dump()}).status);
    }
    // Three attempts are allowed, so the first three fail on the password and the fourth is
    // refused without regard to it.
    EXPECT_EQ(statuses, (std::vector<int>{401, 401, 401, 429}));
    // Once refused, the right password is refused too and no session is made.
    auto r =
        Call({"POST", "/api/v1/login", json{{"login", "mr.khan"}, {"password", "battery staple"}}.dump()});
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.Header("set-cookie"), "");

    std::string code = JoinCode(lee, classId);
    statuses.clear();
    // Three unknown codes use up the join attempts, after which the valid code gets 429 as well.
    // The first of them still gets 404, so the logins refused above did not count against joining.
    for (const char* c : {"ZZZZZZZZ", "ZZZZZZZY", "ZZZZZZZX"}) {
        statuses.push_back(Call({"POST", "/api/v1/join", json{{"code", c}}.dump()}).status);
    }
    statuses.push_back(Call({"POST", "/api/v1/join", json{{"code", code}}.dump()}).status);
    EXPECT_EQ(statuses, (std::vector<int>{404, 404, 404, 429}));
    // The class stays empty, so the refused join with the valid code created no child.
    EXPECT_TRUE(Children(lee, classId).empty());
}

}  // namespace
}  // namespace servertest
