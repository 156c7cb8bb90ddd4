// A class's life through the real server: a teacher makes a class and a code, devices join, upload,
// retry, collide, download each other's cards; the server restarts; a child is erased.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/Fixture.hpp"

namespace servertest {
namespace {

using SyncTest = ServerFixture;

json Cards(std::initializer_list<std::pair<int, std::int64_t>> eventAndSeq, int salt = 0) {
    json a = json::array();
    for (auto [n, seq] : eventAndSeq) a.push_back(CardJson(Uuid(n, salt), seq));
    return a;
}

TEST_F(SyncTest, UploadIsIdempotentAConflictIsRefusedAndHeldIsContiguous) {
    Device tablet = Join("/api/v1/join", JoinCode(lee, classId));
    ASSERT_FALSE(tablet.token.empty());

    auto r = Upload(tablet, Cards({{1, 1}, {2, 2}, {3, 3}}));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(json::parse(r.body), (json{{"held", 3}, {"stored", 3}}));

    // A retry after a lost reply: the same event ids count as held, nothing is stored twice.
    r = Upload(tablet, Cards({{2, 2}, {3, 3}}));
    EXPECT_EQ(json::parse(r.body), (json{{"held", 3}, {"stored", 0}}));

    // Seq 2 again under a new event id (a cleared store numbering afresh): refused, and the batch's
    // other card is not kept either.
    r = Upload(tablet, Cards({{4, 4}, {9, 2}}));
    EXPECT_EQ(r.status, 409) << r.body;
    EXPECT_EQ(json::parse(r.body)["conflict_seq"], 2);
    EXPECT_EQ(json::parse(r.body)["held"], 3);
    // An event id the server holds at another seq is a conflict too.
    r = Upload(tablet, Cards({{1, 7}}));
    EXPECT_EQ(r.status, 409) << r.body;

    // A gap keeps held where the dense run ends until it is filled.
    r = Upload(tablet, Cards({{6, 6}}));
    EXPECT_EQ(json::parse(r.body), (json{{"held", 3}, {"stored", 1}}));
    r = Upload(tablet, Cards({{4, 4}, {5, 5}}));
    EXPECT_EQ(json::parse(r.body), (json{{"held", 6}, {"stored", 2}}));

    auto children = Children(lee, classId);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]["id"], tablet.childId);
    EXPECT_EQ(children[0]["cards"], 6);
    // Plain HTTP has no certificate to vouch for.
    auto code = AsTeacher(lee, "POST", "/api/v1/classes/" + std::to_string(classId) + "/join-codes", "{}");
    EXPECT_FALSE(json::parse(code.body).contains("certificate_sha256"));
    EXPECT_TRUE(children[0]["display_name"].is_null());
}

