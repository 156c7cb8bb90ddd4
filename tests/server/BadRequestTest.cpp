// Malformed, oversized, unauthorised and replayed requests: each gets its documented status, and what
// the server holds is the same afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "server/Fixture.hpp"

namespace servertest {
namespace {

// Who sends the request. Check turns each value into headers, so a new one needs its own case
// there.
enum class As { Nobody, Lee, LeeWithoutCsrf, LeeWrongCsrf, LoggedOut, Khan, Tablet, Forged };

// Values that exist only once SetUp has run. The table is written without them: targets hold
// placeholders and bodies are functions that take an Ids.
struct Ids {
    std::string cls;
    std::string child;
    std::string device;
    std::string code;
    std::string usedLink;
};

// One request and the status it must get. The body is built when the row is run, not when the
// table is, and the content type comes last so that rows sending JSON can leave it out.
struct BadCase {
    const char* name;
    const char* method;
    std::string target;  // {class}, {child}, {code} are filled in
    As as;
    std::function<std::string(const Ids&)> body;
    int status;
    const char* contentType = "application/json";
};

// Puts the real ids in place of the placeholders; a target without any comes back as it was.
std::string Fill(std::string s, const Ids& ids) {
    // The first pair spells out its type because bare braces give the loop nothing to deduce from;
    // the others convert to it.
    for (auto [key, value] : {std::pair<std::string, std::string>{"{class}", ids.cls},
                              {"{child}", ids.child},
                              {"{code}", ids.code},
                              {"{device}", ids.device}}) {
        // The search starts again from the front after each replacement, so an id must not contain
        // its own placeholder or the loop would not end.
        for (auto at = s.find(key); at != std::string::npos; at = s.find(key))
            s.replace(at, key.size(), value);
    }
    return s;
}

// A body that needs no ids. The text is captured by copy, since the function outlives the
// argument.
std::function<std::string(const Ids&)> Text(std::string s) {
    return [s](const Ids&) { return s; };
}

// An upload whose only card is the good one with `change` applied.
std::function<std::string(const Ids&)> CardWith(std::function<void(json&)> change) {
    // Sequence number 3 follows the 1 and 2 stored by SetUp, so `change` is the only reason to
    // refuse the card. Rows reach into submissions[1], so the good card must keep at least two
    // submissions.
    return [change](const Ids&) {
        json c = CardJson(Uuid(50), 3);
        change(c);
        return json{{"cards", json::array({c})}}.dump();
    };
}

// Built once, on the first call. Rows share one server and run in this order, so a new row must be
// a refusal or a harmless repeat. Something owned by another teacher answers 404, as an unknown
// code does, while a missing or wrong CSRF token answers 403 and a missing or ended session 401.
const std::vector<BadCase>& Cases() {
    static const std::vector<BadCase> cases = {
        {"malformed_json", "POST", "/api/v1/sync/upload", As::Tablet, Text("{\"cards\": [}"), 400},
        {"not_an_object", "POST", "/api/v1/sync/upload", As::Tablet, Text("[1,2]"), 400},
        {"invalid_utf8", "POST", "/api/v1/classes", As::Lee, Text("{\"name\": \"3\xff\xfe\"}"), 400},
        {"nested_too_deep", "POST", "/api/v1/sync/upload", As::Tablet,
         Text(std::string(64, '[') + std::string(64, ']')), 400},
        {"oversized_body", "POST", "/api/v1/sync/upload", As::Tablet,
         Text("{\"cards\": [], \"pad\": \"" + std::string(2 << 20, 'x') + "\"}"), 413},
        {"not_json_content", "POST", "/api/v1/classes", As::Lee, Text("name=3C"), 415,
         "application/x-www-form-urlencoded"},
        {"cards_not_array", "POST", "/api/v1/sync/upload", As::Tablet, Text("{\"cards\": {}}"), 400},
        {"empty_batch", "POST", "/api/v1/sync/upload", As::Tablet, Text("{\"cards\": []}"), 400},
        {"seq_as_string", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["seq"] = "3"; }), 400},
        {"seq_zero", "POST", "/api/v1/sync/upload", As::Tablet, CardWith([](json& c) { c["seq"] = 0; }), 400},
        {"event_id_not_uuid", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["event_id"] = "card-50"; }), 400},
        {"first_out_of_range", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["fact"]["first"] = 13; }), 400},
        {"negative_second", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["fact"]["second"] = -1; }), 400},
        {"unknown_operator", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["fact"]["op"] = 4; }), 400},
        {"dividend_past_144", "POST", "/api/v1/sync/upload", As::Tablet, CardWith([](json& c) {
             // 145 is one more than 12 × 12 = 144. The whole fact is replaced so that the number
             // is read as a dividend, with operator 3.
             c["fact"] = {{"first", 145}, {"op", 3}, {"second", 12}};
         }),
         400},
        {"fractional_number", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["fact"]["first"] = 7.5; }), 400},
        {"right_that_is_wrong", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["submissions"][0]["right"] = true; }), 400},
        {"last_answer_wrong", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["submissions"].erase(1); }), 400},
        {"no_submissions", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["submissions"] = json::array(); }), 400},
        {"answer_time_falls", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["submissions"][1]["ms"] = 100; }), 400},
        {"shown_before_2020", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["shown_at"] = 1262304000000; }), 400},
        {"shown_next_week", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["shown_at"] = NowMs() + 7 * 86400000LL; }), 400},
        {"fluency_time_out_of_range", "POST", "/api/v1/sync/upload", As::Tablet,
         [](const Ids&) {
             // The card is good and new, so storing it before looking at the settings would show
             // in the snapshot. The 1000 ms must be refused here, not replaced by a default as
             // FluentMillisOrDefault does with values under 2000.
             return json{{"cards", json::array({CardJson(Uuid(60), 3)})},
                         {"settings", {{"fluency_ms", 1000}}}}
                 .dump();
         },
         400},
        {"settings_not_an_object", "POST", "/api/v1/sync/upload", As::Tablet,
         Text("{\"cards\": [], \"settings\": \"fast\"}"), 400},
        {"unknown_game_kind", "POST", "/api/v1/sync/upload", As::Tablet,
         CardWith([](json& c) { c["game"]["kind"] = 9; }), 400},
        {"one_bad_card_refuses_the_batch", "POST", "/api/v1/sync/upload", As::Tablet,
         [](const Ids&) {
             // The good card goes first: a server that stored cards one by one would keep it
             // before meeting operator -1, and the snapshot would differ.
             json bad = CardJson(Uuid(61), 4);
             bad["fact"]["op"] = -1;
             return json{{"cards", json::array({CardJson(Uuid(60), 3), bad})}}.dump();
         },
         400},
        {"same_seq_twice_in_batch", "POST", "/api/v1/sync/upload", As::Tablet,
         [](const Ids&) {
             // Two events claim number 3, which the server does not hold yet. The clash is inside
             // the batch, hence 400 and not the 409 of a clash with a stored card.
             return json{{"cards", json::array({CardJson(Uuid(60), 3), CardJson(Uuid(61), 3)})}}.dump();
         },
         400},
        {"upload_without_token", "POST", "/api/v1/sync/upload", As::Nobody,
         [](const Ids&) {
             // The card would be accepted from the tablet, so only the missing token can cause the
             // 401.
             return json{{"cards", json::array({CardJson(Uuid(60), 3)})}}.dump();
         },
         401},
        {"upload_with_forged_token", "POST", "/api/v1/sync/upload", As::Forged,
         [](const Ids&) {
             return json{{"cards", json::array({CardJson(Uuid(60), 3)})}}.dump();
         },
         401},
        {"download_with_forged_token", "POST", "/api/v1/sync/download", As::Forged, Text("{}"), 401},
        {"download_bad_seen", "POST", "/api/v1/sync/download", As::Tablet, Text("{\"seen\": {\"x\": 1}}"),
         400},
        {"replayed_batch", "POST", "/api/v1/sync/upload", As::Tablet,
         [](const Ids&) {
             // The same two cards that SetUp uploaded. Sending them again succeeds, so a device
             // can retry after a lost reply, and the snapshot shows that nothing is stored twice.
             return json{{"cards", json::array({CardJson(Uuid(1), 1), CardJson(Uuid(2), 2)})}}.dump();
         },
         200},
        {"replayed_seq_new_event", "POST", "/api/v1/sync/upload", As::Tablet,
         [](const Ids&) {
             // Number 2 already belongs to event Uuid(2), so another event under it is a conflict
             // and not a retry.
             return json{{"cards", json::array({CardJson(Uuid(77), 2)})}}.dump();
         },
         409},
        {"replayed_link_code", "POST", "/api/v1/link", As::Nobody,
         [](const Ids& ids) {
             // The laptop spent this code in SetUp, so it must work no second time.
             return json{{"code", ids.usedLink}}.dump();
         },
         404},
        {"replayed_logged_out_session", "GET", "/api/v1/classes", As::LoggedOut, Text(""), 401},
        {"class_without_csrf", "POST", "/api/v1/classes", As::LeeWithoutCsrf, Text("{\"name\": \"3C\"}"),
         403},
        {"class_with_wrong_csrf", "POST", "/api/v1/classes", As::LeeWrongCsrf, Text("{\"name\": \"3C\"}"),
         403},
        {"erase_without_csrf", "DELETE", "/api/v1/children/{child}", As::LeeWithoutCsrf, Text(""), 403},
        {"classes_without_session", "GET", "/api/v1/classes", As::Nobody, Text(""), 401},
        {"other_teachers_children", "GET", "/api/v1/classes/{class}/children", As::Khan, Text(""), 404},
        {"other_teachers_join_code", "POST", "/api/v1/classes/{class}/join-codes", As::Khan, Text("{}"), 404},
        {"other_teachers_revoke", "DELETE", "/api/v1/classes/{class}/join-codes/{code}", As::Khan, Text(""),
         404},
        {"other_teachers_erase", "DELETE", "/api/v1/children/{child}", As::Khan, Text(""), 404},
        {"other_teachers_rename", "PUT", "/api/v1/children/{child}/display-name", As::Khan,
         Text("{\"display_name\": \"Bo\"}"), 404},
        {"other_teachers_device_list", "GET", "/api/v1/children/{child}/devices", As::Khan, Text(""), 404},
        {"other_teachers_device_revoke", "DELETE", "/api/v1/devices/{device}", As::Khan, Text(""), 404},
        {"device_revoke_without_csrf", "DELETE", "/api/v1/devices/{device}", As::LeeWithoutCsrf, Text(""),
         403},
        {"device_revokes_itself", "DELETE", "/api/v1/devices/{device}", As::Tablet, Text(""), 401},
        {"device_as_teacher", "GET", "/api/v1/classes/{class}/children", As::Tablet, Text(""), 401},
        {"unknown_join_code", "POST", "/api/v1/join", As::Nobody, Text("{\"code\": \"ZZZZZZZZ\"}"), 404},
        {"join_code_wrong_type", "POST", "/api/v1/join", As::Nobody, Text("{\"code\": 12345678}"), 400},
        {"code_lifetime_out_of_range", "POST", "/api/v1/classes/{class}/join-codes", As::Lee,
         Text("{\"expires_in_minutes\": 0}"), 400},
        {"display_name_control_char", "PUT", "/api/v1/children/{child}/display-name", As::Lee,
         Text("{\"display_name\": \"Bo\\u0007\"}"), 400},
        {"display_name_too_long", "PUT", "/api/v1/children/{child}/display-name", As::Lee,
         Text("{\"display_name\": \"" + std::string(65, 'a') + "\"}"), 400},
        {"login_unknown_name", "POST", "/api/v1/login", As::Nobody,
         Text("{\"login\": \"nobody\", \"password\": \"correct horse\"}"), 401},
        {"login_wrong_password", "POST", "/api/v1/login", As::Nobody,
         Text("{\"login\": \"ms.lee\", \"password\": \"battery staple\"}"), 401},
        {"login_missing_password", "POST", "/api/v1/login", As::Nobody, Text("{\"login\": \"ms.lee\"}"), 400},
        {"unknown_route", "GET", "/api/v1/children", As::Lee, Text(""), 404},
        {"wrong_method", "GET", "/api/v1/sync/upload", As::Tablet, Text(""), 405},
        {"unknown_method", "BREW", "/api/v1/health", As::Nobody, Text(""), 405},
    };
    return cases;
}

