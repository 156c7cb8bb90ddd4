#pragma once
// Profile names: plain text of 1 to 40 characters, chosen by a child on the title screen. A typed
// name is cleaned before it is kept: control characters (and the invisible marks that reverse the
// direction of text) become spaces, runs of spaces become one and the ends are trimmed, so what is
// stored shows the same on every label, file and export. Quotes, apostrophes and emoji stay as typed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "learning/RecordTypes.hpp"

namespace learning {

/// The longest name, in characters (Unicode code points).
inline constexpr std::size_t kMaxProfileNameLength = 40;
/// The name of the profile made on first run.
inline constexpr std::string_view kDefaultProfileName = "Player 1";

enum class NameProblem {
    None,
    /// Nothing left once cleaned.
    Empty,
    /// More than kMaxProfileNameLength characters once cleaned.
    TooLong,
    /// Not valid UTF-8.
    NotText,
    /// Another profile has this name.
    Taken,
};

struct NameCheck {
    /// The cleaned name (empty unless problem is None).
    std::string name;
    NameProblem problem = NameProblem::None;
    bool Ok() const { return problem == NameProblem::None; }
};

/// Cleans `typed` and checks it against the other profiles (`renaming` is the profile being renamed,
/// whose own name does not count as taken; 0 for a new profile).
NameCheck CheckProfileName(std::string_view typed, const std::vector<Profile>& existing,
                           ProfileId renaming = 0);
/// A sentence for the player: "Type a name first.", "A name has at most 40 letters."...
const char* NameProblemText(NameProblem problem);
/// Number of code points of valid UTF-8 text.
std::size_t CodePointCount(std::string_view utf8);

}  // namespace learning
