// The teacher's pages through the real server: logging in by the form, the class grid, and the
// forms that change something, each refused without the session's CSRF token. Also the browser
// game served beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/Fixture.hpp"

namespace servertest {
namespace {

// Builds an application/x-www-form-urlencoded body from the fields, in the map's key order. Only
// values are escaped, so a key must need no escaping. A space becomes %20 and not a plus sign:
// "correct horse" goes out as correct%20horse.
std::string FormEncode(const std::map<std::string, std::string>& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) out += '&';
        out += k + '=';
        // The loop variable is unsigned because a plain char may be negative for bytes from 0x80
        // up. std::isalnum is undefined for such a value, and %02X would print it with more than
        // two digits.
        for (unsigned char c : v) {
            if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
                out += static_cast<char>(c);
            } else {
                // Four bytes hold the percent sign, two hex digits and the terminating null.
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                out += buf;
            }
        }
    }
    return out;
}

// Returns the "name=value" part of the first Set-Cookie header for that cookie, ready to be sent
// back in a Cookie header, or an empty string when the reply sets no such cookie. The attributes
// after the first semicolon are cut off; without a semicolon the whole header value is returned.
std::string CookiePair(const HttpReply& r, const std::string& name) {
    auto range = r.headers.equal_range("set-cookie");
    for (auto it = range.first; it != range.second; ++it) {
        // Matching the name together with its equals sign at position 0 keeps a longer cookie name
        // with the same beginning from being taken.
        if (it->second.rfind(name + "=", 0) == 0) return it->second.substr(0, it->second.find(';'));
    }
    return "";
}

// Returns the text after the first `before`, up to the next `after`. It gives an empty string when
// `before` is absent. When only `after` is absent, the length becomes huge, substr clamps it, and
// the rest of the string is returned.
std::string Between(const std::string& s, const std::string& before, const std::string& after) {
    auto i = s.find(before);
    if (i == std::string::npos) return "";
    i += before.size();
    return s.substr(i, s.find(after, i) - i);
}

// Adds cookie-carrying requests to the server fixture. No cookie is remembered between calls: each
// test passes the one it wants sent, which lets it use two teachers' sessions side by side or send
// none.
class PagesTest : public ServerFixture {
  protected:
    HttpReply Get(const std::string& target, const std::string& cookie) {
        HttpCall c{"GET", target};
        c.headers = {{"Cookie", cookie}};
        return Call(c);
    }
    HttpReply PostForm(const std::string& target, const std::string& cookie,
                       const std::map<std::string, std::string>& fields) {
        // The content type has to be given here because HttpCall takes JSON as its default.
        HttpCall c{"POST", target, FormEncode(fields), "application/x-www-form-urlencoded"};
        c.headers = {{"Cookie", cookie}};
        return Call(c);
    }
    // Logs in through the form as a browser would; the session cookie.
    std::string FormLogin(const std::string& login, const std::string& password) {
        auto page = Call({"GET", "/teacher/login"});
        EXPECT_EQ(page.status, 200);
        // The cookie and the hidden field must come from the same reply, since the server accepts
        // them only as a pair; the next test posts one without the other and gets 403.
        std::string loginCookie = CookiePair(page, "fc_login");
        std::string token = Between(page.body, "name=\"csrf\" value=\"", "\"");
        auto r = PostForm("/teacher/login", loginCookie,
                          {{"csrf", token}, {"login", login}, {"password", password}});
        // This is an EXPECT because the fatal ASSERT macros can't be used in a function that
        // returns a value. After a failed login the result is normally empty, so a caller should
        // check it before relying on it.
        EXPECT_EQ(r.status, 303) << r.body;
        return CookiePair(r, "fc_session");
    }
};

