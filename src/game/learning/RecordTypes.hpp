#pragma once
// The plain data of the learning record: profiles and their settings, games, completed cards with
// every submission, and the per-fact figures the record answers. No storage type appears here; the
// stores (RecordStore.hpp) keep and query these values.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "host/Clock.hpp"

namespace learning {

using ProfileId = std::int64_t;
using GameId = std::int64_t;
using CardId = std::int64_t;

/// A local wall-clock moment: milliseconds since 1970-01-01 00:00:00.000 of the local calendar, as
/// the host's clock reads it (no time zone is applied, so a day is always 86,400,000 units and the
/// date part is the date the child saw).
using LocalMillis = std::int64_t;

LocalMillis ToLocalMillis(const host::LocalDateTime& t);
host::LocalDateTime FromLocalMillis(LocalMillis ms);
/// The host's local date and time now.
LocalMillis LocalNow();
/// "2024-01-01 12:00:03.250".
std::string FormatLocalMillis(LocalMillis ms);
/// Days since 1970-01-01 of the local calendar (the day a moment belongs to).
std::int64_t LocalDay(LocalMillis ms);

/// What kind of game a card was played in (the values of GameEvents::GameKind).
enum class GameKind : std::int32_t { Normal = 0, QuickPlay = 1, Practice = 2, Today = 3, Placement = 4 };
/// "normal", "quick play", "practice", "today", "placement"; "unknown" for a value outside them.
const char* GameKindName(GameKind kind);
/// True for the known values.
bool IsGameKind(std::int32_t value);

/// One arithmetic fact: first number, operator, second number (7 x 8). Ordered by operator, then first,
/// then second number.
struct Fact {
    std::int32_t first = 0;
    FlashCard::OperatorType op = FlashCard::OperatorType::add;
    std::int32_t second = 0;

