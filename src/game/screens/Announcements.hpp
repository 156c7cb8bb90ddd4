#pragma once
// What a screen reader hears and where keyboard focus goes in the game, read off the live scene, in
// the game's language: the card waiting for its answer ("7 times 3"), after a wrong answer preceded
// by "Try again!" and, from the second miss on, by its answer; the summary when a game ends. The
// browser platform asks for both after every frame.
#include <string>

#include "host/Engine.hpp"
#include "host/Widgets.hpp"

namespace scenes {

/// The live region's text now, or "" when there is nothing to say (a card flying away, the title
/// screen): besides the game's, the title screen's word on a practice round that cannot start and,
/// on the Progress screen, the tapped fact's state and last answers.
std::string GameAnnouncement(host::Engine& engine);
/// The widget keyboard focus belongs on: the pad's value while a game shows a card, nullptr
/// elsewhere.
host::Widget* GameFocusTarget(host::Engine& engine);

}  // namespace scenes
