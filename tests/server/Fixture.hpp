/*
 * Sets up real HTTP traffic against a server process on a temporary data directory. Teachers are
 * added by command before the server starts; then one logs in and makes a class. Later steps build
 * on that: the teacher's cookie and CSRF token get a join code, the code gets a Device, and its
 * token authorises uploads. Requests go through Call, which asks the current process for its
 * address, so a test can start the server again on the same data.
 */
#pragma once
// A running server with one teacher logged in and a class, and the small helpers its tests share:
// card JSON, teacher and device calls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/ServerProcess.hpp"

namespace servertest {

using nlohmann::json;

/// A lower-case UUID that differs for each `n` (and each `salt`).
inline std::string Uuid(int n, int salt = 0) {
    // A UUID is 36 characters and the terminator makes 37. Uuid(1, 2) gives
    // 00000002-0000-4000-8000-000000000001, where the 4 and the 8 are the version and variant
    // digits.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-0000-4000-8000-%012x", salt, n);
    return buf;
}

inline std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// 7 x 8 answered 54, then 56: a completed card with one wrong answer.
inline json CardJson(const std::string& eventId, std::int64_t seq) {
    // The shown time is an hour before the call, so building the same card twice can give
    // different JSON. A test that resends a card unchanged should keep the first object.
    return json{{"event_id", eventId},
                {"seq", seq},
                {"fact", {{"first", 7}, {"op", 2}, {"second", 8}}},
                {"shown_at", NowMs() - 3600000},
                {"submissions", json::array({{{"value", 54}, {"right", false}, {"ms", 2100}},
                                             {{"value", 56}, {"right", true}, {"ms", 3400}}})},
                {"game", {{"id", 1}, {"kind", 0}}}};
}

struct Device {
    std::string childId;
    std::string deviceId;
    std::string token;
};

// `cookie` holds just the name=value pair, ready to send back; `csrf` comes from the body of the
// login reply.
struct Teacher {
    std::string cookie;
    std::string csrf;
};

class ServerFixture : public ::testing::Test {
  protected:
    // Only the first teacher is logged in. The second exists in the store, and a test that needs
    // another teacher calls Login for it.
    void SetUp() override {
        ASSERT_EQ(RunServer({"--data", data.Path(), "add-teacher", "ms.lee"}, "correct horse\n").code, 0);
        ASSERT_EQ(RunServer({"--data", data.Path(), "add-teacher", "mr.khan"}, "battery staple\n").code, 0);
        StartServer();
        lee = Login("ms.lee", "correct horse");
        auto r = AsTeacher(lee, "POST", "/api/v1/classes", json{{"name", "3B"}}.dump());
        ASSERT_EQ(r.status, 201) << r.body;
        classId = json::parse(r.body)["id"].get<std::int64_t>();
    }

    // Calling it again drops the old process object and starts a new one on the same data. `extra`
    // goes after the standard options.
    void StartServer(std::vector<std::string> extra = {}) {
        server = std::make_unique<ServerProcess>();
        std::vector<std::string> args{"--listen", "127.0.0.1:0", "--data", data.Path(), "--threads", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(server->Start(args)) << server->FirstLine();
    }

    HttpReply Call(HttpCall call) { return Http(server->Host(), server->Port(), call); }

    Teacher Login(const std::string& login, const std::string& password) {
        auto r = Call({"POST", "/api/v1/login", json{{"login", login}, {"password", password}}.dump()});
        EXPECT_EQ(r.status, 200) << r.body;
        // A failed login is recorded but does not stop the test: the empty Teacher comes back and
        // later calls go out with empty headers.
        if (r.status != 200) return {};
        std::string cookie = r.Header("set-cookie");
        return Teacher{cookie.substr(0, cookie.find(';')), json::parse(r.body)["csrf"].get<std::string>()};
    }

    HttpReply AsTeacher(const Teacher& t, const std::string& method, const std::string& target,
                        const std::string& body = "") {
        HttpCall c{method, target, body};
        // The CSRF token goes with every method, GET included, so callers need not tell them
        // apart.
        c.headers = {{"Cookie", t.cookie}, {"X-CSRF-Token", t.csrf}};
        return Call(c);
    }

    HttpReply AsDevice(const Device& d, const std::string& target, const std::string& body) {
        HttpCall c{"POST", target, body};
        c.headers = {{"Authorization", "Bearer " + d.token}};
        return Call(c);
    }

    std::string JoinCode(const Teacher& t, std::int64_t cls) {
        auto r = AsTeacher(t, "POST", "/api/v1/classes/" + std::to_string(cls) + "/join-codes", "{}");
        EXPECT_EQ(r.status, 201) << r.body;
        return r.status == 201 ? json::parse(r.body)["code"].get<std::string>() : "";
    }

    Device Join(const std::string& route, const std::string& code) {
        auto r = Call({"POST", route, json{{"code", code}}.dump()});
        EXPECT_EQ(r.status, 201) << r.body;
        if (r.status != 201) return {};
        // Each field converts to a string on its own, and the JSON library throws if one is
        // missing or of another type.
        auto j = json::parse(r.body);
        return Device{j["child_id"], j["device_id"], j["device_token"]};
    }

    /// Uploads `cards` for `d`; the reply.
    HttpReply Upload(const Device& d, const json& cards) {
        return AsDevice(d, "/api/v1/sync/upload", json{{"cards", cards}}.dump());
    }

    // On a failed call the result is a null JSON value, whose size is 0, besides the recorded
    // failure.
    json Children(const Teacher& t, std::int64_t cls) {
        auto r = AsTeacher(t, "GET", "/api/v1/classes/" + std::to_string(cls) + "/children");
        EXPECT_EQ(r.status, 200) << r.body;
        return r.status == 200 ? json::parse(r.body)["children"] : json();
    }

    // Must stay above `server`: members are destroyed in reverse order, so the directory outlives
    // the process object that uses it.
    TempDir data;
    std::unique_ptr<ServerProcess> server;
    Teacher lee;
    std::int64_t classId = 0;
};

}  // namespace servertest