// Posts the login form with one thing wrong at a time, then shows that the form inside a refusal
// can be used to log in. A bad token or cookie gives 403 and a wrong password 401, so the two
// causes stay apart.
TEST_F(PagesTest, LoginNeedsTheFormsOwnTokenAndTheRightPassword) {
    auto page = Call({"GET", "/teacher/login"});
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.Header("content-security-policy").find("default-src 'none'"), std::string::npos);
    std::string loginCookie = CookiePair(page, "fc_login");
    std::string token = Between(page.body, "name=\"csrf\" value=\"", "\"");
    // The length matters to the "another token" case below, whose 32 letters have the right size
    // but the wrong content.
    ASSERT_EQ(token.size(), 32u);

    struct Case {
        const char* what;
        std::string cookie;
        std::string csrf;
        std::string password;
        int status;
    };
    for (const Case& c :
         {Case{"no login cookie (a form posted from elsewhere)", "", token, "correct horse", 403},
          Case{"another token", loginCookie, std::string(32, 'a'), "correct horse", 403},
          Case{"wrong password", loginCookie, token, "wrong horse", 401}}) {
        SCOPED_TRACE(c.what);
        auto r = PostForm("/teacher/login", c.cookie,
                          {{"csrf", c.csrf}, {"login", "ms.lee"}, {"password", c.password}});
        EXPECT_EQ(r.status, c.status);
        // Checked for each case, as a refusal that still set a session cookie would let the caller
        // in whatever the status said.
        EXPECT_EQ(CookiePair(r, "fc_session"), "");
    }
    // The refusing page is a fresh form: it logs in.
    auto refused =
        PostForm("/teacher/login", "", {{"csrf", token}, {"login", "ms.lee"}, {"password", "correct horse"}});
    // Both the cookie and the token are taken from the refused reply. Mixing in the ones from the
    // first page would not show that the new form stands on its own.
    auto again = PostForm("/teacher/login", CookiePair(refused, "fc_login"),
                          {{"csrf", Between(refused.body, "name=\"csrf\" value=\"", "\"")},
                           {"login", "ms.lee"},
                           {"password", "correct horse"}});
    EXPECT_EQ(again.status, 303);
    EXPECT_NE(CookiePair(again, "fc_session"), "");
    EXPECT_EQ(Call({"GET", "/teacher/"}).status, 303) << "no session: to the login page";
    std::string session = FormLogin("ms.lee", "correct horse");
    ASSERT_FALSE(session.empty());
    auto home = Get("/teacher/", session);
    EXPECT_EQ(home.status, 200);
    EXPECT_NE(home.body.find(">3B</a>"), std::string::npos);
}

// Follows one fact, 7 × 8, through the class grid as its state goes from slow to fluent to
// learning, then checks the CSV and another teacher's access. The steps build on each other's
// uploads, so their order matters.
TEST_F(PagesTest, TheClassGridShowsEachChildAndOnlyToItsTeacher) {
    Device tablet = Join("/api/v1/join", JoinCode(lee, classId));
    json cards = json::array();
    for (int i = 1; i <= 3; ++i) {
        json c = CardJson(Uuid(i), i);
        // 86400000 ms is one day, so the three cards fall one, two and three days back.
        c["shown_at"] = NowMs() - i * 86400000LL;
        c["submissions"] = json::array({{{"value", 56}, {"right", true}, {"ms", 4000}}});
        cards.push_back(c);
    }
    // Four seconds: slow at the default, fluent for a child whose device says five.
    ASSERT_EQ(Upload(tablet, cards).status, 200);
    // The name holds markup on purpose: the page must show it escaped, while the CSV further down
    // carries it as typed.
    ASSERT_EQ(AsTeacher(lee, "PUT", "/api/v1/children/" + tablet.childId + "/display-name",
                        json{{"display_name", "Sam <b>"}}.dump())
                  .status,
              204);
    std::string session = FormLogin("ms.lee", "correct horse");
    const std::string page = "/teacher/classes/" + std::to_string(classId) + "?op=2";
    auto grid = Get(page, session);
    ASSERT_EQ(grid.status, 200);
    EXPECT_NE(grid.body.find("Sam &lt;b&gt;"), std::string::npos) << "names are escaped";
    EXPECT_EQ(grid.body.find("Sam <b>"), std::string::npos);
    // The cell counts fluent facts out of facts seen. All three answers took 4000 ms, which is not
    // fluent at the default limit, hence 0/1.
    EXPECT_NE(grid.body.find("class=\"s-slow\" data-v=\"1\">0/1</td>"), std::string::npos)
        << Between(grid.body, "<tbody>", "</tbody>");

    // No cards are sent, only the setting. The cell must turn fluent from the answers already
    // stored, so the state has to follow the child's current limit of 5000 ms and not the one in
    // force at upload.
    ASSERT_EQ(AsDevice(tablet, "/api/v1/sync/upload",
                       json{{"cards", json::array()}, {"settings", {{"fluency_ms", 5000}}}}.dump())
                  .status,
              200);
    grid = Get(page, session);
    EXPECT_NE(grid.body.find("class=\"s-fluent\" data-v=\"100001\">1/1</td>"), std::string::npos)
        << Between(grid.body, "<tbody>", "</tbody>");
    // A miss uploaded after the last look shows at the next.
    json miss = CardJson(Uuid(4), 4);
    // One second ago makes this the newest of the four cards, so the miss outweighs the three
    // earlier right answers and takes the fact back to learning.
    miss["shown_at"] = NowMs() - 1000;
    ASSERT_EQ(Upload(tablet, json::array({miss})).status, 200);
    grid = Get(page, session);
    EXPECT_NE(grid.body.find("class=\"s-learning\" data-v=\"1\">0/1</td>"), std::string::npos)
        << Between(grid.body, "<tbody>", "</tbody>");
    auto csv = Get("/teacher/classes/" + std::to_string(classId) + "/class.csv", session);
    EXPECT_EQ(csv.status, 200);
    // The 4 and the 3 fit the four cards uploaded and the three right among them, and 4000 is the
    // time those right answers took.
    EXPECT_NE(csv.body.find(tablet.childId + ",Sam <b>,7 \u00d7 8,2,7,8,learning,4,3,4000"),
              std::string::npos)
        << csv.body;

    std::string khan = FormLogin("mr.khan", "battery staple");
    // The second teacher is properly logged in, so this tests ownership and not login. The answer
    // is 404 for the class, the child and the CSV alike.
    EXPECT_EQ(Get(page, khan).status, 404);
    EXPECT_EQ(Get("/teacher/children/" + tablet.childId, khan).status, 404);
    EXPECT_EQ(Get("/teacher/classes/" + std::to_string(classId) + "/class.csv", khan).status, 404);
}

