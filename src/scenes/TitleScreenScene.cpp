// "Title Screen", top to bottom: the title and the sound switch; the player chip (who is playing);
// the numbers, with "Same as last time" beside their caption; the operators and the negative-answers
// switch; the card count, a hint while Play cannot be pressed, Play and Quick Play; and at the foot
// the language button and the read-aloud switch. The chip opens the players' panel over the screen.
// With them the game's audio manager and the fading loader that every later scene relies on.
//
// The common path (numbers, operator, Play) stays on this one screen; a child who plays alone never
// needs the panel.
#include <algorithm>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "card_model/GameInfo.hpp"
#include "host/Engine.hpp"
#include "host/FileOffer.hpp"
#include "language/Texts.hpp"
#include "menus/PlayerPanelBehavior.hpp"
#include "menus/TitleOptionsBehavior.hpp"
#include "menus/TitleScreenBehavior.hpp"
#include "scenes/Captions.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/TitleLayout.hpp"

namespace scenes {

namespace {
using Edge = CanvasAnchor::Edge;
using namespace title_layout;

// The operator toggles take the colours of the cards they make.
constexpr host::Color kAddColor{0.85f, 0.0f, 0.0f, 1.0f};
constexpr host::Color kSubtractColor{0.431f, 0.431f, 1.0f, 1.0f};
constexpr host::Color kMultiplyColor{0.0f, 0.65f, 0.0f, 1.0f};

/// Keeps the number, operator and negative-answers toggles showing what GameInfo holds, whoever
/// changed it (a tap, the reset as the screen opens, "Same as last time").
class ChoiceToggles : public host::Component {
  public:
    // Slot n - 1 belongs to number n, so 12 is in slot 11.
    host::Ref<host::Toggle> numbers[12];
    // Indexed by the numeric value of OperatorType, not by the position on the screen.
    host::Ref<host::Toggle> operators[3];
    host::Ref<host::Toggle> negative;
    void Start() override { Apply(); }
    // Compares on every update, so code that changes GameInfo does not have to tell the toggles.
    void Update() override { Apply(); }

