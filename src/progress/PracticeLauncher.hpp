#pragma once
// The title screen's way into the record: the Practise button, which deals a round of the facts the
// current profile needs (or says why there is none), and the Progress button. And the summary's line
// of the facts that became fluent in the game just played.
#include <string>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"
#include "learning/PracticeDeck.hpp"

namespace progress {

class PracticeLauncher : public host::Component {
  public:
    /// The scenes the two buttons load behind the fade.
    std::string gameScene = "Main";
    std::string progressScene = "Progress";

    /// Where the button says that there is nothing to practise; hidden while empty.
    void SetMessageLabel(host::Ref<host::Label> label) { message_ = label; }

    /// Chooses the current profile's round; with cards, sets GameInfo up for it and loads the game
    /// behind the fade; without, shows why on the message label. Returns what the choice was.
    learning::PracticeOutcome OnPractise();
    /// Loads the Progress screen behind the fade.
    void OnProgress();

    /// The message for a round that could not start ("" for a ready one).
    static const std::string& MessageFor(learning::PracticeOutcome outcome);

  private:
    host::Ref<host::Label> message_;
};

/// Writes "Became fluent: N" for the game just ended on its label when the panel is made; with no
/// record installed (or none of that game) the label stays empty.
class NewlyFluentLine : public host::Component {
  public:
    void SetLabel(host::Ref<host::Label> label) { label_ = label; }
    void Awake() override { Show(); }
    void Start() override { Show(); }

  private:
    void Show();
    host::Ref<host::Label> label_;
};

}  // namespace progress