TEST_F(PagesTest, TheGridByFamilyShowsThePathsFamiliesInTeachingOrderByEachChildsFluencyTime) {
    Device tablet = Join("/api/v1/join", JoinCode(lee, classId));
    json cards = json::array();
    for (int i = 1; i <= 3; ++i) {
        json c = CardJson(Uuid(i), i);  // 7 × 8, in the ×7 family with 8 × 7
        c["shown_at"] = NowMs() - i * 86400000LL;
        c["submissions"] = json::array({{{"value", 56}, {"right", true}, {"ms", 4000}}});
        cards.push_back(c);
    }
    ASSERT_EQ(Upload(tablet, cards).status, 200);
    std::string session = FormLogin("ms.lee", "correct horse");
    const std::string base = "/teacher/classes/" + std::to_string(classId);
    auto page = Get(base + "?op=2&view=families", session);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("href=\"" + base +
                             "?op=2&amp;view=families\" aria-current=\"page\">By strategy "
                             "family</a>"),
              std::string::npos);
    EXPECT_NE(page.body.find("href=\"" + base + "?op=0&amp;view=families\">Addition</a>"), std::string::npos)
        << "the operations keep the view";
    const std::string head = Between(page.body, "<thead>", "</thead>");
    // Each family must be found beyond the place of the one before it, which checks presence and
    // order in one pass. The closing quote in the search text makes it match whole family names
    // only.
    std::size_t at = 0;
    for (const char* family : {"mul.zero_one", "mul.two", "mul.ten", "mul.five", "mul.three", "mul.four",
                               "mul.squares", "mul.nine", "mul.six", "mul.eight", "mul.seven"}) {
        const std::size_t i = head.find(std::string("data-family=\"") + family + "\"");
        ASSERT_NE(i, std::string::npos) << family;
        EXPECT_GT(i, at) << family << " in teaching order";
        at = i;
    }
    EXPECT_EQ(head.find("mul.eleven"), std::string::npos) << "no card past 10";
    // Four seconds: slow at the default, so none of the two facts is fluent; fluent for a child
    // whose device says five, and then half the family.
    const std::string row = Between(page.body, "<tbody>", "</tbody>");
    // rfind picks the last cell of the last row. With one child in the class and mul.seven as the
    // last family, that is the child's ×7 cell, and its two facts are 7 × 8 and 8 × 7.
    EXPECT_EQ(row.substr(row.rfind("<td")), "<td class=\"f-0\" data-v=\"1\">0/2</td></tr>");
    ASSERT_EQ(AsDevice(tablet, "/api/v1/sync/upload",
                       json{{"cards", json::array()}, {"settings", {{"fluency_ms", 5000}}}}.dump())
                  .status,
              200);
    page = Get(base + "?op=2&view=families", session);
    const std::string after = Between(page.body, "<tbody>", "</tbody>");
    // One fluent fact of two gives 50001, halfway between the 1 of an empty cell and the 100001
    // that the table view gives for 1/1.
    EXPECT_EQ(after.substr(after.rfind("<td")), "<td class=\"f-3\" data-v=\"50001\">1/2</td></tr>");
    // The tables stay the first view.
    EXPECT_NE(Get(base + "?op=2", session).body.find("fluent facts by table"), std::string::npos);
}

