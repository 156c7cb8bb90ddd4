#pragma once
// The players' panel that slides over the title screen from its top: who is playing (the profiles of
// the learning record, the current one marked), and ways to pick another, add one, rename the current
// one, delete it after a question, and (where the platform hands files over) download its answers as
// CSV. Names are typed into a field through the host's text entry (host/TextInput.hpp) and checked
// with learning::CheckProfileName, whose verdict the panel shows in words. The panel never blocks the
// title screen: it opens only from the player chip and closes with Done, a pick, or Escape.
//
// Picking a profile applies its settings (PlayerSettings); a new profile takes the language setting
// of the one that was playing, so a family that chose its language once keeps it for every child.
//
// The current player's path settings have a view of their own, reached from the list: how long
// Today's practice lasts, how fast an answer must be to count as fluent, whether × and ÷ run to 12,
// and whether the next Today's practice begins with the warm-up again. Each change is kept at once
// for that player alone.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"
#include "learning/RecordTypes.hpp"

class PlayerPanelBehavior : public host::Component {
  public:
    /// Profiles shown at once; more are reached a page at a time.
    static constexpr int kRows = 5;
    /// The longest name the field takes, in characters.
    static constexpr std::size_t kNameLength = 40;

    enum class Mode { Closed, List, Naming, Confirming, Settings };

    /// The choices the settings view offers, in the order of its toggles.
    static constexpr std::array<int, 3> kMinutes{5, 10, 15};
    static constexpr std::array<int, 5> kFluencySeconds{2, 3, 4, 5, 6};

    // Bound to the widgets of the scene.
    void OpenPlayers();
    void ClosePlayers();
    /// Makes the profile on row `row` (0 at the top) of the page shown current, applies its
    /// settings and closes the panel.
    void PickRow(int row);
    void PreviousPage();
    void NextPage();
    /// The name field, empty, for a new profile; OK adds it, makes it current and closes the panel.
    void BeginAdd();
    /// The name field holding the current profile's name; OK renames it.
    void BeginRename();
    /// Adds or renames with the typed name; a name that is refused keeps the field open and says why.
    void ConfirmName();
    void CancelName();
    /// Asks whether to delete the current profile and all of its answers.
    void AskDelete();
    void ConfirmDelete();
    void CancelDelete();
    /// Offers the current profile's answers as a CSV file (learning::ProfileCsv) through host::FileOffer.
    void DownloadAnswers();
    /// Joins the current player to a class (where the game has a sync service): the field asks for
    /// the server's address, then the code, then over HTTPS the certificate's fingerprint shown
    /// with the code; OK on the last sends it, and the answer closes the field or says what failed.
    void BeginJoin();
    /// The current player's path settings, and back to the list.
    void OpenSettings();
    void CloseSettings();
    /// Keep a setting of the current player (the view shows the stored value again at once).
    void PickMinutes(int index);
    void PickFluency(int index);
    void SetUpToTwelve(bool on);
    void SetWarmUpAgain(bool on);

    Mode CurrentMode() const { return mode_; }
    /// Whether Escape belongs to the panel: it is open, or it was closed by Escape in this frame.
    bool KeepsEscape() const;

    // Texts the scene gives, by key (data/lang): "{name}" is a profile's name.
    std::string newPlayerKey;
    std::string renameTitleKey;
    std::string deleteQuestionKey;
    std::string nameFieldKey;
    std::string emptyNameKey, longNameKey, notTextKey, takenNameKey;
    /// The downloaded file's name without ".csv".
    std::string answersFileKey;
    /// Joining a class: the field's titles, the note while the server answers, and what failed.
    std::string joinAddressKey, joinCodeKey, joinFingerprintKey, joiningKey;
    /// The settings view's title ("{name}").
    std::string settingsTitleKey;
    std::string joinBadAddressKey, joinUnknownCodeKey, joinUnreachableKey, joinWaitKey, joinAlreadyKey,
        joinFailedKey;
    /// How long the panel takes to slide in and out, in seconds.
    float slideSeconds = 0.22f;
    /// Canvas units a name may take on a row.
    float rowNameWidth = 360.0f;

    struct Parts {
        host::Ref<host::SceneObject> panel;  ///< shown while open
        host::Ref<host::Image> dim;          ///< over the title screen, catching the pointer while open
        host::Ref<host::SceneObject> sheet;  ///< what slides
        host::Ref<host::SceneObject> list, naming, confirming;
        /// The list's buttons below the rows, and the card behind the list (in a holder of its own):
        /// both move up when fewer rows are shown, so the card ends under its last button.
        host::Ref<host::SceneObject> actions, cardHolder;
        host::Ref<host::Image> card;
        float rowPitch = 56;
        float pagingRow = 52;
        std::array<host::Ref<host::Toggle>, kRows> rows;
        std::array<host::Ref<host::Label>, kRows> rowCaptions;
        host::Ref<host::Button> previous, next, rename, remove, download;
        host::Ref<host::Label> nameTitle, nameText, nameProblem, question;
        host::Ref<host::Image> nameField;
        host::Ref<host::SceneObject> settings;
        host::Ref<host::Label> settingsTitle;
        std::array<host::Ref<host::Toggle>, kMinutes.size()> minutes;
        std::array<host::Ref<host::Toggle>, kFluencySeconds.size()> fluency;
        host::Ref<host::Toggle> upToTwelve, warmUpAgain;
    };
    void SetParts(Parts parts) { parts_ = std::move(parts); }

    void Start() override;
    void Update() override;
    /// Every frame while it slides; while a name is typed, when the caret next blinks.
    double UpdateDue() const override;
    void OnDestroy() override;

  private:
    enum class JoinStep { None, Address, Code, Fingerprint, Waiting };
    void SetMode(Mode mode);
    /// Opens the field for `step` holding `text`.
    void AskJoin(JoinStep step, const std::string& text);
    void JoinNext();
    /// The field's entry (again, when the field moved).
    void BeginEntry(const std::string& text);
    void ShowList();
    void ShowNaming();
    void ShowSettings();
    /// Changes the current player's settings with `change` and keeps them.
    template <class Change>
    void ChangeSettings(Change change);
    void BeginNaming(bool adding, const std::string& text);
    void Slide();
    std::vector<learning::Profile> Page(int page);
    int PageCount();

    Parts parts_;
    Mode mode_ = Mode::Closed;
    bool adding_ = false;
    JoinStep joinStep_ = JoinStep::None;
    std::string joinAddress_, joinCode_;
    int page_ = 0;
    std::string problemKey_;  // why the typed name was refused, until it is changed
    std::string refusedText_;
    std::vector<learning::Profile> shownProfiles_;
    learning::ProfileId shownCurrent_ = -1;
    std::uint64_t shownLanguage_ = 0;
    float slide_ = 0;        // 0 hidden above the screen ... 1 in place
    float cardHeight_ = -1;  // the list card's height with every row shown
    bool closing_ = false;
    std::uint64_t escapeFrame_ = 0;  // the frame whose Escape closed the panel
    float caretPhase_ = 0;
    double caretAt_ = -1;  // game time the caret's phase was taken at; negative while not naming
};
