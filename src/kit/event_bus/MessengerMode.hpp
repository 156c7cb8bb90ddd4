#pragma once
// Whether a broadcast of an event name that nobody listens to is an error.
#include <cstdint>

enum class MessengerMode : std::int32_t {
    DONT_REQUIRE_LISTENER = 0,  // a broadcast nobody listens to does nothing
    REQUIRE_LISTENER = 1,       // a broadcast nobody listens to throws BroadcastException
};
