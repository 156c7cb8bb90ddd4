#pragma once
// Where everything on the game screen is, on the 480 x 854 reference canvas: canvas units for the
// screen widgets, metres for the world (the camera is centred on the canvas centre at 48 canvas units
// per metre). On a taller canvas the top bar moves up with the top edge, the pad stays at the bottom
// and the card (the world) sits in the middle, as the camera centres it. The buttons catch presses over
// at least kMinTouch each way (SceneKit.hpp): the keys' rows are a little further apart than that.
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
inline constexpr host::Vec2 kSoundCenter{396, 792};
inline constexpr host::Vec2 kSoundSize{136, 46};
inline constexpr host::Vec2 kResizeCenter{240, 792};
inline constexpr host::Vec2 kResizeSize{136, 46};
// One size for the three captions, small enough for every language's words ("Con sonido").
inline constexpr float kTopBarFont = 20;

// The card rests on an invisible floor whose top is at this canvas height (just above the pad).
inline constexpr float kFloorTopCanvasY = 424;
inline constexpr float kCardWidth = 7.0f;   // metres
inline constexpr float kCardHeight = 6.2f;  // metres
inline constexpr float kCardRestY = ToWorldY(kFloorTopCanvasY) + kCardHeight / 2;
// Dealt from a little above, so a new card drops onto the shelf.
inline constexpr float kCardSpawnY = kCardRestY + 0.6f;
inline constexpr host::Vec2 kShelfCenter{240, 420};
inline constexpr host::Vec2 kShelfSize{360, 6};

// The pad is drawn above the cards, on a panel of the backdrop's colour from the bottom edge to just
// under the shelf, so a card falling away passes behind it and never covers a key.
inline constexpr int kPadSortOrder = 10;
// A card dropped for a wrong answer slides away over the card shown again, behind the pad.
inline constexpr int kDroppedCardSortOrder = 5;
inline constexpr float kPadPanelTop = 416;

// The caption above a card shown again ("Try again!"), metres above the card's centre.
inline constexpr float kCardCaptionY = kCardHeight / 2 + 0.66f;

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
inline constexpr host::Vec2 kPanelCenter{240, 488};
inline constexpr host::Vec2 kPanelSize{448, 624};  // 16 ... 464 by 176 ... 800
inline constexpr host::Color kPanelDim{0.10f, 0.14f, 0.26f, 0.72f};
inline constexpr float kPanelTitleY = 752;
inline constexpr float kPanelRowY[3] = {686, 634, 582};
// Captions from the left (room for every language's words), values right-aligned beside them.
inline constexpr float kPanelCaptionX = 162;
inline constexpr host::Vec2 kPanelCaptionSize{244, 40};
inline constexpr float kPanelCaptionFont = 22;
inline constexpr float kPanelValueX = 362;
inline constexpr host::Vec2 kPanelValueSize{140, 50};
// The cards that needed more than one try: a caption, then three lines of two.
inline constexpr float kPanelHardCaptionY = 526;
inline constexpr float kPanelHardRowY[3] = {486, 450, 414};
inline constexpr host::Vec2 kPanelHardSize{420, 34};
// The facts the game made fluent, under the tricky cards.
inline constexpr float kPanelFluentY = 382;
inline constexpr host::Vec2 kPanelFluentSize{420, 30};
inline constexpr host::Vec2 kPlayAgainCenter{240, 320};
inline constexpr host::Vec2 kMainMenuCenter{240, 240};
inline constexpr host::Vec2 kPanelButtonSize{336, 64};
inline constexpr float kPanelButtonFont = 32;

}  // namespace scenes::main_layout