// One server for the whole table: each row must leave it as it found it, which the row itself checks.
class BadRequest : public ServerFixture {
  protected:
    // The order matters: the class gives the join code, the code brings in the tablet, the tablet
    // gives the child and device ids, and the child is needed for the link code.
    void SetUp() override {
        ServerFixture::SetUp();
        ids.cls = std::to_string(classId);
        ids.code = JoinCode(lee, classId);
        tablet = Join("/api/v1/join", ids.code);
        ids.child = tablet.childId;
        ids.device = tablet.deviceId;
        // The replay rows send these same events and numbers again, and new cards in the table
        // start at 3; change them together.
        ASSERT_EQ(Upload(tablet, json::array({CardJson(Uuid(1), 1), CardJson(Uuid(2), 2)})).status, 200);
        // The link code ties a second device to the same child. Using it at once gives Snapshot a
        // reader and leaves a spent code for the replay row.
        auto link = AsTeacher(lee, "POST", "/api/v1/children/" + ids.child + "/link-codes", "{}");
        ids.usedLink = json::parse(link.body)["code"];
        laptop = Join("/api/v1/link", ids.usedLink);
        // Two sessions of one account. Ending the second must leave the first alive, or the Khan
        // rows would get 401 in place of their 404.
        khan = Login("mr.khan", "battery staple");
        loggedOut = Login("mr.khan", "battery staple");
        ASSERT_EQ(AsTeacher(loggedOut, "POST", "/api/v1/logout").status, 204);
    }