  private:
    // Writes only on a difference, and without notifying: the toggles' handlers report a key press
    // to TitleScreenBehavior, so a notification here would count as a tap and could change the
    // very choice being shown. An empty ref is skipped.
    static void Show(const host::Ref<host::Toggle>& t, bool on) {
        if (host::Toggle* toggle = t.Get(); toggle && toggle->isOn != on) toggle->SetIsOnWithoutNotify(on);
    }
    // T has to match both the list and the item. The number lookup names int32_t explicitly, so
    // that the int loop counter is converted instead of taking part in deduction.
    template <class T>
    static bool Has(const std::vector<T>& list, T item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    void Apply() {
        // With GameInfo::numbers holding 3 and 7, slots 2 and 6 are switched on and the other ten
        // off. The order of the list and any duplicates make no difference.
        for (int n = 1; n <= 12; ++n) Show(numbers[n - 1], Has<int32_t>(GameInfo::numbers, n));
        // Casting the index back to OperatorType requires the three operators to have the values 0
        // to 2. An operator added to the enum needs a larger array and a higher bound here.
        for (int op = 0; op < 3; ++op)
            Show(operators[op], Has(GameInfo::operators, static_cast<FlashCard::OperatorType>(op)));
        Show(negative, GameInfo::allowNegative);
    }
};

/// A button of the players' panel: a face in `fill` and a caption from `key`.
host::Button& PanelButton(host::SceneObject& parent, const std::string& name, host::Vec2 at, host::Vec2 size,
                          const char* key, host::Color fill, host::Color ink, float fontSize = kPanelFont) {
    // Created with an empty caption, because Localized supplies the text from the key.
    host::Button& b = AddButton(parent, name, at, size, "", fill, {fontSize, ink, true});
    Localized(CaptionOf(b), key);
    return b;
}

// Builds the panel as a dim layer plus a sheet with three groups: the list, the name entry and the
// delete question. Widgets the behaviour has to reach later are recorded in parts, which the
// caller hands over afterwards; the others only call the behaviour through their handlers. The
// behaviour must therefore exist before this runs, but it has no parts yet.
void BuildPlayersPanel(host::SceneObject& menu, host::Ref<PlayerPanelBehavior> behavior,
                       PlayerPanelBehavior::Parts& parts) {
    using P = PlayerPanelBehavior;
    host::SceneObject& panel = menu.CreateChild("Players Panel");
    parts.panel = panel;
    host::Image& dim = AddImage(panel, "Players Dim", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                                {host::kCanvasWidth, host::kCanvasHeight}, kPanelDimColor);
    dim.raycastTarget = true;  // the title screen beneath cannot be pressed while the panel is open
    parts.dim = dim;
    // The size given above is for the reference canvas; Fill stretches the layer so that a taller
    // canvas is covered as well.
    Anchor(dim.Object(), Edge::Fill);
    host::SceneObject& sheet = panel.CreateChild("Players Sheet");
    parts.sheet = sheet;

    // Who is playing, and what can be done about it.
    host::SceneObject& list = sheet.CreateChild("Players List");
    parts.list = list;
    // A platform that hands files over (a browser) has the download button, above Done.
    const bool downloads = host::FileOffer::Available();
    // Without the download button, Done takes a height of its own, and the bottom of the card
    // follows from whichever is used.
    const float doneY = downloads ? kDoneY : kDoneWithoutDownloadY;
    // The card ends one margin below Done. If Done were centred at 200 and 60 high with a margin
    // of 16, the bottom would be 200 - 30 - 16 = 154. The card is then centred halfway between top
    // and bottom, so its top edge stays at kListCardTop in both layouts.
    const float cardBottom = doneY - kDoneSize.y / 2 - kListCardMargin;
    // The card takes presses too, so one that lands between its buttons stops here and does not
    // reach the dim layer behind.
    AddImage(list, "Players Card", {240, (kListCardTop + cardBottom) / 2},
             {kListCardWidth, kListCardTop - cardBottom}, palette::kWhite, kCardRadius)
        .raycastTarget = true;
    Localized(
        AddLabel(list, "Players Title", {240, kPanelTitleY}, kPanelTitleSize, "", {30, palette::kInk, true}),
        captions::kPlayersTitle);
    // Rows are slots to be filled, not particular players, which is why they start without text.
    // kRowY has to supply a height for each of the kRows slots.
    for (int i = 0; i < P::kRows; ++i) {
        host::Toggle& row = AddToggle(list, "Player Row " + std::to_string(i + 1), {240, kRowY[i]}, kRowSize,
                                      "", palette::kChosen, kRowFont);
        // Passes the slot index, which starts at 0 although the object names start at 1: "Player
        // Row 1" reports 0. The toggle's new state is ignored, so the behaviour decides what the
        // pick means.
        row.onValueChanged = [behavior, i](bool) {
            if (behavior) behavior->PickRow(i);
        };
        parts.rows[static_cast<std::size_t>(i)] = row;
        parts.rowCaptions[static_cast<std::size_t>(i)] = CaptionOf(row);
    }
    host::Button& previous = AddButton(list, "Previous Players", kPreviousCenter, kPageButtonSize, "\u25C0",
                                       palette::kWhite, {kPanelFont, palette::kInk, true});
    previous.onClick = [behavior] {
        if (behavior) behavior->PreviousPage();
    };
    host::Button& next = AddButton(list, "More Players", kNextCenter, kPageButtonSize, "\u25B6",
                                   palette::kWhite, {kPanelFont, palette::kInk, true});
    next.onClick = [behavior] {
        if (behavior) behavior->NextPage();
    };
    // The arrows carry no words, so their accessible names come from the language texts. The
    // lambda holds refs because capturing the buttons by value would copy the components, and the
    // names would be set on the copies.
    FollowLanguage(menu, [p = host::Ref<host::Button>(previous), n = host::Ref<host::Button>(next)] {
        if (p) p->accessibleName = language::Text(captions::kPreviousPlayers);
        if (n) n->accessibleName = language::Text(captions::kMorePlayers);
    });
    // Both page buttons go into parts, which lets the behaviour change them as well as answer
    // their presses.
    parts.previous = previous;
    parts.next = next;
    PanelButton(list, "Add Player", kAddCenter, kAddSize, captions::kAddPlayer, palette::kGo, palette::kWhite)
        .onClick = [behavior] {
        if (behavior) behavior->BeginAdd();
    };
    host::Button& rename = PanelButton(list, "Rename Player", kRenameCenter, kHalfButtonSize,
                                       captions::kRenamePlayer, palette::kWhite, palette::kInk);
    rename.onClick = [behavior] {
        if (behavior) behavior->BeginRename();
    };
    parts.rename = rename;
    host::Button& remove = PanelButton(list, "Delete Player", kDeleteCenter, kHalfButtonSize,
                                       captions::kDeletePlayer, palette::kWhite, palette::kWrong);
    remove.onClick = [behavior] {
        if (behavior) behavior->AskDelete();
    };
    parts.remove = remove;
    // Where no download is offered, parts.download keeps its default value, so code that uses it
    // has to allow for an empty ref.
    if (downloads) {
        host::Button& download = PanelButton(list, "Download Answers", kDownloadCenter, kDownloadSize,
                                             captions::kDownloadAnswers, palette::kWhite, palette::kChosen);
        download.onClick = [behavior] {
            if (behavior) behavior->DownloadAnswers();
        };
        parts.download = download;
    }
    PanelButton(list, "Players Done", {240, doneY}, kDoneSize, captions::kDone, palette::kCalm,
                palette::kWhite, 26)
        .onClick = [behavior] {
        if (behavior) behavior->ClosePlayers();
    };

    // A name typed for a new profile, or a new name for the current one.
    host::SceneObject& naming = sheet.CreateChild("Name Entry");
    parts.naming = naming;
    AddImage(naming, "Name Card", kNameCardCenter, kNameCardSize, palette::kWhite, kCardRadius)
        .raycastTarget = true;
    // The title starts empty because the group serves two purposes; the behaviour gets one key for
    // a new player and another for renaming.
    parts.nameTitle =
        AddLabel(naming, "Name Title", {240, kPanelTitleY}, kPanelTitleSize, "", {28, palette::kInk, true});
    // The field is only a drawn box with a label over it and takes no typing itself. The behaviour
    // receives both parts and has to put the typed name into the label.
    host::Image& field = AddImage(naming, "Name Field", kFieldCenter, kFieldSize, palette::kWhite, 14);
    field.outlineColor = palette::kChosen;
    field.outlineWidth = 3;
    parts.nameField = field;
    // Same centre as the field but 24 units narrower and 4 lower in height, which leaves 12 units
    // free at each side and 2 above and below.
    parts.nameText = AddLabel(naming, "Name Text", kFieldCenter, kFieldSize - host::Vec2{24, 4}, "",
                              {kFieldFont, palette::kInk, false, host::TextAlign::Left});
    // Empty until there is a problem to report; the texts for it are the keys set on the behaviour
    // in BuildTitleScreen.
    parts.nameProblem = AddLabel(naming, "Name Problem", {240, kProblemY}, kProblemSize, "",
                                 {kPanelFont, palette::kWrong, true});
    PanelButton(naming, "Name Cancel", kLeftChoiceCenter, kChoiceSize, captions::kNameCancel, palette::kWhite,
                palette::kInk)
        .onClick = [behavior] {
        if (behavior) behavior->CancelName();
    };
    PanelButton(naming, "Name OK", kRightChoiceCenter, kChoiceSize, captions::kNameOk, palette::kGo,
                palette::kWhite)
        .onClick = [behavior] {
        if (behavior) behavior->ConfirmName();
    };

    // Deleting asks first: a profile takes all of its answers with it.
    host::SceneObject& confirming = sheet.CreateChild("Delete Confirm");
    parts.confirming = confirming;
    AddImage(confirming, "Delete Card", kDeleteCardCenter, kDeleteCardSize, palette::kWhite, kCardRadius)
        .raycastTarget = true;
    // Left empty here, since the wording comes from deleteQuestionKey on the behaviour.
    parts.question = AddLabel(confirming, "Delete Question", {240, kQuestionY}, kQuestionSize, "",
                              {26, palette::kInk, true});
    // The two answers share their x positions with the name entry's buttons but have a y of their
    // own, because this card is laid out separately.
    PanelButton(confirming, "Delete No", {kLeftChoiceCenter.x, kConfirmChoiceY}, kChoiceSize,
                captions::kDeleteNo, palette::kCalm, palette::kWhite)
        .onClick = [behavior] {
        if (behavior) behavior->CancelDelete();
    };
    PanelButton(confirming, "Delete Yes", {kRightChoiceCenter.x, kConfirmChoiceY}, kChoiceSize,
                captions::kDeleteYes, palette::kWrong, palette::kWhite)
        .onClick = [behavior] {
        if (behavior) behavior->ConfirmDelete();
    };

    // Called after the last widget has been created, so the whole panel exists when its order is
    // set.
    SetSortOrder(panel, kPanelSortOrder);
    // Anchors the widgets inside each group and leaves the groups alone. If both were anchored to
    // the top, 100 units of extra height would lift a widget by 200. The dim layer is not under
    // the sheet, so it keeps its Fill anchor.
    for (host::SceneObject* group : sheet.Children()) AnchorChildren(*group, Edge::Top);
    // The list group stays active, so it is the one that shows when the panel is first switched
    // on. Hiding comes last, once all the groups are complete.
    naming.SetActive(false);
    confirming.SetActive(false);
    panel.SetActive(false);
}

}  // namespace

// Adds the behaviours to one menu object, then builds the widgets from top to bottom, gives them
// to the behaviours and anchors each to an edge. Taps go to a behaviour through a ref; for the
// numbers, operators and negative answers, the visible state comes back from GameInfo through
// ChoiceToggles.
void BuildTitleScreen(host::Scene& scene) {
    AddFadeLoader(scene);
    AddAudioManager(scene);

    host::SceneObject& backdrop = scene.CreateObject("Backdrop");
    host::Image& back =
        AddImage(backdrop, "Backdrop Image", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                 {host::kCanvasWidth, host::kCanvasHeight}, palette::kBackdrop);
    back.sortOrder = -100;
    Anchor(back.Object(), Edge::Fill);

    host::SceneObject& menu = scene.CreateObject("Title Screen");
    // First, so the player's language is set before any caption is made.
    auto& options = menu.AddComponent<TitleOptionsBehavior>();
    auto& title = menu.AddComponent<TitleScreenBehavior>();
    // Copied into the handlers below, each of which tests it first, so a late press on an empty
    // ref does nothing.
    host::Ref<TitleScreenBehavior> t = title;
    // The texts are looked up inside the callback and not once here, so each run stores them in
    // the language in force at that moment.
    FollowLanguage(menu, [t] {
        if (!t) return;
        t->pickNumberText = language::Text(captions::kPickNumber);
        t->pickOperatorText = language::Text(captions::kPickOperator);
        t->pickBothText = language::Text(captions::kPickBoth);
    });
    // Its refs are filled as the toggles are created further down; a slot that is still empty is
    // passed over.
    auto& toggles = menu.AddComponent<ChoiceToggles>();

    // Top: the title, the sound switch and who is playing.
    Anchor(Localized(AddLabel(menu, "Title", kTitleCenter, kTitleSize, "",
                              {kTitleFont, palette::kInk, true, host::TextAlign::Left}),
                     captions::kTitle)
               .Object(),
           Edge::Top);
    Anchor(AddSoundToggle(menu, "Sound Toggle", kSoundCenter, kSoundSize, kSoundFont).Object(), Edge::Top);
    // The player chip: a round badge with the name's first letter, the name, and a mark that it opens.
    host::Button& chip = AddButton(menu, "Player Chip", kChipCenter, kChipSize, "", palette::kWhite,
                                   {kChipFont, palette::kInk, true});
    // Measured from the chip's centre, as its children are. On a chip 300 wide and 48 high this
    // gives -150 + 24 + 2 = -124, so the badge's centre is 26 units in from the left edge.
    const float badgeX = -kChipSize.x / 2 + kChipSize.y / 2 + 2;
    // A radius of half the size turns the square into a circle.
    AddImage(chip.Object(), "Badge", {badgeX, 0}, {kBadgeSize, kBadgeSize}, palette::kChosen, kBadgeSize / 2);
    host::Label& initial = AddLabel(chip.Object(), "Initial", {badgeX, 0}, {kBadgeSize, kBadgeSize}, "",
                                    {kChipFont, palette::kWhite, true});
    host::Label& chipCaption = CaptionOf(chip);
    // Starts 8 units to the right of the badge: with badgeX at -124 and a badge of 36, that is
    // -124 + 18 + 8 = -98.
    const float captionLeft = badgeX + kBadgeSize / 2 + 8;
    // Takes the room up to 8 units before the chip's right edge. Continuing the example, 150 - 8 +
    // 98 = 240.
    chipCaption.size.x = kChipSize.x / 2 - 8 - captionLeft;
    // Labels are placed by their centre, so this has to follow the new width: -98 + 120 = 22,
    // which puts the right edge at 142.
    chipCaption.Object().SetLocalPosition({captionLeft + chipCaption.size.x / 2, 0, 0});
    chipCaption.align = host::TextAlign::Left;
    options.SetPlayerChip(chip, chipCaption, initial);
    options.playerButtonKey = captions::kPlayerButton;
    options.chipSuffix = " \u25BE";
    // Keeps 24 units of the caption back for the suffix, so a long name does not use up the space
    // of the mark: 240 leaves 216 for the name.
    options.chipNameWidth = chipCaption.size.x - 24;
    Anchor(chip.Object(), Edge::Top);

    Anchor(Localized(AddLabel(menu, "Numbers Caption", kNumbersCaptionCenter, kNumbersCaptionSize, "",
                              {kCaptionFont, palette::kSoftInk, false, host::TextAlign::Left}),
                     captions::kNumbers)
               .Object(),
           Edge::Top);
    host::Button& same = AddButton(menu, "Same As Last Time", kSameCenter, kSameSize, "", palette::kWhite,
                                   {kSameFont, palette::kChosen, true});
    Localized(CaptionOf(same), captions::kSameAsLastTime);
    // The press goes to the title behaviour, while the button itself is handed to the options
    // behaviour below, so the two share this widget.
    same.onClick = [t] {
        if (t) t->NumpadSameAsLastTimeKeyPress();
    };
    options.SetSameAsLastTime(same);
    Anchor(same.Object(), Edge::Top);
    for (int n = 1; n <= 12; ++n) {
        // Numbers start at 1, hence the n - 1. If there were four columns, 7 would give 6 / 4 =
        // row 1 and 6 % 4 = column 2. The position arrays must have enough entries for all twelve.
        const int row = (n - 1) / kNumberColumns, col = (n - 1) % kNumberColumns;
        host::Toggle& number =
            AddToggle(menu, "Number " + std::to_string(n), {kNumberColumnX[col], kNumberRowY[row]},
                      kNumberSize, std::to_string(n), palette::kChosen, kNumberFont);
        // Only the number is passed on, not the toggle's new state. ChoiceToggles then sets the
        // toggle to match GameInfo, so a tap that is not accepted does not stay visible.
        number.onValueChanged = [t, n](bool) {
            if (t) t->NumpadNumKeyPress(n);
        };
        toggles.numbers[n - 1] = number;
        Anchor(number.Object(), Edge::Top);
    }

    // Middle: the operators and the negative-answers switch.
    Anchor(Localized(AddLabel(menu, "Operators Caption", kOperatorsCaptionCenter, {440, 34}, "",
                              {kCaptionFont, palette::kSoftInk}),
                     captions::kOperators)
               .Object(),
           Edge::Middle);
    // Ties object name, operator and colour together, so the screen order can change without
    // mixing them up.
    struct OperatorToggle {
        const char* name;
        FlashCard::OperatorType op;
        host::Color color;
    };
    const OperatorToggle operators[3] = {{"Add", FlashCard::OperatorType::add, kAddColor},
                                         {"Subtract", FlashCard::OperatorType::subtract, kSubtractColor},
                                         {"Multiply", FlashCard::OperatorType::multiply, kMultiplyColor}};
    for (int i = 0; i < 3; ++i) {
        // Here i is the place on the screen and op the enum's value; they need not be equal. The
        // position uses i, while the handler and the toggles slot use op, because ChoiceToggles
        // turns its index back into an operator.
        const int op = static_cast<int>(operators[i].op);
        // The toggle shows the sign as the cards write it ("+", "-", "x").
        host::Toggle& toggle =
            AddToggle(menu, operators[i].name, {kOperatorX[i], kOperatorY}, kOperatorSize,
                      FlashCard::OperatorTypeString.at(operators[i].op), operators[i].color, 48);
        toggle.onValueChanged = [t, op](bool) {
            if (t) t->NumpadOpKeyPress(op);
        };
        toggles.operators[op] = toggle;
        Anchor(toggle.Object(), Edge::Middle);
    }
    host::Toggle& negative = AddToggle(menu, "Allow Negative", kNegativeCenter, kNegativeSize, "",
                                       palette::kChosen, kNegativeFont);
    Localized(CaptionOf(negative), captions::kNegativeAnswers);
    // Taken so that the handler can pass the toggle itself to the behaviour; capturing the toggle
    // by value would copy the component.
    host::Ref<host::Toggle> negativeRef = negative;
    negative.onValueChanged = [t, negativeRef](bool) {
        if (t) t->NumpadAllowNegativeKeyPress(negativeRef.Get());
    };
    toggles.negative = negative;
    Anchor(negative.Object(), Edge::Middle);

    // Bottom: the count, the hint, the ways to play, and how the game speaks.
    Anchor(Localized(
               AddLabel(menu, "Cards Caption", kCountCaptionCenter, {440, 30}, "", {24, palette::kSoftInk}),
               captions::kCardsInThisGame)
               .Object(),
           Edge::Bottom);
    host::Label& count =
        AddLabel(menu, "Number Of Cards", kCountCenter, {440, 40}, "0", {38, palette::kInk, true});
    // The "0" is a placeholder; the title behaviour receives the label so that it can write the
    // real count.
    title.SetNumberOfCardsText(count);
    Anchor(count.Object(), Edge::Bottom);
    host::Label& hint =
        AddLabel(menu, "Play Hint", kHintCenter, {448, 28}, "", {kHintFont, palette::kHint, true});
    title.SetPlayHintText(hint);
    Anchor(hint.Object(), Edge::Bottom);

    host::Button& play =
        AddButton(menu, "Play", kPlayCenter, kPlaySize, "", palette::kGo, {40, palette::kWhite, true});
    Localized(CaptionOf(play), captions::kPlay);
    play.interactable = false;  // nothing is chosen yet
    play.onClick = [t] {
        if (t) t->NumpadPlayKeyPress();
    };
    // Play was made unpressable above, and nothing in this function enables it again, so that is
    // left to code holding the button, such as this behaviour. Quick Play below is not disabled
    // here.
    title.SetPlayButton(play);
    Anchor(play.Object(), Edge::Bottom);
    host::Button& quick = AddButton(menu, "Quick Play", kQuickPlayCenter, kQuickPlaySize, "", palette::kQuick,
                                    {kQuickPlayFont, palette::kWhite, true});
    Localized(CaptionOf(quick), captions::kQuickPlay);
    quick.onClick = [t] {
        if (t) t->NumpadQuickPlayKeyPress();
    };
    Anchor(quick.Object(), Edge::Bottom);

    host::Ref<TitleOptionsBehavior> o = options;
    host::Button& languageButton = AddButton(menu, "Language Button", kLanguageCenter, kFooterSize, "",
                                             palette::kWhite, {kFooterFont, palette::kInk, true});
    languageButton.onClick = [o] {
        if (o) o->NextLanguage();
    };
    // The caption is handed over without being passed to Localized, because the options behaviour
    // gets the key and manages the text itself.
    options.SetLanguageButton(languageButton, CaptionOf(languageButton));
    options.languageButtonKey = captions::kLanguageButton;
    Anchor(languageButton.Object(), Edge::Bottom);
    host::Toggle& readAloud = AddToggle(menu, "Read Aloud Toggle", kReadAloudCenter, kFooterSize, "",
                                        palette::kChosen, kFooterFont);
    // Unlike the number toggles, this one passes its new state on, so the behaviour does not need
    // to read the toggle.
    readAloud.onValueChanged = [o](bool on) {
        if (o) o->ReadAloudChanged(on);
    };
    options.SetReadAloudToggle(readAloud, CaptionOf(readAloud));
    // The keys are assigned after the setter has run, so they are not yet available inside
    // SetReadAloudToggle.
    options.readAloudKey = captions::kReadAloud;
    options.noVoiceKey = captions::kNoVoice;
    Anchor(readAloud.Object(), Edge::Bottom);
    host::Label& voiceNote = AddLabel(menu, "Voice Note", kVoiceNoteCenter, kVoiceNoteSize, "",
                                      {kFooterFont, palette::kSoftInk, false});
    // The note starts empty; its text is up to the options behaviour, which also receives
    // noVoiceKey.
    options.SetVoiceNote(voiceNote);
    Anchor(voiceNote.Object(), Edge::Bottom);

    // The players' panel, over everything but the fade.
    auto& players = menu.AddComponent<PlayerPanelBehavior>();
    // Taken before the panel is built, because the panel's handlers capture it.
    host::Ref<PlayerPanelBehavior> p = players;
    // These are keys and not finished texts, so the behaviour can look each one up in the language
    // current at the time.
    players.newPlayerKey = captions::kNewPlayer;
    players.renameTitleKey = captions::kRenameTitle;
    players.deleteQuestionKey = captions::kDeleteQuestion;
    players.nameFieldKey = captions::kNameField;
    players.emptyNameKey = captions::kNameEmpty;
    players.longNameKey = captions::kNameTooLong;
    players.notTextKey = captions::kNameNotText;
    players.takenNameKey = captions::kNameTaken;
    players.answersFileKey = captions::kAnswersFileName;
    // Holds a player's name to 32 units less than the row, which leaves 16 at each side of a
    // centred caption.
    players.rowNameWidth = kRowSize.x - 32;
    PlayerPanelBehavior::Parts parts;
    BuildPlayersPanel(menu, p, parts);
    // The parts are moved into the behaviour, so the local variable must not be used after this.
    players.SetParts(std::move(parts));
    // Attached only now because the chip is built long before the panel's behaviour exists.
    chip.onClick = [p] {
        if (p) p->OpenPlayers();
    };
    // Lets the title behaviour ask whether the players' panel wants the Escape key for itself. An
    // empty ref answers false, so the key is then not held back.
    title.keepsEscape = [p] { return p && p->KeepsEscape(); };
}

}  // namespace scenes

// Only links each scene name to its build function; nothing is built until the engine calls it. It
// has to run before either scene is loaded by name, and a new scene needs an entry here.
void RegisterGameScenes() {
    host::Engine::RegisterScene(scenes::kTitleScreenScene, &scenes::BuildTitleScreen);
    host::Engine::RegisterScene(scenes::kMainScene, &scenes::BuildMain);
}
