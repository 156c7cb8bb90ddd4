#pragma once
// Where everything on the title screen is, on the 480 x 854 reference canvas (canvas units, origin
// bottom-left, y up). On a taller canvas the top group (title, sound, player, numbers) moves up with
// the top edge, the middle group (operators, negative answers) by half the extra height, and the
// bottom group (count, hint, the ways to play, language and reading aloud) stays. Every caption's
// box holds its longest translation in the game's font (the layout tests measure them). Buttons and
// toggles catch presses over at least kMinTouch each way (SceneKit.hpp), more than some of their faces
// show: the rows of the top group and of the players' list are spaced so no two catch areas overlap.
#include "host/Math.hpp"

namespace scenes::title_layout {

// Top group.
inline constexpr host::Vec2 kTitleCenter{162, 820};
inline constexpr host::Vec2 kTitleSize{292, 52};
inline constexpr float kTitleFont = 34;
inline constexpr host::Vec2 kSoundCenter{390, 820};
inline constexpr host::Vec2 kSoundSize{148, 46};
inline constexpr float kSoundFont = 22;
// Who is playing, and beside it their path (a star) and their Progress.
inline constexpr host::Vec2 kChipCenter{130, 760};
inline constexpr host::Vec2 kChipSize{228, 46};
inline constexpr host::Vec2 kPathCenter{276, 760};
inline constexpr host::Vec2 kPathSize{56, 46};
inline constexpr float kPathFont = 30;
inline constexpr float kChipFont = 22;
inline constexpr float kBadgeSize = 34;
inline constexpr host::Vec2 kProgressSlotCenter{388, 760};
inline constexpr host::Vec2 kProgressSlotSize{152, 46};
inline constexpr float kProgressFont = 20;
// The numbers' caption on the left, "Same as last time" on the right of it.
inline constexpr host::Vec2 kNumbersCaptionCenter{100, 700};
inline constexpr host::Vec2 kNumbersCaptionSize{168, 34};
inline constexpr float kCaptionFont = 26;
inline constexpr host::Vec2 kSameCenter{326, 700};
inline constexpr host::Vec2 kSameSize{276, 40};
inline constexpr float kSameFont = 20;
// Two rows of six.
inline constexpr int kNumberColumns = 6;
inline constexpr float kNumberColumnX[6] = {50, 126, 202, 278, 354, 430};
inline constexpr float kNumberRowY[2] = {640, 572};
inline constexpr host::Vec2 kNumberSize{68, 60};
inline constexpr float kNumberFont = 30;

// Middle group.
inline constexpr host::Vec2 kOperatorsCaptionCenter{240, 516};
inline constexpr float kOperatorX[4] = {66, 182, 298, 414};
inline constexpr float kOperatorY = 462;
inline constexpr host::Vec2 kOperatorSize{104, 64};
inline constexpr host::Vec2 kNegativeCenter{240, 396};
inline constexpr host::Vec2 kNegativeSize{360, 50};
inline constexpr float kNegativeFont = 26;

// Bottom group.
inline constexpr host::Vec2 kCountCaptionCenter{240, 348};
inline constexpr host::Vec2 kCountCenter{240, 314};
inline constexpr host::Vec2 kHintCenter{240, 276};
inline constexpr float kHintFont = 20;
// Play on the left, Today's practice (the day's session from the record) on the right.
inline constexpr host::Vec2 kPlayCenter{126, 222};
inline constexpr host::Vec2 kPlaySize{220, 64};
inline constexpr host::Vec2 kTodayCenter{354, 222};
inline constexpr host::Vec2 kTodaySize{220, 64};
inline constexpr float kTodayFont = 22;
// Quick Play on the left, the practice round on the right.
inline constexpr host::Vec2 kQuickPlayCenter{126, 154};
inline constexpr host::Vec2 kQuickPlaySize{220, 56};
inline constexpr float kQuickPlayFont = 24;
inline constexpr host::Vec2 kPractiseSlotCenter{354, 154};
inline constexpr host::Vec2 kPractiseSlotSize{220, 56};
// Why a practice round cannot start: over the count for a few seconds.
inline constexpr host::Vec2 kMessageCenter{240, 316};
inline constexpr host::Vec2 kMessageSize{448, 100};
inline constexpr float kMessageFont = 20;
// At the foot: how the game speaks.
inline constexpr host::Vec2 kLanguageCenter{126, 58};
inline constexpr host::Vec2 kReadAloudCenter{354, 58};
inline constexpr host::Vec2 kFooterSize{220, 52};
inline constexpr float kFooterFont = 20;
// Over the footer, only where the device has no voice for the language.
inline constexpr host::Vec2 kVoiceNoteCenter{240, 104};
inline constexpr host::Vec2 kVoiceNoteSize{448, 24};

// The players' panel: a sheet from the top edge, so a phone's keyboard leaves its name field in view.
inline constexpr int kPanelSortOrder = 60;
inline constexpr host::Color kPanelDimColor{0.10f, 0.14f, 0.26f, 0.6f};
inline constexpr float kCardRadius = 28;
inline constexpr float kPanelFont = 22;
inline constexpr float kPanelTitleY = 784;
inline constexpr host::Vec2 kPanelTitleSize{420, 40};
// The list of players.
// The card reaches down to Done, which sits under the download button where there is one.
inline constexpr float kListCardTop = 822;
inline constexpr float kListCardWidth = 456;
inline constexpr float kRowY[5] = {728, 668, 608, 548, 488};
inline constexpr host::Vec2 kRowSize{408, 48};
inline constexpr float kRowFont = 24;
inline constexpr host::Vec2 kPreviousCenter{130, 428};
inline constexpr host::Vec2 kNextCenter{350, 428};
inline constexpr host::Vec2 kPageButtonSize{188, 40};
inline constexpr host::Vec2 kAddCenter{240, 368};
inline constexpr host::Vec2 kAddSize{408, 50};
inline constexpr host::Vec2 kRenameCenter{138, 308};
inline constexpr host::Vec2 kDeleteCenter{342, 308};
inline constexpr host::Vec2 kHalfButtonSize{200, 50};
inline constexpr host::Vec2 kDownloadCenter{240, 248};
inline constexpr host::Vec2 kDownloadSize{408, 48};
inline constexpr float kDoneY = 188;
inline constexpr float kDoneWithoutDownloadY = 248;
// With a class server to join, its button takes the row above Done, which moves down one.
inline constexpr float kRowStep = 60;
inline constexpr host::Vec2 kJoinSize{408, 48};
// Under the player chip: where the player's answers stand with the class server.
inline constexpr host::Vec2 kSyncStatusCenter{144, 727};
inline constexpr host::Vec2 kSyncStatusSize{256, 20};
inline constexpr float kSyncStatusFont = 20;
inline constexpr host::Vec2 kDoneSize{408, 56};
inline constexpr float kListCardMargin = 16;  // below Done
// The current player's path settings: two rows of choices under their captions, two switches, Done.
inline constexpr float kSettingsCardBottom = 322;
inline constexpr host::Vec2 kSettingsCaptionSize{416, 30};
inline constexpr float kSettingsCaptionFont = 22;
inline constexpr float kMinutesCaptionY = 734;
inline constexpr float kMinutesY = 684;
inline constexpr float kMinutesX[3] = {100, 240, 380};
inline constexpr host::Vec2 kMinutesSize{128, 56};
inline constexpr float kFluencyCaptionY = 622;
inline constexpr float kFluencyY = 572;
inline constexpr float kFluencyX[5] = {72, 156, 240, 324, 408};
inline constexpr host::Vec2 kFluencySize{76, 56};
inline constexpr float kUpToTwelveY = 500;
inline constexpr float kWarmUpAgainY = 436;
inline constexpr host::Vec2 kSettingsSwitchSize{408, 52};
inline constexpr float kSettingsDoneY = 366;
// Typing a name.
inline constexpr float kNameCardBottom = 538;
inline constexpr host::Vec2 kFieldCenter{240, 718};
inline constexpr host::Vec2 kFieldSize{416, 64};
inline constexpr float kFieldFont = 28;
inline constexpr float kProblemY = 660;
inline constexpr host::Vec2 kProblemSize{416, 48};
inline constexpr host::Vec2 kLeftChoiceCenter{134, 594};
inline constexpr host::Vec2 kRightChoiceCenter{346, 594};
inline constexpr host::Vec2 kChoiceSize{196, 56};
// The question before deleting.
inline constexpr float kDeleteCardBottom = 578;
inline constexpr float kQuestionY = 756;
inline constexpr host::Vec2 kQuestionSize{416, 80};
inline constexpr float kConfirmChoiceY = 640;

}  // namespace scenes::title_layout
