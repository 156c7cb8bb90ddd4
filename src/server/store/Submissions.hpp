#pragma once
// A card's submissions are kept as one compact JSON array in its row ([[value, right, ms], ...]): they
// are only ever read with their card, and every store writes the same text.
#include <optional>
#include <string>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

std::string SubmissionsToText(const std::vector<CardSubmission>& submissions);
/// None when the text is not an array of [int, bool, int] triples.
std::optional<std::vector<CardSubmission>> SubmissionsFromText(const std::string& text);

}  // namespace server
