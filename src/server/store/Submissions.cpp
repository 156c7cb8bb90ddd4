/*
 * Turns a card's answers into compact JSON text and back; reading is strict, so one malformed
 * entry refuses the whole text.
 */
#include "server/store/Submissions.hpp"

#include <nlohmann/json.hpp>

namespace server {

// Written by hand, as nlohmann's dump would write it, for it runs for every card stored.
std::string SubmissionsToText(const std::vector<CardSubmission>& submissions) {
    std::string out = "[";
    for (const auto& s : submissions) {
        // The length is 1 only while the opening bracket stands alone, so the first triple gets no
        // comma.
        if (out.size() > 1) out += ',';
        out += '[';
        out += std::to_string(s.value);
        out += s.right ? ",true," : ",false,";
        out += std::to_string(s.ms);
        out += ']';
    }
    return out + "]";
}

std::optional<std::vector<CardSubmission>> SubmissionsFromText(const std::string& text) {
    // With false, a parse failure gives a discarded value instead of an exception, and that is not
    // an array.
    auto a = nlohmann::json::parse(text, nullptr, false);
    if (!a.is_array()) return std::nullopt;
    std::vector<CardSubmission> out;
    for (const auto& t : a) {
        if (!t.is_array() || t.size() != 3 || !t[0].is_number_integer() || !t[1].is_boolean() ||
            !t[2].is_number_integer()) {
            return std::nullopt;
        }
        out.push_back({t[0].get<std::int32_t>(), t[1].get<bool>(), t[2].get<std::int32_t>()});
    }
    return out;
}

}  // namespace server