    // What a teacher and a device can see: the same before and after a refused request.
    json Snapshot() {
        // These replies must hold nothing that changes from one read to the next, or the
        // comparison in Check would fail by itself. A row that ended one of the sessions used here
        // would show too, as its reply would turn into an error.
        return json{{"lee", json::parse(AsTeacher(lee, "GET", "/api/v1/classes").body)},
                    {"khan", json::parse(AsTeacher(khan, "GET", "/api/v1/classes").body)},
                    {"children", Children(lee, classId)},
                    {"devices",
                     json::parse(AsTeacher(lee, "GET", "/api/v1/children/" + ids.child + "/devices").body)},
                    {"cards", json::parse(AsDevice(laptop, "/api/v1/sync/download", "{}").body)}};
    }

    void Check(const BadCase& c);

    Ids ids;
    // The tablet sends the device rows, while the laptop only reads for Snapshot.
    Device tablet, laptop;
    Teacher khan, loggedOut;
};

// All rows run in one test, so SetUp happens once. The trace names the row that failed, and Check
// uses EXPECT so that the rows after it still run.
TEST_F(BadRequest, EachGetsItsStatusAndChangesNothing) {
    for (const BadCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Check(c);
    }
}

// Takes a snapshot, sends the row's request with the headers of its sender, then compares status
// and snapshot. As the snapshot is taken anew for each row, a change made by one row is not blamed
// on the next.
void BadRequest::Check(const BadCase& c) {
    json before = Snapshot();
    // The ids are known by now, so placeholders and body are filled in here.
    HttpCall call{c.method, Fill(c.target, ids), c.body(ids), c.contentType};
    switch (c.as) {
        case As::Nobody:
            break;
        case As::Lee:
            // Session and token are both right, so a Lee row can be refused only for what it asks
            // or sends.
            call.headers = {{"Cookie", lee.cookie}, {"X-CSRF-Token", lee.csrf}};
            break;
        case As::LeeWithoutCsrf:
            call.headers = {{"Cookie", lee.cookie}};
            break;
        case As::LeeWrongCsrf:
            // The token is a real one, but from Khan's session: the server must check that it
            // belongs to the session in the cookie, not just that it exists.
            call.headers = {{"Cookie", lee.cookie}, {"X-CSRF-Token", khan.csrf}};
            break;
        case As::LoggedOut:
            // The cookie was valid until SetUp logged out; sending it again must not bring the
            // session back.
            call.headers = {{"Cookie", loggedOut.cookie}};
            break;
        case As::Khan:
            call.headers = {{"Cookie", khan.cookie}, {"X-CSRF-Token", khan.csrf}};
            break;
        case As::Tablet:
            call.headers = {{"Authorization", "Bearer " + tablet.token}};
            break;
        case As::Forged:
            // Sixty-four letters a, a token that no call to Join returned.
            call.headers = {{"Authorization", "Bearer " + std::string(64, 'a')}};
            break;
    }
    auto r = Call(call);
    EXPECT_EQ(r.status, c.status) << r.body;
    // The replayed batch answers 200 and has no error to check.
    if (r.status >= 400) {
        // Parsing without exceptions turns a body that is not JSON into a value that is no object,
        // so the row fails with the body printed instead of throwing. The test for an object must
        // come first, as the lookup of "error" needs one.
        auto j = json::parse(r.body, nullptr, false);
        EXPECT_TRUE(j.is_object() && j["error"].is_string()) << "an error says why: " << r.body;
    }
    // Compared for accepted rows too, which is how the replayed batch is shown to add nothing.
    EXPECT_EQ(Snapshot(), before);
    // The server is still there for the next client.
    EXPECT_EQ(Call({"GET", "/api/v1/health"}).status, 200);
}

}  // namespace
}  // namespace servertest
