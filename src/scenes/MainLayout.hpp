#pragma once
// Where everything on the game screen is: canvas units for the screen widgets, metres for the world
// (the camera is centred on the canvas centre at 48 canvas units per metre).
#include "host/DrawList.hpp"
#include "host/Math.hpp"

namespace scenes::main_layout {

inline constexpr float kUnitsPerMetre = 48.0f;
constexpr float ToWorldY(float canvasY) {
    return (canvasY - host::kCanvasHeight / 2) / kUnitsPerMetre;
}

// Top bar.
inline constexpr host::Vec2 kProgressCenter{240, 834};
inline constexpr host::Vec2 kProgressSize{440, 18};
inline constexpr host::Vec2 kQuitCenter{72, 792};
inline constexpr host::Vec2 kQuitSize{112, 46};
inline constexpr host::Vec2 kResizeCenter{396, 792};
inline constexpr host::Vec2 kResizeSize{136, 46};

// The card rests on an invisible floor whose top is at this canvas height (just above the pad).
inline constexpr float kFloorTopCanvasY = 424;
inline constexpr float kCardWidth = 7.0f;   // metres
inline constexpr float kCardHeight = 6.2f;  // metres
inline constexpr float kCardRestY = ToWorldY(kFloorTopCanvasY) + kCardHeight / 2;
// Dealt from a little above, so a new card drops onto the shelf.
inline constexpr float kCardSpawnY = kCardRestY + 0.6f;
inline constexpr host::Vec2 kShelfCenter{240, 420};
inline constexpr host::Vec2 kShelfSize{360, 6};

// The pad's display and clear key.
inline constexpr host::Vec2 kDisplayCenter{198, 384};
inline constexpr host::Vec2 kDisplaySize{348, 52};
inline constexpr host::Vec2 kClearCenter{420, 384};
inline constexpr host::Vec2 kClearSize{72, 52};

// Phone-style keys: three columns, rows 7 8 9 / 4 5 6 / 1 2 3 / sign 0 delete, then a wide submit.
inline constexpr float kKeyColumnX[3] = {92, 240, 388};
inline constexpr float kKeyRowY[4] = {320, 254, 188, 122};
inline constexpr host::Vec2 kKeySize{136, 58};
inline constexpr host::Vec2 kSubmitCenter{240, 54};
inline constexpr host::Vec2 kSubmitSize{432, 64};
inline constexpr float kKeyFont = 36;

// The game-over panel (drawn above the game, below the fade).
inline constexpr int kPanelSortOrder = 50;
// As wide as the pad, so no key peeks out beside it under the dim layer.
inline constexpr host::Vec2 kPanelCenter{240, 462};
inline constexpr host::Vec2 kPanelSize{448, 524};  // 16 ... 464 by 200 ... 724
inline constexpr host::Color kPanelDim{0.10f, 0.14f, 0.26f, 0.72f};
inline constexpr float kPanelTitleY = 650;
inline constexpr float kPanelRowY[3] = {570, 500, 430};
inline constexpr float kPanelCaptionX = 138;
inline constexpr float kPanelValueX = 332;
inline constexpr host::Vec2 kPlayAgainCenter{240, 330};
inline constexpr host::Vec2 kMainMenuCenter{240, 254};
inline constexpr host::Vec2 kPanelButtonSize{320, 64};

}  // namespace scenes::main_layout