    bool operator==(const Fact&) const = default;
    std::strong_ordering operator<=>(const Fact& o) const {
        if (auto c = static_cast<int>(op) <=> static_cast<int>(o.op); c != 0) return c;
        if (auto c = first <=> o.first; c != 0) return c;
        return second <=> o.second;
    }
};
/// The fact's answer, as its card computes it.
std::int32_t AnswerOf(const Fact& fact);
/// "+", "-" or "x" (the card's own texts); "?" for a value outside the three.
const char* OperatorText(FlashCard::OperatorType op);
/// True for add, subtract and multiply.
bool IsOperator(std::int32_t value);

/// A child who plays on this device.
struct Profile {
    ProfileId id = 0;
    std::string name;
    bool operator==(const Profile&) const = default;
};

/// The choices of a profile's last normal game, offered again as "Same as last time".
struct LastChoice {
    std::vector<std::int32_t> numbers;
    std::vector<FlashCard::OperatorType> operators;
    bool allowNegative = false;
    bool operator==(const LastChoice&) const = default;
};

/// What a profile keeps between runs.
struct ProfileSettings {
    bool soundOn = true;
    /// Cards read aloud (kept for the read-aloud switch).
    bool readAloud = false;
    /// The chosen language's tag ("fr", "de"...); empty: follow the system's.
    std::string language;
    /// The last normal game's choices; none before the first one.
    std::optional<LastChoice> last;
    /// Today's practice lasts this many minutes of play: 5, 10 or 15.
    std::int32_t sessionMinutes = 10;
    /// A fact answered right in under this (milliseconds, 2000 to 6000) counts as fluent.
    std::int64_t fluencyMillis = 3000;
    /// The path's × and ÷ run to 12 × 12 instead of 10 × 10.
    bool upToTwelve = false;
    /// The next Today's practice begins with the warm-up again (cleared once it has).
    bool warmUpAgain = false;
    bool operator==(const ProfileSettings&) const = default;
};

/// One answer submitted for a card.
struct Submission {
    std::int32_t value = 0;
    bool right = false;
    /// Seconds from the moment the card first appeared to this submission.
    double seconds = 0.0;
    bool operator==(const Submission&) const = default;
};

/// A card as it is recorded once completed: the fact, when it appeared, every submission in order
/// (the last one is the right answer) and when it was completed.
struct CardRecord {
    GameId game = 0;
    Fact fact;
    LocalMillis shownAt = 0;
    std::vector<Submission> submissions;
    /// Seconds from the card's appearance to its completion.
    double completedSeconds = 0.0;
    bool operator==(const CardRecord&) const = default;
};

/// A game as the record knows it.
struct GameRecord {
    GameId id = 0;
    ProfileId profile = 0;
    GameKind kind = GameKind::Normal;
    LocalMillis startedAt = 0;
    /// When the deck was emptied; none for a game left before its end.
    std::optional<LocalMillis> endedAt;
    bool operator==(const GameRecord&) const = default;
};

/// A completed card's outcome, as a later look at one fact needs it.
struct Meeting {
    GameId game = 0;
    LocalMillis shownAt = 0;
    /// The first submission was right.
    bool rightFirstTime = false;
    /// Wrong submissions before the right one.
    std::int32_t wrongAnswers = 0;
    /// Seconds from the card's appearance to its right answer.
    double seconds = 0.0;
    bool operator==(const Meeting&) const = default;
};

/// One fact's figures over every completed card of a profile.
struct FactSummary {
    Fact fact;
    /// Completed cards of this fact.
    std::int64_t cards = 0;
    /// Of those, the cards whose first submission was right.
    std::int64_t rightFirstTime = 0;
    /// Median of the seconds to the right answer, at millisecond resolution (the mean of the two
    /// middle values for an even count).
    double medianSeconds = 0.0;
    double RightFirstTimeShare() const {
        return cards > 0 ? static_cast<double>(rightFirstTime) / cards : 0.0;
    }
    bool operator==(const FactSummary&) const = default;
};

/// The completed cards of one local day (LocalDay of their appearance).
struct DayFigures {
    std::int64_t day = 0;
    std::int64_t cards = 0;
    /// Of those, the cards whose first submission was right.
    std::int64_t rightFirstTime = 0;
    bool operator==(const DayFigures&) const = default;
};

/// One submission with what an export row needs, in recording order.
struct SubmissionRow {
    /// Local date and time of the submission (the card's appearance plus its seconds).
    LocalMillis at = 0;
    Fact fact;
    Submission submission;
    GameId game = 0;
    GameKind kind = GameKind::Normal;
};

/// A session length the settings offer (5, 10 or 15 minutes); anything else is the default, 10.
std::int32_t SessionMinutesOrDefault(std::int64_t minutes);
/// The settings as every store keeps them: a session length and a fluency time out of range are
/// the defaults.
ProfileSettings NormalisedSettings(const ProfileSettings& settings);
/// A whole number kept as text; 0 when the text is not one.
std::int64_t ParseSetting(std::string_view text);

/// Seconds as the record keeps them: whole milliseconds, not negative, not NaN.
std::int64_t SecondsToMillis(double seconds);

}  // namespace learning

namespace learning {
/// The meeting a completed card makes (its first submission's verdict, wrong ones, time to the right
/// answer). A card without submissions makes an empty meeting.
Meeting MeetingOf(const CardRecord& card);
/// The median of whole milliseconds as seconds (mean of the two middle values for an even count); 0
/// for none. Reorders `millis`.
double MedianSeconds(std::vector<std::int64_t>& millis);
}  // namespace learning

namespace learning {
/// The card as every store keeps it: seconds rounded to whole milliseconds (not negative).
CardRecord NormalisedCard(const CardRecord& card);
}  // namespace learning

namespace learning {
/// "3,7,12" for {3, 7, 12}: how the stores keep a list of numbers.
std::string JoinInts(const std::vector<std::int32_t>& values);
/// The numbers of a JoinInts text; stops at the first item that is not a 32-bit integer.
std::vector<std::int32_t> SplitInts(std::string_view text);
}  // namespace learning
