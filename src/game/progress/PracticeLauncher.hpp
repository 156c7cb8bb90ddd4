#pragma once
// The title screen's way into the record: the Practise button, which deals a round of the facts the
// current profile needs (or says why there is none), and the Progress button. And the summary's line
// of the facts that became fluent in the game just played.
#include <string>
#include <vector>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"
#include "learning/PracticeDeck.hpp"
#include "scenes/SceneNames.hpp"

namespace progress {

class PracticeLauncher : public host::Component {
  public:
    /// The scenes the two buttons load behind the fade.
    std::string gameScene = scenes::kMainScene;
    std::string progressScene = scenes::kProgressScene;
    /// What the button says instead of starting a round without cards (and, in the game's language,
    /// that the record could not be read when a read failed).
    std::string nothingPlayedText = "Play a game first.";
    std::string nothingToPractiseText = "Nothing to practise today.";
    /// How long that message stays, seconds.
    float messageSeconds = 4.0f;

    /// The message's panel (hidden until there is something to say) and its text.
    void SetMessage(host::Ref<host::SceneObject> panel, host::Ref<host::Label> text) {
        panel_ = panel;
        text_ = text;
    }

    /// Chooses the current profile's round; with cards, sets the game up for it (GameSetup) and loads the
    /// game behind the fade; without, shows why for `messageSeconds`. Returns what the choice was.
    learning::PracticeOutcome OnPractise();
    /// Today's practice for the current profile: names the session (GameSetup::Today) and loads the
    /// game behind the fade; the game builds the session from the record when it starts.
    void OnToday();
    /// Loads the Progress screen behind the fade.
    void OnProgress();

    void Start() override;
    /// Hides the message when its time is up.
    void Update() override;

  private:
    host::Ref<host::SceneObject> panel_;
    host::Ref<host::Label> text_;
    float hideAt_ = 0.0f;
};

/// Writes how many facts the game just ended made fluent on its label when the panel is made; with
/// no record installed (or none of that game) the label stays empty.
class NewlyFluentLine : public host::Component {
  public:
    /// "{count}" takes the number.
    std::string text = "Newly fluent facts: {count}";

    void SetLabel(host::Ref<host::Label> label) { label_ = label; }
    void Awake() override { Show(); }
    void Start() override { Show(); }

  private:
    void Show();
    host::Ref<host::Label> label_;
};

/// After Today's practice, the summary's lines of the day in place of its hard cards: facts learnt,
/// facts now fluent, minutes played, days played this week. Other games leave the labels alone.
class TodayLines : public host::Component {
  public:
    /// Each takes "{count}".
    std::string learntText = "Facts learnt today: {count}";
    std::string fluentText = "Facts now fluent: {count}";
    std::string minutesText = "Minutes played today: {count}";
    std::string daysText = "Days played this week: {count}";

    void SetLabels(std::vector<host::Ref<host::Label>> labels) { labels_ = std::move(labels); }
    void Start() override;

  private:
    std::vector<host::Ref<host::Label>> labels_;
};

}  // namespace progress
