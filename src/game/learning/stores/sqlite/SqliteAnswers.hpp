#pragma once
// A card's answers as the record keeps them: one blob in the card's row rather than a row of their
// own each, which cost more than the answers themselves (a key, a header and a cell for a value, a
// flag and a time). Internal to the SQLite store.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace learning::sqlite_store {

struct Answer {
    std::int64_t value = 0;
    bool right = false;
    std::int64_t ms = 0;  // from the card's showing
};

/// The blob of `answers` and the card's `completedMs`. The last answer's time is the card's
/// answer_ms column (none: 0) and is not repeated; the completion is kept as its distance from it.
std::string PackAnswers(const std::vector<Answer>& answers, std::int64_t completedMs);

struct Unpacked {
    std::vector<Answer> answers;
    std::int64_t completedMs = 0;
};

/// The answers of a blob of PackAnswers, given the card's answer_ms; none when the blob is not one.
std::optional<Unpacked> UnpackAnswers(std::string_view blob, std::int64_t answerMs);

/// How many of a blob's answers were wrong, read without unpacking it; none when it is not one.
std::optional<std::int32_t> WrongAnswers(std::string_view blob);

}  // namespace learning::sqlite_store
