// "Title Screen", top to bottom: the title and the sound switch; the player chip (who is playing)
// and their Progress; the numbers, with "Same as last time" beside their caption; the operators and
// the negative-answers switch; the card count, a hint while Play cannot be pressed, Play, Quick Play
// and Practise; and at the foot the language button and the read-aloud switch. The chip opens the
// players' panel over the screen.
// With them the game's audio manager and the fading loader that every later scene relies on.
//
// The common path (numbers, operator, Play) stays on this one screen; a child who plays alone never
// needs the panel.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "card_model/GameInfo.hpp"
#include "card_model/GameSetup.hpp"
#include "host/Engine.hpp"
#include "host/FileOffer.hpp"
#include "language/Sentences.hpp"
#include "language/TextFit.hpp"
#include "language/Texts.hpp"
#include "learning/LearningRecord.hpp"
#include "menus/PlayerPanelBehavior.hpp"
#include "menus/PlayerSettings.hpp"
#include "menus/SyncStatusBehavior.hpp"
#include "menus/TapToHear.hpp"
#include "menus/TitleCaptions.hpp"
#include "menus/TitleLayout.hpp"
#include "menus/TitleOptionsBehavior.hpp"
#include "menus/TitleScreenBehavior.hpp"
#include "menus/TitleScreenScene.hpp"
#include "progress/PracticeLauncher.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "scenes/Captions.hpp"
#include "scenes/FadeLoader.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneNames.hpp"
#include "sync/SyncService.hpp"

namespace scenes {

namespace {
using Edge = CanvasAnchor::Edge;
using namespace title_layout;

// The operator toggles take the colours of the cards they make.
constexpr host::Color kAddColor{0.85f, 0.0f, 0.0f, 1.0f};
constexpr host::Color kSubtractColor{0.431f, 0.431f, 1.0f, 1.0f};
constexpr host::Color kMultiplyColor{0.0f, 0.65f, 0.0f, 1.0f};
constexpr host::Color kDivideColor{0.6f, 0.1f, 0.6f, 1.0f};
// The path's star: the gold of an earned star on the path screen, at 3 : 1 on white.
constexpr host::Color kPathStar = host::Color::FromRGBA8(176, 128, 0);

/// Keeps the number, operator and negative-answers toggles showing the choice, whatever changed it
/// (a tap, the reset as the screen opens, "Same as last time", a practice round's choice).
class ChoiceToggles : public host::Component {
  public:
    host::Ref<host::Toggle> numbers[12];
    host::Ref<host::Toggle> operators[4];
    host::Ref<host::Toggle> negative;
    void Awake() override {
        watch_ = GameSetup::OnChange([this] { Apply(); });
    }
    void Start() override { Apply(); }
    void OnDestroy() override { watch_.Reset(); }

