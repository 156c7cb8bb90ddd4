/*
 * Moves the box along x at a speed independent of frame rate, turning it at two bounds fixed in
 * Start.
 */
#include "projectile_kit/MoveBox.hpp"

#include "host/Clock.hpp"

void MoveBox::Start() {
    if (!box) return;
    startPosition = box->Position();
    endPosition = startPosition;
    // A start at x = -3 gives an end at x = 3.
    endPosition.x = -endPosition.x;
}

void MoveBox::Update() {
    if (!box) return;
    tmpPosition = box->Position();
    if (tmpPosition.x > endPosition.x) mult = -1.0f;
    // Tested second so that it wins when both hold.
    if (tmpPosition.x < startPosition.x) mult = 1.0f;
    tmpPosition.x = tmpPosition.x + host::Clock::DeltaTime() * mult;
    box->SetPosition(tmpPosition);
}
