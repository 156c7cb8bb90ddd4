#pragma once
// "Tap to hear, tap again to act", for a child who cannot read the buttons yet. While reading aloud is
// on and a voice says the words, the first tap on a guarded button says what it does and marks it
// with an outline; a second tap on the same button within kSecondTapSeconds, or holding it down for
// kLongPressSeconds, does it. Switches (AnnounceSwitch) act on the first tap as always and say their
// new state, since a switch undoes itself with the next tap.
//
// With reading off, or when nothing could be said (no voice for the language), every tap acts at
// once: a tap that neither speaks nor acts would leave a child with a button that does nothing.
#include <functional>
#include <string>
#include <vector>

#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class TapToHear : public host::Component {
  public:
    static constexpr float kSecondTapSeconds = 5.0f;
    static constexpr float kLongPressSeconds = 0.6f;

    /// What a guarded widget says on its first tap (in the player's language, made when it is said).
    using Words = std::function<std::string()>;

    /// The button's press (its onClick, as set now) waits for a second tap while reading is on. While
    /// the button cannot be pressed, pressing it says `what` and then `whyNot` (when given); once it
    /// has acted, it says `after` (when given: a button that changes what it shows).
    void Guard(host::Button& button, Words what, Words whyNot = nullptr, Words after = nullptr);
    /// The same for a toggle that acts like a button (a row that picks a player): a first tap leaves
    /// its state as it was.
    void Guard(host::Toggle& toggle, Words what);
    /// The switch acts on every tap, then says `said(newState)`.
    void AnnounceSwitch(host::Toggle& toggle, std::function<std::string(bool)> said);

    /// Said after a guarded button's words, so a child knows what to do next (empty: nothing).
    std::string tapAgainText;
    /// The mark around the button that was read.
    host::Color markColor{0, 0, 0, 1};
    float markWidth = 5.0f;
    float markMargin = 6.0f;

    /// The widget read last and waiting for its second tap, or nullptr.
    host::Selectable* Marked() const { return marked_.Get(); }

    void Update() override;
    /// When a mark's second-tap time runs out or a held press becomes a long press.
    double UpdateDue() const override;

  private:
    struct Guarded {
        host::Ref<host::Selectable> widget;
        Words what;
        Words whyNot;
    };
    /// Whether a press of `widget` should act now; when not, it has been read and marked.
    bool ShouldAct(host::Selectable& widget, const Words& what);
    /// Presses `widget` as its own tap would, past the guard.
    void Act(host::Selectable& widget);
    void Mark(host::Selectable& widget);
    void Unmark();

    std::vector<Guarded> guarded_;
    host::Ref<host::Selectable> marked_;
    float markedAt_ = 0;
    host::Ref<host::SceneObject> mark_;
    // A press held down: since when, and whether holding it has already acted.
    host::Ref<host::Selectable> held_;
    float heldSince_ = 0;
    bool heldActed_ = false;
    bool forced_ = false;
};