TEST_F(SyncTest, ASecondDeviceLinksToTheChildAndEachDownloadsTheOthersCards) {
    Device phone = Join("/api/v1/join", JoinCode(lee, classId));
    auto link = AsTeacher(lee, "POST", "/api/v1/children/" + phone.childId + "/link-codes", "{}");
    ASSERT_EQ(link.status, 201) << link.body;
    std::string code = json::parse(link.body)["code"];
    Device laptop = Join("/api/v1/link", code);
    EXPECT_EQ(laptop.childId, phone.childId);
    EXPECT_NE(laptop.deviceId, phone.deviceId);
    // A link code is spent once used.
    EXPECT_EQ(Call({"POST", "/api/v1/link", json{{"code", code}}.dump()}).status, 404);

    ASSERT_EQ(Upload(phone, Cards({{1, 1}, {2, 2}})).status, 200);
    ASSERT_EQ(Upload(laptop, Cards({{1, 1}}, 7)).status, 200);

    auto down = AsDevice(laptop, "/api/v1/sync/download", "{}");
    ASSERT_EQ(down.status, 200) << down.body;
    auto got = json::parse(down.body);
    ASSERT_EQ(got["cards"].size(), 2u);
    EXPECT_FALSE(got["more"].get<bool>());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(got["cards"][i]["device_id"], phone.deviceId);
        EXPECT_EQ(got["cards"][i]["seq"], i + 1);
        EXPECT_EQ(got["cards"][i]["event_id"], Uuid(i + 1));
        EXPECT_EQ(got["cards"][i]["submissions"], CardJson(Uuid(0), 1)["submissions"]);
    }
    // What a device has seen per origin is not sent again; its own cards never come back.
    down = AsDevice(laptop, "/api/v1/sync/download", json{{"seen", {{phone.deviceId, 1}}}}.dump());
    got = json::parse(down.body);
    ASSERT_EQ(got["cards"].size(), 1u);
    EXPECT_EQ(got["cards"][0]["seq"], 2);
    down = AsDevice(phone, "/api/v1/sync/download", json{{"limit", 1}}.dump());
    got = json::parse(down.body);
    ASSERT_EQ(got["cards"].size(), 1u);
    EXPECT_EQ(got["cards"][0]["device_id"], laptop.deviceId);
    EXPECT_FALSE(got["more"].get<bool>());

    // The teacher exports everything held of the child, from both devices.
    auto exported = AsTeacher(lee, "GET", "/api/v1/children/" + phone.childId + "/cards");
    ASSERT_EQ(exported.status, 200) << exported.body;
    auto all = json::parse(exported.body)["cards"];
    ASSERT_EQ(all.size(), 3u);
    std::set<std::pair<std::string, std::int64_t>> origins;
    for (const auto& c : all)
        origins.insert({c["device_id"].get<std::string>(), c["seq"].get<std::int64_t>()});
    EXPECT_EQ(origins, (std::set<std::pair<std::string, std::int64_t>>{
                           {phone.deviceId, 1}, {phone.deviceId, 2}, {laptop.deviceId, 1}}));
    EXPECT_EQ(
        AsTeacher(Login("mr.khan", "battery staple"), "GET", "/api/v1/children/" + phone.childId + "/cards")
            .status,
        404);

    // The teacher sees both devices and can revoke one; the other goes on.
    auto listed = AsTeacher(lee, "GET", "/api/v1/children/" + phone.childId + "/devices");
    ASSERT_EQ(listed.status, 200) << listed.body;
    EXPECT_EQ(json::parse(listed.body)["devices"],
              (json::array({{{"id", phone.deviceId}, {"held", 2}, {"revoked", false}},
                            {{"id", laptop.deviceId}, {"held", 1}, {"revoked", false}}})));
    EXPECT_EQ(AsTeacher(lee, "DELETE", "/api/v1/devices/" + laptop.deviceId).status, 204);
    EXPECT_EQ(Upload(laptop, Cards({{2, 2}}, 7)).status, 401);
    EXPECT_EQ(Upload(phone, Cards({{3, 3}})).status, 200);
    EXPECT_EQ(json::parse(AsDevice(phone, "/api/v1/sync/download", "{}").body)["cards"].size(), 1u)
        << "a revoked device's cards stay";

    // A class of another teacher is not reached through this child.
    Teacher khan = Login("mr.khan", "battery staple");
    EXPECT_EQ(AsTeacher(khan, "GET", "/api/v1/classes/" + std::to_string(classId) + "/children").status, 404);
}

