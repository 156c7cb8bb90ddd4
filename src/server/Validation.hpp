#pragma once
// What the server accepts from the outside: the JSON documents of its routes, checked for sizes, types,
// ranges and plausible times before anything is stored. Every check names what was wrong in a
// sentence a client's developer can act on.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/Store.hpp"

namespace server {

/// The most cards one upload may carry.
inline constexpr std::size_t kMaxBatch = 500;
/// The most submissions one card may carry (a child guessing wildly still stays far below).
inline constexpr std::size_t kMaxSubmissions = 100;

/// A parsed JSON object, or the reason the text is not one. Nesting beyond a few levels is refused
/// before parsing, so no document can exhaust the parser's stack.
std::variant<nlohmann::json, std::string> ParseObject(const std::string& text);

/// A batch of cards under "cards"; every card is checked (see ParseCard) and event ids and sequence
/// numbers must each be unique within the batch. `now` is the server's time: a card shown more than a
/// day after it, or before 2020, is not plausible.
std::variant<std::vector<Card>, std::string> ParseCards(const nlohmann::json& body, Millis now);

/// One card: "event_id" (a UUID, lower-case hex), "seq" >= 1, "fact" {"first", "op", "second"} with the
/// numbers in 0..12 (the first up to 144 for ÷) and op 0..3, "shown_at" (the device's local milliseconds),
/// "submissions": 1 to 100 of {"value", "right", "ms"} where right is whether value is the fact's answer,
/// only the last is right, and ms is in 0..3,600,000 and never falls; "game" {"id" >= 0, "kind" 0..4}.
std::variant<Card, std::string> ParseCard(const nlohmann::json& card, Millis now);

/// The answer of first op second with the game's operators.
std::int64_t FactAnswer(std::int32_t first, std::int32_t op, std::int32_t second);

/// Reads the string member `name` of 1..maxBytes bytes into `out` (JSON strings are valid UTF-8 once
/// parsed); false with the reason in `error` otherwise.
bool StringField(const nlohmann::json& body, const char* name, std::size_t maxBytes, std::string& out,
                 std::string& error);

/// True for a login name: 1 to 64 of a-z, A-Z, 0-9, '.', '_', '-' (no e-mail, nothing to leak).
bool IsLoginName(const std::string& name);
/// True for a lower-case hex string of exactly `length` characters (the server's ids).
bool IsHexId(const std::string& text, std::size_t length);

}  // namespace server