  private:
    static void Show(const host::Ref<host::Toggle>& t, bool on) {
        if (host::Toggle* toggle = t.Get(); toggle && toggle->isOn != on) toggle->SetIsOnWithoutNotify(on);
    }
    template <class T>
    static bool Has(const std::vector<T>& list, T item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    void Apply() {
        for (int n = 1; n <= 12; ++n) Show(numbers[n - 1], Has<int32_t>(GameInfo::numbers, n));
        for (int op = 0; op < 4; ++op)
            Show(operators[op], Has(GameInfo::operators, static_cast<FlashCard::OperatorType>(op)));
        Show(negative, GameInfo::allowNegative);
    }
    GameSetup::Watch watch_;
};

/// A press that calls `op` on the component behind `target`, nothing once it is gone. Every button of
/// the screen shares this one function type, which keeps the page's code small.
template <class T>
std::function<void()> Call(host::Ref<T> target, void (T::*op)()) {
    return [target, op] {
        if (T* t = target.Get()) (t->*op)();
    };
}

/// What a first tap says while reading aloud: the text of `key`.
TapToHear::Words Say(const char* key) {
    return [key] { return language::Text(key); };
}

/// The same with the current player's name for "{name}".
TapToHear::Words SayWithPlayer(const char* key) {
    return [key] {
        const learning::LearningRecord* record = learning::LearningRecord::Find();
        return language::Text(key, {{"name", record ? record->Current().name : std::string()}});
    };
}

/// What a screen reader is told the widget is (a player's whole name, the chip's question).
TapToHear::Words SayAccessibleName(host::Selectable& widget) {
    return [w = host::Ref<host::Selectable>(widget)] { return w ? w->accessibleName : std::string(); };
}

/// A switch's new state: "{name}, on".
std::function<std::string(bool)> SaySwitch(std::function<std::string()> name) {
    return [name = std::move(name)](bool on) {
        return language::Text(on ? captions::kSaySwitchOn : captions::kSaySwitchOff, {{"name", name()}});
    };
}

/// A label showing the text of `key`, anchored in its group. Kept out of line with the others below:
/// the screen is built once, and one call per widget keeps the page's code small.
[[gnu::noinline]] host::Label& Caption(host::SceneObject& parent, const char* name, host::Vec2 at,
                                       host::Vec2 size, const char* key, const TextStyle& style, Edge edge) {
    host::Label& label = AddLabel(parent, name, at, size, "", style);
    if (key) Localized(label, key);
    Anchor(label.Object(), edge);
    return label;
}

/// A button captioned with the text of `key` (none: the scene or a component captions it), anchored.
[[gnu::noinline]] host::Button& CaptionedButton(host::SceneObject& parent, const char* name, host::Vec2 at,
                                                host::Vec2 size, const char* key, host::Color fill,
                                                const TextStyle& style, Edge edge) {
    host::Button& button = AddButton(parent, name, at, size, "", fill, style);
    if (key) Localized(CaptionOf(button), key);
    Anchor(button.Object(), edge);
    return button;
}

/// A toggle captioned with `text`, or the text of `key`, anchored.
[[gnu::noinline]] host::Toggle& CaptionedToggle(host::SceneObject& parent, const std::string& name,
                                                host::Vec2 at, host::Vec2 size, const std::string& text,
                                                const char* key, host::Color on, float fontSize, Edge edge) {
    host::Toggle& toggle = AddToggle(parent, name, at, size, text, on, fontSize);
    if (key) Localized(CaptionOf(toggle), key);
    Anchor(toggle.Object(), edge);
    return toggle;
}

/// A button of the players' panel, with a face in `fill` and its caption from `key`.
struct PanelButtonData {
    const char* name;
    host::Vec2 at;
    host::Vec2 size;
    const char* key;
    host::Color fill;
    host::Color ink;
    void (PlayerPanelBehavior::*op)();
};

/// Its press waits for a second tap while reading aloud, after saying `said` (its caption when none).
host::Button& PanelButton(host::SceneObject& parent, const PanelButtonData& b,
                          host::Ref<PlayerPanelBehavior> behavior, TapToHear& taps,
                          float fontSize = kPanelFont, TapToHear::Words said = nullptr) {
    host::Button& button = AddButton(parent, b.name, b.at, b.size, "", b.fill, {fontSize, b.ink, true});
    Localized(CaptionOf(button), b.key);
    button.onClick = Call(behavior, b.op);
    taps.Guard(button, said ? std::move(said) : Say(b.key));
    return button;
}

/// The card behind one of the panel's views.
void PanelCard(host::SceneObject& view, const std::string& name, float top, float bottom) {
    AddImage(view, name, {240, (top + bottom) / 2}, {kListCardWidth, top - bottom}, palette::kWhite,
             kCardRadius)
        .raycastTarget = true;
}

/// A row of choices of which one is on (the minutes of Today's practice, the fluency time): each
/// toggle shows `key` with its value, says `sayKey` with it, and picks its index.
template <std::size_t N>
void ChoiceRow(host::SceneObject& view, const char* name, const std::array<int, N>& values,
               const float (&x)[N], float y, host::Vec2 size, const char* key, const char* sayKey,
               const char* valueName, void (PlayerPanelBehavior::*pick)(int),
               host::Ref<PlayerPanelBehavior> behavior, std::array<host::Ref<host::Toggle>, N>& toggles,
               TapToHear& taps) {
    for (std::size_t i = 0; i < N; ++i) {
        host::Toggle& toggle = AddToggle(view, std::string(name) + " " + std::to_string(values[i]), {x[i], y},
                                         size, "", palette::kChosen, kPanelFont);
        const int index = static_cast<int>(i), value = values[i];
        toggle.onValueChanged = [behavior, pick, index](bool) {
            if (PlayerPanelBehavior* p = behavior.Get()) (p->*pick)(index);
        };
        // A screen reader hears the whole choice ("Today's practice, 10 minutes"), as a tap does.
        FollowLanguage(toggle.Object(), [t = host::Ref<host::Toggle>(toggle), key, sayKey, valueName, value] {
            if (!t) return;
            CaptionOf(*t).text = language::Text(key, {{valueName, value}});
            t->accessibleName = language::Text(sayKey, {{valueName, value}});
        });
        taps.AnnounceSwitch(toggle, SaySwitch(SayAccessibleName(toggle)));
        toggles[i] = toggle;
    }
}

/// The current player's path settings.
void BuildSettingsView(host::SceneObject& sheet, host::Ref<PlayerPanelBehavior> behavior,
                       PlayerPanelBehavior::Parts& parts, TapToHear& taps) {
    using P = PlayerPanelBehavior;
    host::SceneObject& view = sheet.CreateChild("Player Settings View");
    parts.settings = view;
    PanelCard(view, "Settings Card", kListCardTop, kSettingsCardBottom);
    parts.settingsTitle =
        AddLabel(view, "Settings Title", {240, kPanelTitleY}, kPanelTitleSize, "", {28, palette::kInk, true});
    const TextStyle captionStyle{kSettingsCaptionFont, palette::kSoftInk, false, host::TextAlign::Left};
    Localized(
        AddLabel(view, "Minutes Caption", {240, kMinutesCaptionY}, kSettingsCaptionSize, "", captionStyle),
        captions::kSessionMinutes);
    ChoiceRow(view, "Minutes", P::kMinutes, kMinutesX, kMinutesY, kMinutesSize, captions::kMinutesChoice,
              captions::kSayMinutesChoice, "minutes", &P::PickMinutes, behavior, parts.minutes, taps);
    Localized(
        AddLabel(view, "Fluency Caption", {240, kFluencyCaptionY}, kSettingsCaptionSize, "", captionStyle),
        captions::kFluencyTime);
    ChoiceRow(view, "Fluency", P::kFluencySeconds, kFluencyX, kFluencyY, kFluencySize,
              captions::kSecondsChoice, captions::kSaySecondsChoice, "seconds", &P::PickFluency, behavior,
              parts.fluency, taps);
    struct Switch {
        const char* name;
        float y;
        const char* key;
        void (P::*set)(bool);
        host::Ref<host::Toggle>* part;
    };
    const Switch switches[] = {
        {"Up To Twelve", kUpToTwelveY, captions::kUpToTwelve, &P::SetUpToTwelve, &parts.upToTwelve},
        {"Warm Up Again", kWarmUpAgainY, captions::kWarmUpAgain, &P::SetWarmUpAgain, &parts.warmUpAgain},
    };
    for (const Switch& w : switches) {
        host::Toggle& toggle =
            AddToggle(view, w.name, {240, w.y}, kSettingsSwitchSize, "", palette::kChosen, kPanelFont);
        Localized(CaptionOf(toggle), w.key);
        toggle.onValueChanged = [behavior, set = w.set](bool on) {
            if (P* p = behavior.Get()) (p->*set)(on);
        };
        taps.AnnounceSwitch(toggle, SaySwitch(Say(w.key)));
        *w.part = toggle;
    }
    PanelButton(view,
                {"Settings Done",
                 {240, kSettingsDoneY},
                 kDoneSize,
                 captions::kDone,
                 palette::kCalm,
                 palette::kWhite,
                 &P::CloseSettings},
                behavior, taps, 26);
}

void BuildPlayersPanel(host::SceneObject& menu, host::Ref<PlayerPanelBehavior> behavior,
                       PlayerPanelBehavior::Parts& parts, TapToHear& taps) {
    using P = PlayerPanelBehavior;
    host::SceneObject& panel = menu.CreateChild("Players Panel");
    parts.panel = panel;
    host::Image& dim = AddImage(panel, "Players Dim", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                                {host::kCanvasWidth, host::kCanvasHeight}, kPanelDimColor);
    dim.raycastTarget = true;  // the title screen beneath cannot be pressed while the panel is open
    parts.dim = dim;
    Anchor(dim.Object(), Edge::Fill);
    host::SceneObject& sheet = panel.CreateChild("Players Sheet");
    parts.sheet = sheet;

    // Who is playing, and what can be done about it. A platform that hands files over (a browser)
    // has the download button, above Done.
    host::SceneObject& list = sheet.CreateChild("Players List");
    parts.list = list;
    const bool downloads = host::FileOffer::Available();
    const bool joins = classsync::SyncService::Find() != nullptr;
    const float lastY = downloads ? kDoneY : kDoneWithoutDownloadY;  // below the rows and their buttons
    const float joinY = lastY;
    const float settingsY = joins ? lastY - kRowStep : lastY;
    const float doneY = settingsY - kRowStep;
    host::SceneObject& holder = list.CreateChild("Players Card Holder");
    PanelCard(holder, "Players Card", kListCardTop, doneY - kDoneSize.y / 2 - kListCardMargin);
    parts.cardHolder = holder;
    parts.card = holder.Find("Players Card")->GetComponent<host::Image>();
    parts.rowPitch = kRowY[0] - kRowY[1];
    parts.pagingRow =
        kRowY[PlayerPanelBehavior::kRows - 1] - kPreviousCenter.y - 12;  // a gap kept below the rows
    Localized(
        AddLabel(list, "Players Title", {240, kPanelTitleY}, kPanelTitleSize, "", {30, palette::kInk, true}),
        captions::kPlayersTitle);
    for (int i = 0; i < P::kRows; ++i) {
        host::Toggle& row = AddToggle(list, "Player Row " + std::to_string(i + 1), {240, kRowY[i]}, kRowSize,
                                      "", palette::kChosen, kRowFont);
        row.onValueChanged = [behavior, i](bool) {
            if (behavior) behavior->PickRow(i);
        };
        taps.Guard(row, SayAccessibleName(row));
        parts.rows[static_cast<std::size_t>(i)] = row;
        parts.rowCaptions[static_cast<std::size_t>(i)] = CaptionOf(row);
    }
    const PanelButtonData buttons[] = {
        {"Previous Players", kPreviousCenter, kPageButtonSize, nullptr, palette::kWhite, palette::kInk,
         &P::PreviousPage},
        {"More Players", kNextCenter, kPageButtonSize, nullptr, palette::kWhite, palette::kInk, &P::NextPage},
        {"Add Player", kAddCenter, kAddSize, captions::kAddPlayer, palette::kGo, palette::kWhite,
         &P::BeginAdd},
        {"Rename Player", kRenameCenter, kHalfButtonSize, captions::kRenamePlayer, palette::kWhite,
         palette::kInk, &P::BeginRename},
        {"Delete Player", kDeleteCenter, kHalfButtonSize, captions::kDeletePlayer, palette::kWhite,
         palette::kWrong, &P::AskDelete},
        {"Download Answers", kDownloadCenter, kDownloadSize, captions::kDownloadAnswers, palette::kWhite,
         palette::kChosen, &P::DownloadAnswers},
        {"Join Class",
         {240, joinY},
         kJoinSize,
         captions::kJoinClass,
         palette::kWhite,
         palette::kCalm,
         &P::BeginJoin},
        {"Player Settings",
         {240, settingsY},
         kJoinSize,
         captions::kSettings,
         palette::kWhite,
         palette::kChosen,
         &P::OpenSettings},
    };
    // The page arrows stay with the rows; the other buttons follow the last row shown.
    host::SceneObject& actions = list.CreateChild("Players Actions");
    parts.actions = actions;
    for (const PanelButtonData& b : buttons) {
        if (b.op == &P::DownloadAnswers && !downloads) continue;
        if (b.op == &P::BeginJoin && !joins) continue;
        const bool renames = b.op == &P::BeginRename, deletes = b.op == &P::AskDelete;
        host::Button& button =
            b.key ? PanelButton(actions, b, behavior, taps, kPanelFont,
                                renames                    ? SayWithPlayer(captions::kRenameTitle)
                                : deletes                  ? SayWithPlayer(captions::kSayDeletePlayer)
                                : b.op == &P::OpenSettings ? SayWithPlayer(captions::kSaySettings)
                                                           : nullptr)
                  : AddButton(list, b.name, b.at, b.size, "", b.fill, {kPanelFont, b.ink, true});
        if (!b.key) {
            // The page arrows: drawn as arrows, named for a screen reader.
            CaptionOf(button).text = b.op == &P::PreviousPage ? "\u25C0" : "\u25B6";
            button.onClick = Call(behavior, b.op);
            taps.Guard(button, SayAccessibleName(button));
        }
        if (b.op == &P::PreviousPage) parts.previous = button;
        if (b.op == &P::NextPage) parts.next = button;
        if (b.op == &P::DownloadAnswers) parts.download = button;
    }
    FollowLanguage(menu, [p = parts.previous, n = parts.next] {
        if (p) p->accessibleName = language::Text(captions::kPreviousPlayers);
        if (n) n->accessibleName = language::Text(captions::kMorePlayers);
    });
    PanelButton(actions,
                {"Players Done",
                 {240, doneY},
                 kDoneSize,
                 captions::kDone,
                 palette::kCalm,
                 palette::kWhite,
                 &P::ClosePlayers},
                behavior, taps, 26);

    // A name typed for a new profile, or a new name for the current one.
    host::SceneObject& naming = sheet.CreateChild("Name Entry");
    parts.naming = naming;
    PanelCard(naming, "Name Card", kListCardTop, kNameCardBottom);
    parts.nameTitle =
        AddLabel(naming, "Name Title", {240, kPanelTitleY}, kPanelTitleSize, "", {28, palette::kInk, true});
    host::Image& field = AddImage(naming, "Name Field", kFieldCenter, kFieldSize, palette::kWhite, 14);
    field.outlineColor = palette::kChosen;
    field.outlineWidth = 3;
    parts.nameField = field;
    parts.nameText = AddLabel(naming, "Name Text", kFieldCenter, kFieldSize - host::Vec2{24, 4}, "",
                              {kFieldFont, palette::kInk, false, host::TextAlign::Left});
    parts.nameProblem = AddLabel(naming, "Name Problem", {240, kProblemY}, kProblemSize, "",
                                 {kPanelFont, palette::kWrong, true});
    PanelButton(naming,
                {"Name Cancel", kLeftChoiceCenter, kChoiceSize, captions::kNameCancel, palette::kWhite,
                 palette::kInk, &P::CancelName},
                behavior, taps);
    PanelButton(naming,
                {"Name OK", kRightChoiceCenter, kChoiceSize, captions::kNameOk, palette::kGo, palette::kWhite,
                 &P::ConfirmName},
                behavior, taps);

    // Deleting asks first: a profile takes all of its answers with it.
    host::SceneObject& confirming = sheet.CreateChild("Delete Confirm");
    parts.confirming = confirming;
    PanelCard(confirming, "Delete Card", kListCardTop, kDeleteCardBottom);
    parts.question = AddLabel(confirming, "Delete Question", {240, kQuestionY}, kQuestionSize, "",
                              {26, palette::kInk, true});
    PanelButton(confirming,
                {"Delete No",
                 {kLeftChoiceCenter.x, kConfirmChoiceY},
                 kChoiceSize,
                 captions::kDeleteNo,
                 palette::kCalm,
                 palette::kWhite,
                 &P::CancelDelete},
                behavior, taps);
    PanelButton(confirming,
                {"Delete Yes",
                 {kRightChoiceCenter.x, kConfirmChoiceY},
                 kChoiceSize,
                 captions::kDeleteYes,
                 palette::kWrong,
                 palette::kWhite,
                 &P::ConfirmDelete},
                behavior, taps, kPanelFont, SayWithPlayer(captions::kDeleteQuestion));

    BuildSettingsView(sheet, behavior, parts, taps);

    SetSortOrder(panel, kPanelSortOrder);
    // Everything with the top edge; the two holders move (see ShowList), their contents are anchored.
    for (host::SceneObject* group : {&list, &holder, &actions, &naming, &confirming, parts.settings.Get()})
        for (host::SceneObject* child : group->Children())
            if (child != &holder && child != &actions) Anchor(*child, Edge::Top);
    naming.SetActive(false);
    confirming.SetActive(false);
    parts.settings->SetActive(false);
    panel.SetActive(false);
}

}  // namespace

void BuildTitleScreen(host::Scene& scene) {
    AddFadeLoader(scene);
    AddAudioManager(scene);

    AddScreenBackdrop(scene);

    host::SceneObject& menu = scene.CreateObject("Title Screen");
    // First, so the player's language is set before any caption is made.
    auto& options = menu.AddComponent<TitleOptionsBehavior>();
    auto& title = menu.AddComponent<TitleScreenBehavior>();
    host::Ref<TitleScreenBehavior> t = title;
    FollowLanguage(menu, [t] {
        if (!t) return;
        t->pickNumberText = language::Text(captions::kPickNumber);
        t->pickOperatorText = language::Text(captions::kPickOperator);
        t->pickBothText = language::Text(captions::kPickBoth);
    });
    auto& toggles = menu.AddComponent<ChoiceToggles>();
    // With reading aloud on, a first tap on a button says what it does; a second does it.
    auto& taps = menu.AddComponent<TapToHear>();
    taps.markColor = palette::kInk;
    FollowLanguage(menu, [r = host::Ref<TapToHear>(taps)] {
        if (r) r->tapAgainText = language::Text(captions::kSayTapAgain);
    });

    // Top: the title, the sound switch and who is playing.
    Caption(menu, "Title", kTitleCenter, kTitleSize, captions::kTitle,
            {kTitleFont, palette::kInk, true, host::TextAlign::Left}, Edge::Top);
    host::Toggle& sound = AddSoundToggle(menu, "Sound Toggle", kSoundCenter, kSoundSize, kSoundFont,
                                         &PlayerSettings::SetSoundOn);
    Anchor(sound.Object(), Edge::Top);
    taps.AnnounceSwitch(
        sound, [](bool on) { return language::Text(on ? captions::kSoundOn : captions::kSoundOff); });
    // The player chip: a round badge with the name's first letter, the name, and a mark that it opens.
    host::Button& chip = CaptionedButton(menu, "Player Chip", kChipCenter, kChipSize, nullptr,
                                         palette::kWhite, {kChipFont, palette::kInk, true}, Edge::Top);
    const float badgeX = -kChipSize.x / 2 + kChipSize.y / 2 + 2;
    AddImage(chip.Object(), "Badge", {badgeX, 0}, {kBadgeSize, kBadgeSize}, palette::kChosen, kBadgeSize / 2);
    host::Label& initial = AddLabel(chip.Object(), "Initial", {badgeX, 0}, {kBadgeSize, kBadgeSize}, "",
                                    {kChipFont, palette::kWhite, true});
    host::Label& chipCaption = CaptionOf(chip);
    const float captionLeft = badgeX + kBadgeSize / 2 + 8;
    chipCaption.size.x = kChipSize.x / 2 - 8 - captionLeft;
    chipCaption.Object().SetLocalPosition({captionLeft + chipCaption.size.x / 2, 0, 0});
    chipCaption.align = host::TextAlign::Left;
    options.SetPlayerChip(chip, chipCaption, initial);
    options.playerButtonKey = captions::kPlayerButton;
    options.chipSuffix = " \u25BE";
    options.chipNameWidth = chipCaption.size.x - 24;
    // Where the player's answers stand with the class server; empty for a player in no class.
    auto& syncStatus = menu.AddComponent<SyncStatusBehavior>();
    syncStatus.label = AddLabel(menu, "Sync Status", kSyncStatusCenter, kSyncStatusSize, "",
                                {kSyncStatusFont, palette::kSoftInk, false});
    Anchor(syncStatus.label->Object(), Edge::Top);
    syncStatus.syncedKey = captions::kSyncSynced;
    syncStatus.syncingKey = captions::kSyncSyncing;
    syncStatus.waitingKey = captions::kSyncWaiting;
    syncStatus.offlineKey = captions::kSyncOffline;
    syncStatus.leftKey = captions::kSyncLeft;
    syncStatus.refusedKey = captions::kSyncRefused;

    Caption(menu, "Numbers Caption", kNumbersCaptionCenter, kNumbersCaptionSize, captions::kNumbers,
            {kCaptionFont, palette::kSoftInk, false, host::TextAlign::Left}, Edge::Top);
    host::Button& same =
        CaptionedButton(menu, "Same As Last Time", kSameCenter, kSameSize, captions::kSameAsLastTime,
                        palette::kWhite, {kSameFont, palette::kChosen, true}, Edge::Top);
    same.onClick = Call(t, &TitleScreenBehavior::NumpadSameAsLastTimeKeyPress);
    taps.Guard(same, Say(captions::kSaySameAsLastTime));
    options.SetSameAsLastTime(same);
    for (int n = 1; n <= 12; ++n) {
        const int row = (n - 1) / kNumberColumns, col = (n - 1) % kNumberColumns;
        host::Toggle& number = CaptionedToggle(
            menu, "Number " + std::to_string(n), {kNumberColumnX[col], kNumberRowY[row]}, kNumberSize,
            std::to_string(n), nullptr, palette::kChosen, kNumberFont, Edge::Top);
        number.onValueChanged = [t, n](bool) {
            if (t) t->NumpadNumKeyPress(n);
        };
        taps.AnnounceSwitch(number, [n](bool on) {
            return language::Text(on ? captions::kSaySwitchOn : captions::kSaySwitchOff, {{"name", n}},
                                  language::NumberForm::Words);
        });
        toggles.numbers[n - 1] = number;
    }

    // Middle: the operators and the negative-answers switch.
    Caption(menu, "Operators Caption", kOperatorsCaptionCenter, {440, 34}, captions::kOperators,
            {kCaptionFont, palette::kSoftInk}, Edge::Middle);
    struct OperatorToggle {
        const char* name;
        FlashCard::OperatorType op;
        host::Color color;
    };
    const OperatorToggle operators[4] = {{"Add", FlashCard::OperatorType::add, kAddColor},
                                         {"Subtract", FlashCard::OperatorType::subtract, kSubtractColor},
                                         {"Multiply", FlashCard::OperatorType::multiply, kMultiplyColor},
                                         {"Divide", FlashCard::OperatorType::divide, kDivideColor}};
    for (int i = 0; i < 4; ++i) {
        const int op = static_cast<int>(operators[i].op);
        // The toggle shows the sign as the cards write it ("+", "-", "x", "÷").
        host::Toggle& toggle = CaptionedToggle(
            menu, operators[i].name, {kOperatorX[i], kOperatorY}, kOperatorSize,
            FlashCard::OperatorTypeString.at(operators[i].op), nullptr, operators[i].color, 48, Edge::Middle);
        toggle.onValueChanged = [t, op](bool) {
            if (t) t->NumpadOpKeyPress(op);
        };
        taps.AnnounceSwitch(toggle, SaySwitch([sign = operators[i].op] {
                                return language::OperatorWord(language::CurrentLanguage(), sign);
                            }));
        toggles.operators[op] = toggle;
    }
    host::Toggle& negative =
        CaptionedToggle(menu, "Allow Negative", kNegativeCenter, kNegativeSize, "",
                        captions::kNegativeAnswers, palette::kChosen, kNegativeFont, Edge::Middle);
    host::Ref<host::Toggle> negativeRef = negative;
    negative.onValueChanged = [t, negativeRef](bool) {
        if (t) t->NumpadAllowNegativeKeyPress(negativeRef.Get());
    };
    toggles.negative = negative;
    taps.AnnounceSwitch(negative, SaySwitch(Say(captions::kNegativeAnswers)));

    // Bottom: the count, the hint, the ways to play, and how the game speaks.
    Caption(menu, "Cards Caption", kCountCaptionCenter, {440, 30}, captions::kCardsInThisGame,
            {24, palette::kSoftInk}, Edge::Bottom);
    host::Label& count = Caption(menu, "Number Of Cards", kCountCenter, {440, 40}, nullptr,
                                 {38, palette::kInk, true}, Edge::Bottom);
    count.text = "0";
    title.SetNumberOfCardsText(count);
    host::Label& hint = Caption(menu, "Play Hint", kHintCenter, {448, 28}, nullptr,
                                {kHintFont, palette::kHint, true}, Edge::Bottom);
    title.SetPlayHintText(hint);

    host::Button& play = CaptionedButton(menu, "Play", kPlayCenter, kPlaySize, captions::kPlay, palette::kGo,
                                         {40, palette::kWhite, true}, Edge::Bottom);
    play.interactable = false;  // nothing is chosen yet
    play.onClick = Call(t, &TitleScreenBehavior::NumpadPlayKeyPress);
    // Play waits for a number and an operator: a child who presses it too soon hears which is missing.
    taps.Guard(play, Say(captions::kSayPlay),
               [h = host::Ref<host::Label>(hint)] { return h ? h->text : std::string(); });
    title.SetPlayButton(play);
    host::Button& quickPlay =
        CaptionedButton(menu, "Quick Play", kQuickPlayCenter, kQuickPlaySize, captions::kQuickPlay,
                        palette::kQuick, {kQuickPlayFont, palette::kWhite, true}, Edge::Bottom);
    quickPlay.onClick = Call(t, &TitleScreenBehavior::NumpadQuickPlayKeyPress);
    taps.Guard(quickPlay, Say(captions::kSayQuickPlay));

    host::Ref<TitleOptionsBehavior> o = options;
    host::Button& languageButton =
        CaptionedButton(menu, "Language Button", kLanguageCenter, kFooterSize, nullptr, palette::kWhite,
                        {kFooterFont, palette::kInk, true}, Edge::Bottom);
    languageButton.onClick = Call(o, &TitleOptionsBehavior::NextLanguage);
    // The next language is said in itself, so a child hears where the button has gone.
    taps.Guard(languageButton, SayAccessibleName(languageButton), nullptr, [] {
        const std::string native(language::NativeName(language::CurrentLanguage()));
        return language::Text(captions::kLanguageButton, {{"language", native}});
    });
    options.SetLanguageButton(languageButton, CaptionOf(languageButton));
    options.languageButtonKey = captions::kLanguageButton;
    host::Toggle& readAloud = CaptionedToggle(menu, "Read Aloud Toggle", kReadAloudCenter, kFooterSize, "",
                                              nullptr, palette::kChosen, kFooterFont, Edge::Bottom);
    readAloud.onValueChanged = [o](bool on) {
        if (o) o->ReadAloudChanged(on);
    };
    taps.AnnounceSwitch(readAloud, SaySwitch(Say(captions::kReadAloud)));
    options.SetReadAloudToggle(readAloud, CaptionOf(readAloud));
    options.readAloudKey = captions::kReadAloud;
    options.noVoiceKey = captions::kNoVoice;
    options.checkingVoicesKey = captions::kCheckingVoices;
    options.SetVoiceNote(Caption(menu, "Voice Note", kVoiceNoteCenter, kVoiceNoteSize, nullptr,
                                 {kFooterFont, palette::kSoftInk, false}, Edge::Bottom));

    // The learning record's two ways in: a round of the cards still to learn beside Quick Play, and
    // the player's progress beside the player chip.
    auto& launcher = menu.AddComponent<progress::PracticeLauncher>();
    launcher.gameScene = kMainScene;
    launcher.progressScene = kProgressScene;
    host::Ref<progress::PracticeLauncher> practice = launcher;
    host::Button& practise =
        CaptionedButton(menu, "Practise", kPractiseSlotCenter, kPractiseSlotSize, captions::kPractise,
                        palette::kPractise, {kQuickPlayFont, palette::kWhite, true}, Edge::Bottom);
    practise.onClick = [practice] {
        if (practice) practice->OnPractise();
    };
    taps.Guard(practise, Say(captions::kSayPractise));
    host::Button& today = CaptionedButton(menu, "Today", kTodayCenter, kTodaySize, captions::kToday,
                                          palette::kToday, {kTodayFont, palette::kWhite, true}, Edge::Bottom);
    today.onClick = Call(practice, &progress::PracticeLauncher::OnToday);
    taps.Guard(today, Say(captions::kSayToday));
    host::Button& progressButton =
        CaptionedButton(menu, "Progress", kProgressSlotCenter, kProgressSlotSize, captions::kProgress,
                        palette::kWhite, {kProgressFont, palette::kInk, true}, Edge::Top);
    progressButton.onClick = Call(practice, &progress::PracticeLauncher::OnProgress);
    taps.Guard(progressButton, Say(captions::kSayProgress));
    // The child's path, a star between the player and their Progress.
    host::Button& pathButton = CaptionedButton(menu, "Path", kPathCenter, kPathSize, nullptr, palette::kWhite,
                                               {kPathFont, kPathStar, false}, Edge::Top);
    CaptionOf(pathButton).text = "\xE2\x98\x85";
    FollowLanguage(pathButton.Object(), [b = host::Ref<host::Button>(pathButton)] {
        if (b) b->accessibleName = language::Text(captions::kPath);
    });
    pathButton.onClick = [] {
        if (!Zintra::SceneUtilsVisuals::IsFading()) Zintra::SceneUtilsVisuals::LoadScene(kPathScene);
    };
    taps.Guard(pathButton, Say(captions::kSayPath));
    // Why a practice round cannot start, for a few seconds over the count.
    host::Image& message =
        AddImage(menu, "Practice Message", kMessageCenter, kMessageSize, palette::kInk, 18);
    message.sortOrder = 10;  // over the count while it shows
    host::Label& messageText = AddLabel(message.Object(), "Text", {0, 0}, kMessageSize - host::Vec2{32, 12},
                                        "", {kMessageFont, palette::kWhite, true});
    messageText.sortOrder = 11;
    launcher.SetMessage(message.Object(), messageText);
    message.Object().SetActive(false);
    Anchor(message.Object(), Edge::Bottom);
    FollowLanguage(menu, [practice, room = messageText.size.x] {
        if (!practice) return;
        practice->nothingPlayedText =
            language::InLines(language::Text(captions::kNothingPlayed), room, kMessageFont, true, 3);
        practice->nothingToPractiseText =
            language::InLines(language::Text(captions::kNothingToPractise), room, kMessageFont, true, 3);
    });

    // The players' panel, over everything but the fade.
    auto& players = menu.AddComponent<PlayerPanelBehavior>();
    host::Ref<PlayerPanelBehavior> p = players;
    players.newPlayerKey = captions::kNewPlayer;
    players.renameTitleKey = captions::kRenameTitle;
    players.deleteQuestionKey = captions::kDeleteQuestion;
    players.nameFieldKey = captions::kNameField;
    players.emptyNameKey = captions::kNameEmpty;
    players.longNameKey = captions::kNameTooLong;
    players.notTextKey = captions::kNameNotText;
    players.takenNameKey = captions::kNameTaken;
    players.answersFileKey = captions::kAnswersFileName;
    players.joinAddressKey = captions::kJoinAddress;
    players.joinCodeKey = captions::kJoinCode;
    players.joinFingerprintKey = captions::kJoinFingerprint;
    players.joiningKey = captions::kJoining;
    players.joinBadAddressKey = captions::kJoinBadAddress;
    players.joinUnknownCodeKey = captions::kJoinUnknownCode;
    players.joinUnreachableKey = captions::kJoinUnreachable;
    players.joinWaitKey = captions::kJoinWait;
    players.joinAlreadyKey = captions::kJoinAlready;
    players.joinFailedKey = captions::kJoinFailed;
    players.settingsTitleKey = captions::kSettingsTitle;
    players.rowNameWidth = kRowSize.x - 32;
    PlayerPanelBehavior::Parts parts;
    BuildPlayersPanel(menu, p, parts, taps);
    players.SetParts(std::move(parts));
    chip.onClick = Call(p, &PlayerPanelBehavior::OpenPlayers);
    taps.Guard(chip, SayAccessibleName(chip));
    title.keepsEscape = [p] { return p && p->KeepsEscape(); };
}

}  // namespace scenes
