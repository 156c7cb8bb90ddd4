#pragma once
// The events the game's number pad and deck controller exchange over the bus, with what each carries.
#include <cstdint>
#include <string_view>

struct GameEvents {
    // Messenger<std::int32_t>, default mode: the value now on the pad, after every change and before submit.
    static constexpr std::string_view UpdateValue = "UpdateValue";
    // Messenger<std::int32_t>, DONT_REQUIRE_LISTENER: the submitted answer.
    static constexpr std::string_view SubmitValue = "SubmitValue";
    // Messenger<>, DONT_REQUIRE_LISTENER: the pad returns to 0.
    static constexpr std::string_view ClearValue = "ClearValue";

    // What the deck controller tells whoever keeps a record of the game (all DONT_REQUIRE_LISTENER;
    // the time of each is the host clock when it is broadcast).
    // Messenger<std::int32_t>: a game begins; the argument is a GameKind.
    static constexpr std::string_view GameStarted = "GameStarted";
    // Messenger<std::int32_t, std::int32_t, std::int32_t>: a card is dealt and its first view shown:
    // first number, operator (FlashCard::OperatorType), second number.
    static constexpr std::string_view CardShown = "CardShown";
    // Messenger<std::int32_t, bool>: the current card was judged: the submitted value, right or not.
    static constexpr std::string_view CardAnswered = "CardAnswered";
    // Messenger<>: the current card is completed (after its right answer, as it is flung).
    static constexpr std::string_view CardCompleted = "CardCompleted";
    // Messenger<>: the deck is empty and the results are stored.
    static constexpr std::string_view GameEnded = "GameEnded";

    /// What kind of game GameStarted announces.
    enum class GameKind : std::int32_t { Normal = 0, QuickPlay = 1, Practice = 2 };
};
