/*
 * Turns client JSON into checked values or a sentence saying what was wrong. ParseObject limits
 * the nesting and then parses; ParseCards runs ParseCard over the batch and adds the uniqueness
 * checks between cards; ParseCard holds every submission against FactAnswer. The first failed
 * check ends the work, so an error names one problem and no partial result is returned. The
 * functions keep no state between calls.
 */
#include "server/Validation.hpp"

#include <set>

namespace server {

namespace {

// A batch needs five levels: body, cards array, card, submissions array, submission.
constexpr std::size_t kMaxDepth = 8;
// 2020-01-01T00:00:00Z: the game did not exist before, so an earlier card comes from a wrong clock.
constexpr Millis kEarliestShown = 1577836800000;
constexpr Millis kDayMs = 86400000;
// One hour. This bound and the next fit an int32, so ParseCard's narrowing casts lose nothing.
constexpr std::int32_t kMaxAnswerMs = 3600000;
constexpr std::int64_t kMaxTypedValue = 999999;

// Counts brackets outside strings: a document nested deeper than any route needs is refused before
// the parser sees it.
bool TooDeep(const std::string& text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The eighth open bracket still passes; the ninth is refused.
            if (++depth > kMaxDepth) return true;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Refuses 3.0 as well as 3.5, since both are stored as floating point. hi must not be negative,
// because it is converted to unsigned for the first comparison. out may already be written when
// the result is false.
bool IntIn(const nlohmann::json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        // Compared before the cast: 2^63 would come out negative as an int64.
        if (u > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<std::int64_t>(u);
    } else {
        out = v.get<std::int64_t>();
    }
    return out >= lo && out <= hi;
}

// Checks the 8-4-4-4-12 shape only, not the version digits. With upper case refused, an id has a
// single spelling, so comparing strings is enough to find duplicates.
bool IsUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

std::variant<nlohmann::json, std::string> ParseObject(const std::string& text) {
    if (TooDeep(text)) return std::string("the JSON document is nested too deeply");
    // No callback and no exceptions: bad text comes back as a discarded value, tested next.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::string("the body is not valid JSON (or not UTF-8)");
    if (!j.is_object()) return std::string("the body must be a JSON object");
    return j;
}

// The first operand is widened to 64 bits before the arithmetic, so no pair of int32 operands can
// overflow.
std::int64_t FactAnswer(std::int32_t first, std::int32_t op, std::int32_t second) {
    switch (op) {
        case 0:
            return std::int64_t{first} + second;
        case 1:
            return std::int64_t{first} - second;
        case 3:
            // The game's ÷: the quotient truncated toward zero, and 0 for a zero divisor.
            return second == 0 ? 0 : std::int64_t{first} / second;
        // Op 2 lands here along with any unknown number; ParseCard lets only 0 to 3 through.
        default:
            return std::int64_t{first} * second;
    }
}

std::variant<Card, std::string> ParseCard(const nlohmann::json& j, Millis now) {
    if (!j.is_object()) return std::string("a card must be an object");
    Card c;
    auto ev = j.find("event_id");
    if (ev == j.end() || !ev->is_string() || !IsUuid(ev->get<std::string>())) {
        return std::string("event_id must be a lower-case UUID");
    }
    c.eventId = ev->get<std::string>();
    std::int64_t v = 0;
    // The upper bound leaves room for a store to add one to a sequence number without overflow.
    if (!j.contains("seq") || !IntIn(j["seq"], 1, INT64_MAX / 2, v))
        return std::string("seq must be an integer >= 1");
    c.seq = v;
    auto fact = j.find("fact");
    if (fact == j.end() || !fact->is_object()) return std::string("fact must be an object");
    std::int64_t first = 0, op = 0, second = 0;
    // op is read before the operands because the limit for first depends on it.
    if (!fact->contains("op") || !IntIn((*fact)["op"], 0, 3, op))
        return std::string("fact.op must be 0, 1, 2 or 3");
    // A ÷ card's dividend is a product of the × facts: up to 12 x 12.
    const std::int64_t firstMax = op == 3 ? 144 : 12;
    if (!fact->contains("first") || !IntIn((*fact)["first"], 0, firstMax, first) ||
        !fact->contains("second") || !IntIn((*fact)["second"], 0, 12, second)) {
        return std::string(
            "fact.first and fact.second must be integers in 0..12 (fact.first in 0..144 for op 3)");
    }
    c.first = static_cast<std::int32_t>(first);
    c.op = static_cast<std::int32_t>(op);
    c.second = static_cast<std::int32_t>(second);
    if (!j.contains("shown_at") || !IntIn(j["shown_at"], kEarliestShown, now + kDayMs, v)) {
        return std::string(
            "shown_at must be milliseconds since 1970, from 2020 to a day ahead of the server");
    }
    c.shownAt = v;
    auto subs = j.find("submissions");
    if (subs == j.end() || !subs->is_array() || subs->empty() || subs->size() > kMaxSubmissions) {
        return std::string("submissions must be an array of 1 to 100 answers");
    }
    // Computed here rather than taken from the client: first 7, op 2, second 8 gives 56.
    std::int64_t answer = FactAnswer(c.first, c.op, c.second);
    std::int64_t lastMs = 0;
    for (std::size_t i = 0; i < subs->size(); ++i) {
        const auto& s = (*subs)[i];
        std::int64_t value = 0, ms = 0;
        // The order matters: contains must come before each [], which on a const object is
        // undefined for a missing key.
        if (!s.is_object() || !s.contains("value") ||
            !IntIn(s["value"], -kMaxTypedValue, kMaxTypedValue, value) || !s.contains("right") ||
            !s["right"].is_boolean() || !s.contains("ms") || !IntIn(s["ms"], 0, kMaxAnswerMs, ms)) {
            return std::string(
                "each submission must be {\"value\": integer, \"right\": boolean, \"ms\": 0..3600000}");
        }
        bool right = s["right"].get<bool>();
        // With the check below, this forces wrong answers first and one right answer last. For 7 x
        // 8, the values 54 then 56 must carry false then true; ending on 54 is refused, and so is
        // going on after 56.
        if (right != (value == answer))
            return std::string("a submission's right must say whether value is the answer");
        if (right != (i + 1 == subs->size()))
            return std::string("only the last submission of a card is right");
        // Equal times pass; only a smaller one than the submission before is refused.
        if (ms < lastMs) return std::string("submission times must not fall");
        lastMs = ms;
        c.submissions.push_back({static_cast<std::int32_t>(value), right, static_cast<std::int32_t>(ms)});
    }
    auto game = j.find("game");
    std::int64_t gid = 0, kind = 0;
    if (game == j.end() || !game->is_object() || !game->contains("id") ||
        !IntIn((*game)["id"], 0, INT64_MAX, gid) || !game->contains("kind") ||
        !IntIn((*game)["kind"], 0, 4, kind)) {
        return std::string("game must be {\"id\": integer >= 0, \"kind\": 0 to 4}");
    }
    c.gameId = gid;
    c.gameKind = static_cast<std::int32_t>(kind);
    return c;
}

// The batch's size is checked before any card is parsed, and one bad card refuses the whole batch.
std::variant<std::vector<Card>, std::string> ParseCards(const nlohmann::json& body, Millis now) {
    auto cards = body.find("cards");
    if (cards == body.end() || !cards->is_array()) return std::string("cards must be an array");
    if (cards->empty() || cards->size() > kMaxBatch) return std::string("a batch holds 1 to 500 cards");
    std::vector<Card> out;
    std::set<std::string> events;
    std::set<std::int64_t> seqs;
    for (std::size_t i = 0; i < cards->size(); ++i) {
        auto c = ParseCard((*cards)[i], now);
        // The index counts from 0, so the first card is reported as "card 0".
        if (auto* e = std::get_if<std::string>(&c)) return "card " + std::to_string(i) + ": " + *e;
        auto& card = std::get<Card>(c);
        // A repeated seq would otherwise break the UNIQUE (device_id, child_id, seq) rule in
        // PostgresStore.
        if (!events.insert(card.eventId).second || !seqs.insert(card.seq).second) {
            return "card " + std::to_string(i) + ": an event_id or seq appears twice in the batch";
        }
        out.push_back(std::move(card));
    }
    return out;
}

// The length counts UTF-8 bytes, not characters: "é" takes two. When the length is refused, out
// has already been overwritten.
bool StringField(const nlohmann::json& body, const char* name, std::size_t maxBytes, std::string& out,
                 std::string& error) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
        error = std::string(name) + " must be a string";
        return false;
    }
    out = it->get<std::string>();
    if (out.empty() || out.size() > maxBytes) {
        error = std::string(name) + " must be 1 to " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

// The ranges are spelled out so that the locale plays no part; every byte of a non-ASCII character
// is refused.
bool IsLoginName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Upper-case digits are refused. A length of 0 accepts the empty text.
bool IsHexId(const std::string& text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace server