TEST_F(SyncTest, ManyDevicesAtOnceWithRetriesStoreEveryCardOnce) {
    std::string code = JoinCode(lee, classId);
    std::vector<Device> devices;
    for (int i = 0; i < 8; ++i) devices.push_back(Join("/api/v1/join", code));
    std::vector<std::thread> threads;
    std::vector<int> failures(devices.size(), 0);
    for (std::size_t d = 0; d < devices.size(); ++d) {
        threads.emplace_back([&, d] {
            for (int batch = 0; batch < 10; ++batch) {
                json cards = json::array();
                for (int i = 1; i <= 5; ++i)
                    cards.push_back(CardJson(Uuid(batch * 5 + i, int(d)), batch * 5 + i));
                // Every batch goes twice, as after a reply lost on the way back.
                for (int attempt = 0; attempt < 2; ++attempt) {
                    auto r = Upload(devices[d], cards);
                    if (r.status != 200 || json::parse(r.body)["held"] != batch * 5 + 5) ++failures[d];
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(devices.size(), 0));
    auto children = Children(lee, classId);
    ASSERT_EQ(children.size(), devices.size());
    for (const auto& c : children) EXPECT_EQ(c["cards"], 50);
}

TEST_F(SyncTest, CardsAndCredentialsOutliveARestart) {
    Device tablet = Join("/api/v1/join", JoinCode(lee, classId));
    ASSERT_EQ(Upload(tablet, Cards({{1, 1}, {2, 2}})).status, 200);
    EXPECT_EQ(server->Stop(), 0);
    StartServer();
    // The retry of a batch whose reply was lost when the server went down.
    auto r = Upload(tablet, Cards({{2, 2}, {3, 3}}));
    EXPECT_EQ(json::parse(r.body), (json{{"held", 3}, {"stored", 1}}));
    EXPECT_EQ(Children(lee, classId)[0]["cards"], 3);
}

TEST_F(SyncTest, ErasingAChildLeavesATombstoneAndItsDevicesGet410) {
    Device a = Join("/api/v1/join", JoinCode(lee, classId));
    Device b = Join("/api/v1/join", JoinCode(lee, classId));
    ASSERT_EQ(Upload(a, Cards({{1, 1}})).status, 200);
    ASSERT_EQ(AsTeacher(lee, "PUT", "/api/v1/children/" + a.childId + "/display-name",
                        json{{"display_name", "Ada"}}.dump())
                  .status,
              204);
    EXPECT_EQ(Children(lee, classId)[0]["display_name"], "Ada");

    Teacher khan = Login("mr.khan", "battery staple");
    EXPECT_EQ(AsTeacher(khan, "DELETE", "/api/v1/children/" + a.childId).status, 404);
    EXPECT_EQ(AsTeacher(lee, "DELETE", "/api/v1/children/" + a.childId).status, 204);

    auto r = Upload(a, Cards({{2, 2}}));
    EXPECT_EQ(r.status, 410) << r.body;
    EXPECT_EQ(AsDevice(a, "/api/v1/sync/download", "{}").status, 410);
    EXPECT_EQ(AsDevice(a, "/api/v1/sync/renew", "{}").status, 410);
    auto children = Children(lee, classId);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]["id"], b.childId);
    EXPECT_EQ(AsTeacher(lee, "DELETE", "/api/v1/children/" + a.childId).status, 404);
    EXPECT_EQ(Upload(b, Cards({{1, 1}}, 3)).status, 200);
}

TEST_F(SyncTest, TheLogHoldsNoNamesCodesIdsOrTokens) {
    std::string code = JoinCode(lee, classId);
    Device tablet = Join("/api/v1/join", code);
    ASSERT_EQ(Upload(tablet, Cards({{1, 1}})).status, 200);
    ASSERT_EQ(AsTeacher(lee, "PUT", "/api/v1/children/" + tablet.childId + "/display-name",
                        json{{"display_name", "Ada"}}.dump())
                  .status,
              204);
    std::string log = server->Log();
    EXPECT_NE(log.find("POST /api/v1/sync/upload 200"), std::string::npos) << log;
    EXPECT_NE(log.find("PUT /api/v1/children/{id}/display-name 204"), std::string::npos) << log;
    std::string session = lee.cookie.substr(lee.cookie.find('=') + 1);
    for (const std::string& secret : {std::string("ms.lee"), std::string("Ada"), code, tablet.childId,
                                      tablet.deviceId, tablet.token, session, lee.csrf}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

TEST_F(SyncTest, ARevokedJoinCodeAndARenewedDeviceNoLongerWork) {
    std::string code = JoinCode(lee, classId);
    Device a = Join("/api/v1/join", code);
    std::string path = "/api/v1/classes/" + std::to_string(classId) + "/join-codes/" + code;
    EXPECT_EQ(AsTeacher(lee, "DELETE", path).status, 204);
    EXPECT_EQ(Call({"POST", "/api/v1/join", json{{"code", code}}.dump()}).status, 404);

    ASSERT_EQ(Upload(a, Cards({{1, 1}})).status, 200);
    auto renew = [&](const Device& d) {
        auto r = AsDevice(d, "/api/v1/sync/renew", "{}");
        EXPECT_EQ(r.status, 201) << r.body;
        auto j = r.status == 201 ? json::parse(r.body)
                                 : json{{"child_id", ""}, {"device_id", ""}, {"device_token", ""}};
        return Device{j["child_id"], j["device_id"], j["device_token"]};
    };
    // The first answer is lost: asked again with the old token, the same new id under a new token.
    Device lost = renew(a), renewed = renew(a);
    EXPECT_EQ(renewed.childId, a.childId);
    EXPECT_EQ(renewed.deviceId, lost.deviceId);
    EXPECT_NE(renewed.token, lost.token);
    EXPECT_EQ(Upload(lost, Cards({{3, 1}})).status, 401) << "a token given before is replaced";
    EXPECT_EQ(Upload(a, Cards({{2, 2}})).status, 200) << "the old token works until the new one is used";
    // The new id numbers from 1 again; the old id's cards stay under their origin.
    EXPECT_EQ(json::parse(Upload(renewed, Cards({{3, 1}})).body)["held"], 1);
    EXPECT_EQ(Upload(a, Cards({{4, 3}})).status, 401);
    EXPECT_EQ(AsDevice(a, "/api/v1/sync/renew", "{}").status, 401);
    auto down = json::parse(AsDevice(renewed, "/api/v1/sync/download", "{}").body);
    ASSERT_EQ(down["cards"].size(), 2u);
    EXPECT_EQ(down["cards"][0]["device_id"], a.deviceId);
}

}  // namespace
}  // namespace servertest
