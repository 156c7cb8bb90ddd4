#pragma once
// The events the game's number pad and deck controller exchange over the bus, with what each carries.
#include <string_view>

struct GameEvents {
    // Messenger<std::int32_t>, default mode: the value now on the pad, after every change and before submit.
    static constexpr std::string_view UpdateValue = "UpdateValue";
    // Messenger<std::int32_t>, DONT_REQUIRE_LISTENER: the submitted answer.
    static constexpr std::string_view SubmitValue = "SubmitValue";
    // Messenger<>, DONT_REQUIRE_LISTENER: the pad returns to 0.
    static constexpr std::string_view ClearValue = "ClearValue";
};