// Sends the refused forms first and then uploads, which shows that they changed nothing; only
// after that are the same forms sent with the real token. Revoking has to come before erasing,
// because erasing ends every device of the child.
TEST_F(PagesTest, RevokeAndEraseFormsNeedTheSessionsToken) {
    Device tablet = Join("/api/v1/join", JoinCode(lee, classId));
    ASSERT_EQ(Upload(tablet, json::array({CardJson(Uuid(1), 1)})).status, 200);
    std::string session = FormLogin("ms.lee", "correct horse");
    auto childPage = Get("/teacher/children/" + tablet.childId, session);
    ASSERT_EQ(childPage.status, 200);
    std::string csrf = Between(childPage.body, "name=\"csrf\" value=\"", "\"");
    // The all-zero token below has this same length, so it is refused for its content and not its
    // size.
    ASSERT_EQ(csrf.size(), 64u);

    const std::string revoke = "/teacher/devices/" + tablet.deviceId + "/revoke";
    const std::string erase = "/teacher/children/" + tablet.childId + "/erase";
    EXPECT_EQ(PostForm(revoke, session, {}).status, 403);
    EXPECT_EQ(PostForm(revoke, session, {{"csrf", std::string(64, '0')}}).status, 403);
    EXPECT_EQ(PostForm(erase, session, {{"confirm", "yes"}}).status, 403);
    EXPECT_EQ(Upload(tablet, json::array({CardJson(Uuid(2), 2)})).status, 200) << "still enrolled";
    // An erase that goes through also answers 303, so the status alone can't tell the two apart.
    // The count of children on the next line does.
    EXPECT_EQ(PostForm(erase, session, {{"csrf", csrf}}).status, 303) << "unconfirmed: back to the page";
    EXPECT_EQ(Children(lee, classId).size(), 1u);

    // A second device for the same child separates the two actions: revoking must stop the tablet
    // alone, while erasing the child must stop the laptop too.
    Device laptop = Join(
        "/api/v1/link",
        json::parse(
            AsTeacher(lee, "POST", "/api/v1/children/" + tablet.childId + "/link-codes", "{}").body)["code"]);
    EXPECT_EQ(PostForm(revoke, session, {{"csrf", csrf}}).status, 303);
    EXPECT_EQ(Upload(tablet, json::array({CardJson(Uuid(3), 3)})).status, 401) << "revoked";
    EXPECT_EQ(Upload(laptop, json::array({CardJson(Uuid(4), 1)})).status, 200) << "the other device is not";

    EXPECT_EQ(PostForm(erase, session, {{"csrf", csrf}, {"confirm", "yes"}}).status, 303);
    EXPECT_TRUE(Children(lee, classId).empty());
    // 410 tells the device that its child is gone, as distinct from the 401 a revoked device gets.
    EXPECT_EQ(Upload(laptop, json::array({CardJson(Uuid(5), 2)})).status, 410);
}

TEST(GameServedTest, TheGameIsServedUnderPlayAndNothingOutsideItsFolder) {
    // Declared before the server so that they are destroyed after it: the process is stopped
    // before its folders are removed.
    TempDir data, web;
    std::filesystem::create_directories(web.Path() + "/site");
    std::ofstream(web.Path() + "/site/index.html") << "<!doctype html><title>game</title>";
    std::ofstream(web.Path() + "/site/sw.js") << "self.addEventListener('fetch', () => {});";
    std::ofstream(web.Path() + "/secret.txt") << "not the game's";
    // The link's own path lies inside the served folder and only its target lies outside, so a
    // check on the path text alone would let it through.
    std::filesystem::create_symlink(web.Path() + "/secret.txt", web.Path() + "/site/link.txt");
    ServerProcess s;
    ASSERT_TRUE(s.Start({"--listen", "127.0.0.1:0", "--data", data.Path(), "--web", web.Path() + "/site"}))
        << s.FirstLine();
    auto get = [&](const std::string& target) { return Http(s.Host(), s.Port(), {"GET", target}); };

    auto index = get("/play/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<!doctype html><title>game</title>");
    EXPECT_EQ(index.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(index.Header("cache-control"), "no-cache");
    auto sw = get("/play/sw.js");
    EXPECT_EQ(sw.status, 200);
    EXPECT_EQ(sw.Header("service-worker-allowed"), "/play/");
    EXPECT_EQ(sw.Header("content-type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(get("/").Header("location"), "/play/");
    EXPECT_EQ(get("/play").status, 301);
    // The test client sends targets exactly as written, so the dot segments reach the server
    // unresolved, whereas a browser would collapse them first. The list covers plain and
    // percent-encoded dots, encoded slashes, the link and a name that doesn't exist.
    for (const char* outside : {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/link.txt",
                                "/play/nothing.js", "/play/%2e%2e%2f%2e%2e%2fetc%2fpasswd"}) {
        auto r = get(outside);
        EXPECT_EQ(r.status, 404) << outside;
        EXPECT_EQ(r.body.find("not the game's"), std::string::npos) << outside;
    }
    // A broken percent escape is a malformed request, so it gets 400 and not the 404 of a missing
    // file.
    EXPECT_EQ(get("/play/%zz").status, 400);
    EXPECT_EQ(Http(s.Host(), s.Port(), {"POST", "/play/", "x"}).status, 405);
    EXPECT_EQ(get("/api/v1/health").status, 200) << "the API beside it";
}

}  // namespace
}  // namespace servertest
