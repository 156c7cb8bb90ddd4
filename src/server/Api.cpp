// In this file, in order:
//   Request's header lookup;
//   the routes' helpers: JSON, error and empty responses, path segments, ids, join and link codes,
//   the session token, the JSON of a card, a code's lifetime, control characters in text;
//   Api::Issued (a code as the teacher is shown it), Api::Handle (caps and the log line) and
//   Api::Route, the table of every route with its handler: health, login and sessions, classes and
//   their codes, children and devices, join and link, upload, download, renew, revoke and erase.
#include "server/Api.hpp"

#include <chrono>
#include <exception>
#include <optional>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Crypto.hpp"
#include "server/Validation.hpp"

namespace server {

using nlohmann::json;

// The result is a reference: to the value held in the request, or to one shared empty string when
// the header is absent. Callers can therefore bind it without a copy or a null check, but must not
// keep it longer than the request. The name is looked up as given, with no change of case.
const std::string& Request::Header(const std::string& lowerName) const {
    static const std::string kNone;
    auto it = headers.find(lowerName);
    return it == headers.end() ? kNone : it->second;
}

// Walks the header one ';' at a time and strips leading spaces from each part. With "a=1;
// fc_session=xyz" the second part is " fc_session=xyz", which trims to a match and gives "xyz".
// The first match wins; an absent cookie and an empty one both come back as "".
std::string Request::Cookie(const std::string& name) const {
    const std::string& cookie = Header("cookie");
    std::size_t i = 0;
    while (i < cookie.size()) {
        std::size_t j = cookie.find(';', i);
        if (j == std::string::npos) j = cookie.size();
        std::string part = cookie.substr(i, j - i);
        std::size_t start = part.find_first_not_of(' ');
        if (start != std::string::npos) part = part.substr(start);
        // The "=" belongs to the prefix, so that a cookie whose name merely begins with the wanted
        // one, such as "fc_session2", does not match.
        if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
        i = j + 1;
    }
    return {};
}

namespace {

// Login and logout write the cookie under this name and SessionToken reads it back, so all three
// have to go on sharing it.
constexpr char kCookie[] = "fc_session";
// Sets both the length asked of RandomCode and the length NormaliseCode accepts. Were the two to
// differ, every code handed out would be refused when typed in.
constexpr std::size_t kCodeLength = 8;

Response Json(int status, const json& body) {
    Response r;
    r.status = status;
    r.body = body.dump();
    return r;
}

Response Error(int status, const std::string& message) {
    return Json(status, json{{"error", message}});
}

Response NoContent() {
    Response r;
    r.status = 204;
    // A 204 carries no body, so there is no type to declare.
    r.contentType.clear();
    return r;
}

// Cuts the query off, then splits from index 1 to pass over the leading slash:
// "/api/v1/classes/7?x=1" gives api, v1, classes, 7. A trailing slash adds an empty last segment,
// because the loop also runs when i equals the length. Nothing is percent-decoded.
std::vector<std::string> Segments(const std::string& target) {
    std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> out;
    std::size_t i = 1;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::optional<std::int64_t> ParseId(const std::string& s) {
    // Eighteen digits reach at most 999999999999999999, below the 64-bit limit of about 9.22e18,
    // so the multiplication below cannot overflow. Signs and spaces fail the digit test; leading
    // zeros pass, so "007" is 7.
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Codes are read aloud and typed on tablets: case does not matter, and anything outside the
// alphabet cannot be one.
std::optional<std::string> NormaliseCode(std::string code) {
    if (code.size() != kCodeLength) return std::nullopt;
    // Works on its own copy of the text, raising each letter before testing it: "ab2c3d4e" becomes
    // "AB2C3D4E". The digits 0 and 1 and the letters I, L and O are refused, not mapped to a
    // look-alike. The accepted set has to cover whatever RandomCode can produce.
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        bool ok = (c >= '2' && c <= '9') || (c >= 'A' && c <= 'Z' && c != 'I' && c != 'L' && c != 'O');
        if (!ok) return std::nullopt;
    }
    return code;
}

std::string SessionToken(const Request& r) {
    return r.Cookie(kCookie);
}

bool IsJson(const Request& r) {
    const std::string& type = r.Header("content-type");
    // The prefix test includes the semicolon, which lets "application/json; charset=utf-8" in and
    // keeps "application/jsonp" out. The comparison is case-sensitive.
    return type == "application/json" || type.rfind("application/json;", 0) == 0;
}

// Both the device download and the teacher's export of a child's cards are built from this, so a
// change of shape here reaches both.
json CardJson(const Card& c) {
    json subs = json::array();
    for (const auto& s : c.submissions)
        subs.push_back({{"value", s.value}, {"right", s.right}, {"ms", s.ms}});
    return json{{"event_id", c.eventId},
                {"device_id", c.deviceId},
                {"seq", c.seq},
                {"fact", {{"first", c.first}, {"op", c.op}, {"second", c.second}}},
                {"shown_at", c.shownAt},
                {"submissions", subs},
                {"game", {{"id", c.gameId}, {"kind", c.gameKind}}}};
}

// Optional "expires_in_minutes" within 1..maxMinutes; the default when absent.
std::variant<Millis, std::string> Lifetime(const json& body, Millis fallback, std::int64_t maxMinutes) {
    auto it = body.find("expires_in_minutes");
    if (it == body.end()) return fallback;
    // The type test must come first, since get on a value that is not a number throws and would
    // turn a bad request into a 500. A fraction such as 30.0 is not an integer to the JSON library
    // and is refused too.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > maxMinutes) {
        return "expires_in_minutes must be an integer in 1.." + std::to_string(maxMinutes);
    }
    // The request counts in minutes and the result is in milliseconds, as the fallback is: 30
    // gives 1800000. The upper bound checked above also keeps this product small.
    return it->get<std::int64_t>() * 60000;
}

bool HasControl(const std::string& s) {
    // Read as unsigned char because a signed char would make the bytes of non-ASCII UTF-8 letters
    // negative, and so less than 0x20, and names with accents would be refused.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

// Each limiter gets the number of attempts per minute and the milliseconds that one attempt takes
// up: 10 a minute gives 60000 / 10 = 6000. Both settings must be above zero because of the
// division. The limiters read options_, not the moved-from parameter, so options_ has to be
// declared before them in the class.
Api::Api(Store& store, ApiOptions options)
    : store_(store),
      options_(std::move(options)),
      loginByPeer_(options_.loginPerMinute, 60000 / options_.loginPerMinute),
      loginByName_(options_.loginPerMinute, 60000 / options_.loginPerMinute),
      joinByPeer_(options_.joinPerMinute, 60000 / options_.joinPerMinute) {
    // A clock passed in the options is kept; otherwise time is the system's wall clock in
    // milliseconds since the epoch.
    if (!options_.clock) {
        options_.clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
}

// The hash of a random password that is kept nowhere, for login to check against when the name is
// unknown. It is made at the first such login, and call_once keeps simultaneous requests from
// making it twice. If hashing fails, the hash is the empty string.
const std::string& Api::DummyHash() {
    std::call_once(dummyOnce_, [this] { dummyHash_ = HashPassword(RandomHex(16)).value_or(""); });
    return dummyHash_;
}

// A code as the teacher shows it; over HTTPS with the certificate's fingerprint, which the device checks
// the server's certificate against when it joins.
nlohmann::json Api::Issued(const std::string& code, Millis expires) const {
    json j{{"code", code}, {"expires_at", expires}};
    // The key is left out altogether when no fingerprint is configured, not sent as an empty
    // string.
    if (!options_.certificateSha256.empty()) j["certificate_sha256"] = options_.certificateSha256;
    return j;
}

Response Api::Handle(const Request& request) {
    // Route fills this in by reference as soon as it recognises a route, so the value survives an
    // exception thrown later in the handler. It is the pattern with its placeholders, which keeps
    // child ids and join codes from the path out of the response's route field.
    std::string pattern = "(unknown)";
    Response r;
    try {
        r = Route(request, pattern);
    } catch (const std::exception&) {
        // The store rolled back; the message may hold values from the request, so it is not repeated.
        r = Error(500, "the server could not complete the request; nothing was changed");
    }
    r.route = pattern;
    return r;
}

// The helpers below share one convention: on failure they write the finished error into the
// response they are given and return false or an empty optional, and the handler then returns that
// response untouched. Handlers check the method first, then who is asking, then the body and
// ownership, and call the store to change anything only after that.
Response Api::Route(const Request& req, std::string& pattern) {
    auto seg = Segments(req.target);
    const std::string& m = req.method;
    Response out;
    auto route = [&](const char* p) { pattern = p; };

    if (seg.size() < 2 || seg[0] != "api" || seg[1] != "v1") return Error(404, "no such route");
    // From here on segments are counted after the prefix: for "/api/v1/classes/7/children", seg[0]
    // is "classes" and seg[1] is "7".
    seg.erase(seg.begin(), seg.begin() + 2);
    // The number of segments must agree exactly, so {"children", "*"} does not catch
    // "/children/x/cards". A "*" matches whatever stands there, even an empty segment, so handlers
    // must check the value themselves.
    auto is = [&](std::initializer_list<const char*> parts) {
        if (seg.size() != parts.size()) return false;
        std::size_t i = 0;
        for (const char* p : parts) {
            if (p[0] != '*' && seg[i] != p) return false;
            ++i;
        }
        return true;
    };
    auto methodIs = [&](const char* want, Response& r) {
        if (m == want) return true;
        r = Error(405, std::string("this route takes ") + want);
        // HTTP requires a 405 to name the accepted method in an Allow header.
        r.headers.emplace_back("Allow", want);
        return false;
    };
    // A JSON body, or the 400/415 that says why not.
    auto body = [&](json& j, Response& r) {
        if (!IsJson(req)) {
            r = Error(415, "the body must be application/json");
            return false;
        }
        auto parsed = ParseObject(req.body);
        if (auto* e = std::get_if<std::string>(&parsed)) {
            r = Error(400, *e);
            return false;
        }
        j = std::move(std::get<json>(parsed));
        return true;
    };
    // The teacher behind the session cookie; mutating requests must also carry the session's CSRF token.
    auto teacher = [&](Response& r) -> std::optional<SessionInfo> {
        std::string token = SessionToken(req);
        // Session tokens are made by RandomHex(32), which is 64 hex digits. Anything of another
        // shape, a missing cookie included, is turned away before hashing and a store lookup.
        if (!IsHexId(token, 64)) {
            r = Error(401, "log in first");
            return std::nullopt;
        }
        // The store is searched by the token's hash, the same form in which login saved it; the
        // token itself is held by the browser alone.
        auto s = store_.FindSession(HashToken(token), Now());
        if (!s) {
            r = Error(401, "the session has ended; log in again");
            return std::nullopt;
        }
        // A browser attaches the cookie by itself, even to a request another site provokes, but
        // that site cannot supply this header. GET is exempt, so a handler for GET must not change
        // anything on the teacher's behalf.
        if (m != "GET" && !SameSecret(req.Header("x-csrf-token"), s->csrf)) {
            r = Error(403, "the request lacks this session's X-CSRF-Token");
            return std::nullopt;
        }
        return s;
    };
    auto device = [&](Response& r) -> std::optional<DeviceInfo> {
        const std::string& auth = req.Header("authorization");
        // Seven is the length of "Bearer " with its space. Any other scheme leaves the token
        // empty, which the next check refuses.
        std::string token = auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : std::string();
        if (!IsHexId(token, 64)) {
            r = Error(401, "a device token is needed (Authorization: Bearer)");
            return std::nullopt;
        }
        auto d = store_.FindDevice(HashToken(token));
        // Tested before revocation so that a device of an erased child is told 410, that the child
        // is gone, even if the device is revoked as well. In the other order it would get a 401
        // and take it for a bad token.
        if (d && store_.IsErased(d->childId)) {
            r = Error(410, "the child has left the class; the server keeps nothing of theirs");
            return std::nullopt;
        }
        if (!d || d->revoked) {
            r = Error(401, "this device token is not valid");
            return std::nullopt;
        }
        // The device holds its renewed token: the one it renewed will not be asked with again.
        if (!d->replaces.empty()) {
            store_.FirstUse(d->id, Now());
            // The local copy is cleared as well, so that the DeviceInfo handed on to Upload no
            // longer names the device it replaced.
            d->replaces.clear();
        }
        return d;
    };
    // The teacher's own class from the path segment, or a 404 that does not say whose it is.
    auto ownClass = [&](const SessionInfo& s, const std::string& idText,
                        Response& r) -> std::optional<std::int64_t> {
        auto id = ParseId(idText);
        // A malformed id, an unknown class and another teacher's class all end in the same 404, so
        // ids cannot be probed for existence.
        auto owner = id ? store_.ClassTeacher(*id) : std::nullopt;
        if (!owner || *owner != s.teacherId) {
            r = Error(404, "no such class");
            return std::nullopt;
        }
        return id;
    };
    auto ownChild = [&](const SessionInfo& s, const std::string& id, Response& r) {
        // Child ids are 32 hex digits, as RandomHex(16) makes them at join. As with classes, a
        // stranger's child is answered just like one that does not exist.
        auto owner = IsHexId(id, 32) ? store_.FindChild(id) : std::nullopt;
        if (!owner || owner->teacherId != s.teacherId) {
            r = Error(404, "no such child");
            return false;
        }
        return true;
    };

    if (is({"health"})) {
        route("/api/v1/health");
        if (methodIs("GET", out)) out = Json(200, json{{"status", "ok"}});
    } else if (is({"login"})) {
        route("/api/v1/login");
        json b;
        if (!methodIs("POST", out) || !body(b, out)) return out;
        std::string login, password, err;
        // Fields are checked before the limiters, so a malformed request uses up no attempt. The
        // peer's limiter is asked first, and a peer it refuses never reaches the one for the name,
        // so it cannot go on using up that teacher's attempts. Right and wrong passwords count
        // alike, since the limiters run before the password is looked at.
        if (!StringField(b, "login", 64, login, err) || !StringField(b, "password", 1024, password, err)) {
            out = Error(400, err);
        } else if (!loginByPeer_.Allow(req.peer, Now()) || !loginByName_.Allow(login, Now())) {
            out = Error(429, "too many attempts; wait a minute");
            out.headers.emplace_back("Retry-After", "60");
        } else {
            auto t = IsLoginName(login) ? store_.FindTeacher(login) : std::nullopt;
            // For an unknown name a password is still verified, against the dummy hash, and the
            // comma operator then discards the result for false. Without that work an unknown name
            // would be answered sooner than a wrong password, and the timing would show which
            // names exist. The error text is the same for both.
            bool ok = t ? VerifyPassword(password, t->passwordHash)
                        : (VerifyPassword(password, DummyHash()), false);
            if (!ok) {
                out = Error(401, "wrong login name or password");
            } else {
                // The two secrets travel apart: the session token goes only into the cookie, the
                // CSRF token into the JSON, where the page's script can read it and send it back
                // as a header.
                std::string token = RandomHex(32), csrf = RandomHex(32);
                store_.AddSession(HashToken(token), t->id, csrf, Now(), Now() + options_.sessionTtlMs);
                out = Json(200, json{{"login", t->login}, {"csrf", csrf}});
                // HttpOnly hides the token from scripts, and SameSite=Strict keeps the cookie off
                // requests that come from other sites. Max-Age is in seconds, hence the division,
                // so that cookie and stored session run out together: 3600000 ms becomes 3600.
                out.headers.emplace_back("Set-Cookie",
                                         std::string(kCookie) + "=" + token +
                                             "; Path=/; HttpOnly; Secure; SameSite=Strict; Max-Age=" +
                                             std::to_string(options_.sessionTtlMs / 1000));
            }
        }
    } else if (is({"logout"})) {
        route("/api/v1/logout");
        if (!methodIs("POST", out)) return out;
        // Logging out goes through the same check as other changes, CSRF token included, so
        // another site cannot log a teacher out.
        auto s = teacher(out);
        if (!s) return out;
        store_.DeleteSession(HashToken(SessionToken(req)));
        out = NoContent();
        // A browser drops a cookie only when name and path match the one it holds, so both repeat
        // what login set; Max-Age=0 expires it at once.
        out.headers.emplace_back(
            "Set-Cookie", std::string(kCookie) + "=; Path=/; HttpOnly; Secure; SameSite=Strict; Max-Age=0");
    } else if (is({"session"})) {
        route("/api/v1/session");
        if (!methodIs("GET", out)) return out;
        auto s = teacher(out);
        // The CSRF token is handed out again here, so a page that has been reloaded can go on
        // making changes without a new login.
        if (s) out = Json(200, json{{"login", s->login}, {"csrf", s->csrf}});
    } else if (is({"classes"})) {
        route("/api/v1/classes");
        // GET is compared directly because methodIs would already write a 405 for the POST that
        // this route also takes.
        if (m == "GET") {
            auto s = teacher(out);
            if (s) {
                json list = json::array();
                for (const auto& c : store_.Classes(s->teacherId)) {
                    list.push_back({{"id", c.id}, {"name", c.name}, {"created_at", c.createdAt}});
                }
                out = Json(200, json{{"classes", list}});
            }
        } else if (methodIs("POST", out)) {
            json b;
            auto s = teacher(out);
            std::string name, err;
            // The empty branch is deliberate: teacher or body has already put the error into out.
            if (!s || !body(b, out)) {
            } else if (!StringField(b, "name", 100, name, err) || HasControl(name)) {
                // An empty err means StringField accepted the name and the control character test
                // refused it, so the message is supplied here.
                out = Error(400, err.empty() ? "name must not hold control characters" : err);
            } else {
                // The clock is read once, so the time reported to the teacher is the one that was
                // stored.
                Millis now = Now();
                auto id = store_.AddClass(s->teacherId, name, now);
                out = Json(201, json{{"id", id}, {"name", name}, {"created_at", now}});
            }
        }
    } else if (is({"classes", "*", "join-codes"})) {
        route("/api/v1/classes/{id}/join-codes");
        json b;
        if (!methodIs("POST", out)) return out;
        auto s = teacher(out);
        if (!s || !body(b, out)) return out;
        auto cls = ownClass(*s, seg[1], out);
        if (!cls) return out;
        // The longest lifetime is 30 * 24 * 60 = 43200 minutes, or 30 days. A body is needed even
        // to get the default, since the JSON check comes first.
        auto ttl = Lifetime(b, options_.joinCodeTtlMs, 30 * 24 * 60);
        if (auto* e = std::get_if<std::string>(&ttl)) {
            out = Error(400, *e);
        } else {
            // Start and expiry come from one reading of the clock, so the code lives exactly as
            // long as was asked.
            Millis now = Now(), expires = now + std::get<Millis>(ttl);
            std::string code = RandomCode(kCodeLength);
            store_.AddJoinCode(code, *cls, now, expires);
            out = Json(201, Issued(code, expires));
        }
    } else if (is({"classes", "*", "join-codes", "*"})) {
        route("/api/v1/classes/{id}/join-codes/{code}");
        if (!methodIs("DELETE", out)) return out;
        auto s = teacher(out);
        if (!s) return out;
        auto cls = ownClass(*s, seg[1], out);
        if (!cls) return out;
        auto code = NormaliseCode(seg[3]);
        // Text that cannot be a code never reaches the store, and is answered like a code the
        // store does not find in this class.
        out = code && store_.RevokeJoinCode(*cls, *code, Now()) ? NoContent() : Error(404, "no such code");
    } else if (is({"classes", "*", "children"})) {
        route("/api/v1/classes/{id}/children");
        if (!methodIs("GET", out)) return out;
        auto s = teacher(out);
        if (!s) return out;
        auto cls = ownClass(*s, seg[1], out);
        if (!cls) return out;
        json list = json::array();
        for (const auto& c : store_.Children(*cls)) {
            // A child without a name is sent with an explicit null, so the key is present in each
            // entry.
            list.push_back({{"id", c.id},
                            {"display_name", c.displayName ? json(*c.displayName) : json(nullptr)},
                            {"cards", c.cards},
                            {"fluency_ms", c.fluencyMs}});
        }
        out = Json(200, json{{"children", list}});
    } else if (is({"children", "*"})) {
        route("/api/v1/children/{id}");
        if (!methodIs("DELETE", out)) return out;
        auto s = teacher(out);
        if (!s || !ownChild(*s, seg[1], out)) return out;
        // The store can still report that there was nothing to erase after the ownership check has
        // passed; the answer is then the same 404.
        out = store_.EraseChild(seg[1], Now()) ? NoContent() : Error(404, "no such child");
    } else if (is({"children", "*", "display-name"})) {
        route("/api/v1/children/{id}/display-name");
        json b;
        if (!methodIs("PUT", out)) return out;
        auto s = teacher(out);
        if (!s || !body(b, out) || !ownChild(*s, seg[1], out)) return out;
        auto it = b.find("display_name");
        std::string name, err;
        // Only an explicit null clears the name. A missing key is left to StringField, so that an
        // incomplete request does not wipe the name by accident.
        if (it != b.end() && it->is_null()) {
            store_.SetDisplayName(seg[1], std::nullopt);
            out = NoContent();
        } else if (!StringField(b, "display_name", 64, name, err) || HasControl(name)) {
            out = Error(400, err.empty() ? "display_name must not hold control characters" : err);
        } else {
            store_.SetDisplayName(seg[1], name);
            out = NoContent();
        }
    } else if (is({"children", "*", "link-codes"})) {
        route("/api/v1/children/{id}/link-codes");
        json b;
        if (!methodIs("POST", out)) return out;
        auto s = teacher(out);
        if (!s || !body(b, out) || !ownChild(*s, seg[1], out)) return out;
        // A link code ties a further device to this one existing child, and may last a day at
        // most, 1440 minutes, against 30 days for a join code.
        auto ttl = Lifetime(b, options_.linkCodeTtlMs, 24 * 60);
        if (auto* e = std::get_if<std::string>(&ttl)) {
            out = Error(400, *e);
        } else {
            Millis now = Now(), expires = now + std::get<Millis>(ttl);
            std::string code = RandomCode(kCodeLength);
            store_.AddLinkCode(code, seg[1], now, expires);
            out = Json(201, Issued(code, expires));
        }
    } else if (is({"children", "*", "cards"})) {
        route("/api/v1/children/{id}/cards");
        if (!methodIs("GET", out)) return out;
        auto s = teacher(out);
        if (!s || !ownChild(*s, seg[1], out)) return out;
        // Everything the server holds of one child, for a parent who asks for it.
        json list = json::array();
        // The same query that serves downloads, but with no asking device, nothing marked as seen
        // and no limit on the number.
        for (const auto& c : store_.CardsSince(seg[1], "", {}, SIZE_MAX)) list.push_back(CardJson(c));
        out = Json(200, json{{"child_id", seg[1]}, {"cards", list}});
        // Makes a browser save the answer as a file instead of displaying it.
        out.headers.emplace_back("Content-Disposition", "attachment; filename=\"child-cards.json\"");
    } else if (is({"children", "*", "devices"})) {
        route("/api/v1/children/{id}/devices");
        if (!methodIs("GET", out)) return out;
        auto s = teacher(out);
        if (!s || !ownChild(*s, seg[1], out)) return out;
        json list = json::array();
        for (const auto& d : store_.Devices(seg[1])) {
            list.push_back({{"id", d.id}, {"held", d.held}, {"revoked", d.revoked}});
        }
        out = Json(200, json{{"devices", list}});
    } else if (is({"devices", "*"})) {
        route("/api/v1/devices/{id}");
        if (!methodIs("DELETE", out)) return out;
        auto s = teacher(out);
        if (!s) return out;
        // A device is the teacher's when its child is: an erased child's devices are no one's to touch.
        auto d = IsHexId(seg[1], 32) ? store_.FindDeviceById(seg[1]) : std::nullopt;
        if (!d || !ownChild(*s, d->childId, out)) {
            // Replaces the "no such child" that ownChild may have written, so that the reply does
            // not tell an unknown device from one belonging to another teacher's child.
            out = Error(404, "no such device");
            return out;
        }
        store_.RevokeDevice(d->id, Now());
        out = NoContent();
    } else if (is({"join"}) || is({"link"})) {
        // Both routes trade a code for a device token and draw on the same limiter, so switching
        // between them gains no extra attempts.
        bool join = seg[0] == "join";
        route(join ? "/api/v1/join" : "/api/v1/link");
        json b;
        if (!methodIs("POST", out) || !body(b, out)) return out;
        std::string codeText, err;
        if (!StringField(b, "code", 64, codeText, err)) {
            out = Error(400, err);
        } else if (!joinByPeer_.Allow(req.peer, Now())) {
            out = Error(429, "too many attempts; wait a minute");
            out.headers.emplace_back("Retry-After", "60");
        } else {
            // Normalised only after the limiter, so text that cannot be a code costs an attempt
            // too, and gets the same 404 as an unknown code.
            auto code = NormaliseCode(codeText);
            std::string deviceId = RandomHex(16), token = RandomHex(32);
            std::optional<std::string> child;
            if (code && join) {
                // Joining creates a child under this new id, which counts only if the store
                // accepts the code; linking instead gets back the id of the child the code was
                // issued for.
                std::string id = RandomHex(16);
                if (store_.JoinClass(*code, Now(), id, deviceId, HashToken(token))) child = id;
            } else if (code) {
                child = store_.LinkDevice(*code, Now(), deviceId, HashToken(token));
            }
            // The one time this token is sent: the store was given only its hash, so a device that
            // loses it cannot ask for it again.
            out = child ? Json(201,
                               json{{"child_id", *child}, {"device_id", deviceId}, {"device_token", token}})
                        : Error(404, "no such code, or it has expired or been revoked");
        }
    } else if (is({"sync", "upload"})) {
        route("/api/v1/sync/upload");
        json b;
        if (!methodIs("POST", out)) return out;
        auto d = device(out);
        if (!d || !body(b, out)) return out;
        // The child's fluency time rides with the cards (or alone, after a change in the settings):
        // the teacher's pages judge the child's facts by it, as the device does.
        std::optional<std::int32_t> fluencyMs;
        if (auto st = b.find("settings"); st != b.end()) {
            auto f = st->is_object() ? st->find("fluency_ms") : st->end();
            // The order of these tests matters. If settings is not an object, f is only a
            // placeholder and the first test stops the chain before f is read; the number is
            // fetched only once it is known to be an integer.
            if (!st->is_object() || f == st->end() || !f->is_number_integer() ||
                f->get<std::int64_t>() < kMinFluencyMs || f->get<std::int64_t>() > kMaxFluencyMs) {
                // The range in this text is written by hand and has to follow kMinFluencyMs and
                // kMaxFluencyMs if they change.
                return out = Error(400, "settings must be {\"fluency_ms\": 2000..6000}");
            }
            fluencyMs = f->get<std::int32_t>();
        }
        auto cardsIt = b.find("cards");
        // Settings sent with an empty card list skip ParseCards and Upload: the device gets back
        // the held value it already had, with 0 stored. An empty list without settings does not
        // come this way.
        if (fluencyMs && cardsIt != b.end() && cardsIt->is_array() && cardsIt->empty()) {
            if (!store_.SetFluencyMs(d->childId, *fluencyMs)) {
                return out = Error(410, "the child has left the class; the server keeps nothing of theirs");
            }
            return out = Json(200, json{{"held", d->held}, {"stored", 0}});
        }
        auto cards = ParseCards(b, Now());
        if (auto* e = std::get_if<std::string>(&cards)) {
            out = Error(400, *e);
        } else {
            // The cards have been parsed by now, so a malformed list is refused before the setting
            // is touched. The result is not looked at because Upload reports an erased child
            // itself.
            if (fluencyMs) store_.SetFluencyMs(d->childId, *fluencyMs);
            auto r = store_.Upload(*d, std::get<std::vector<Card>>(cards), Now());
            if (r.erased) {
                out = Error(410, "the child has left the class; the server keeps nothing of theirs");
            } else if (r.conflict) {
                // The reply carries conflict_seq because the device needs it to know from which
                // card on to use a new device id.
                out = Json(409, json{{"error",
                                      "a card with this seq is held under another event_id: take a new "
                                      "device id for the cards from conflict_seq on"},
                                     {"held", r.held},
                                     {"conflict_seq", r.conflictSeq}});
            } else {
                out = Json(200, json{{"held", r.held}, {"stored", r.stored}});
            }
        }
    } else if (is({"sync", "download"})) {
        route("/api/v1/sync/download");
        json b;
        if (!methodIs("POST", out)) return out;
        auto d = device(out);
        if (!d || !body(b, out)) return out;
        std::map<std::string, std::int64_t> seen;
        std::int64_t limit = 500;
        auto sit = b.find("seen");
        auto lit = b.find("limit");
        // Both fields are optional: without "seen" the map stays empty, and without "limit" it is
        // 500.
        bool ok = sit == b.end() || (sit->is_object() && sit->size() <= 1000);
        if (ok && sit != b.end()) {
            for (auto& [k, v] : sit->items()) {
                // Once false, ok is not set back to true in this loop, so one bad entry refuses
                // the whole request whatever follows it. The limit check below runs only while ok
                // still holds, for the same reason.
                if (!IsHexId(k, 32) || !v.is_number_integer() || v.get<std::int64_t>() < 0) ok = false;
                if (ok) seen[k] = v.get<std::int64_t>();
            }
        }
        if (ok && lit != b.end()) {
            ok =
                lit->is_number_integer() && lit->get<std::int64_t>() >= 1 && lit->get<std::int64_t>() <= 1000;
            if (ok) limit = lit->get<std::int64_t>();
        }
        if (!ok) {
            out =
                Error(400, "seen must map up to 1000 device ids to integers >= 0; limit must be in 1..1000");
        } else {
            // One card more than the limit is requested, just to learn whether others remain. With
            // a limit of 500, getting 501 back means more is true and the extra one is dropped;
            // getting 500 or fewer means this is the end.
            auto cards = store_.CardsSince(d->childId, d->id, seen, static_cast<std::size_t>(limit) + 1);
            bool more = cards.size() > static_cast<std::size_t>(limit);
            if (more) cards.pop_back();
            json list = json::array();
            for (const auto& c : cards) list.push_back(CardJson(c));
            out = Json(200, json{{"cards", list}, {"more", more}});
        }
    } else if (is({"sync", "renew"})) {
        route("/api/v1/sync/renew");
        if (!methodIs("POST", out)) return out;
        auto d = device(out);
        if (!d) return out;
        // Safe to ask again: until the new token is first used, the old one renews again, to the same
        // new device id under a fresh token.
        std::string token = RandomHex(32);
        // The random id is only a proposal: on a repeated request the store answers with the id it
        // gave the first time. The reply must therefore use the returned id, not the one made
        // here, while the token is new each time.
        auto deviceId = store_.ReplaceDevice(d->id, RandomHex(16), HashToken(token), Now());
        out =
            deviceId
                ? Json(201, json{{"child_id", d->childId}, {"device_id", *deviceId}, {"device_token", token}})
                : Error(401, "this device token is not valid");
    } else {
        // No pattern was recorded on this path, so Handle reports the route as "(unknown)".
        out = Error(404, "no such route");
    }
    return out;
}

}  // namespace server
