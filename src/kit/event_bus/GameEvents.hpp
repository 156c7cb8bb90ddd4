#pragma once
// Every event the game sends over the bus, declared once with what it carries and how it is
// broadcast. Subscribe through these (the handler's type is checked when it compiles) and broadcast
// through them; each also converts to its name for the plain Messenger API.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "event_bus/TypedEvent.hpp"

namespace GameEvents {

/// What kind of game GameStarted announces.
/// Today is the day's session built from the record, Placement its warm-up.
enum class GameKind : std::int32_t { Normal = 0, QuickPlay = 1, Practice = 2, Today = 3, Placement = 4 };

/// The whole choice a game is dealt from, as the title screen left it. Operators are
/// FlashCard::OperatorType values, so that the bus needs nothing of the cards.
struct Choice {
    std::vector<std::int32_t> numbers;    // in the order they were chosen
    std::vector<std::int32_t> operators;  // in the order they were chosen
    bool allowNegative = false;
    bool randomGame = false;
    /// A practice round's cards, first dealt first, each {first number, operator, second number};
    /// empty for every other game.
    std::vector<std::array<std::int32_t, 3>> practiceCards;
    bool operator==(const Choice&) const = default;
};

// The number pad and the deck controller.
/// The value now on the pad, after every change and before submit.
inline constexpr TypedEvent<MessengerMode::REQUIRE_LISTENER, std::int32_t> UpdateValue{"UpdateValue"};
/// The submitted answer.
inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER, std::int32_t> SubmitValue{"SubmitValue"};
/// The pad returns to 0.
inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER> ClearValue{"ClearValue"};

// What the deck controller tells whoever keeps a record of the game; the time of each is the host
// clock when it is broadcast.
/// A game begins: its GameKind and the choice it is dealt from.
inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER, std::int32_t, Choice> GameStarted{
    "GameStarted"};
/// A card is dealt and its first view shown: first number, operator (FlashCard::OperatorType),
/// second number.
inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER, std::int32_t, std::int32_t, std::int32_t>
    CardShown{"CardShown"};
/// The current card was judged: the submitted value, right or not.
inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER, std::int32_t, bool> CardAnswered{
    "CardAnswered"};
/// The current card is completed (after its right answer, as it is flung).
inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER> CardCompleted{"CardCompleted"};
/// The deck is empty and the results are stored.
inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER> GameEnded{"GameEnded"};

}  // namespace GameEvents
