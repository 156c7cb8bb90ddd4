#include "menus/TapToHear.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "host/Clock.hpp"
#include "host/Speech.hpp"
#include "language/ReadAloud.hpp"

namespace {
/// Says `words` when reading aloud is on; whether a voice is saying them. Nothing is asked of a device
/// still looking for its voices (it would answer that it has none, and be remembered as voiceless),
/// nor of one with no voice for the language: what cannot be heard is no help in choosing.
bool Say(const std::string& words) {
    return language::ReadAloudOn() && !host::Speech::Checking() &&
           language::HasVoice(language::CurrentLanguage()) && language::SayAloud(words);
}

/// `words` ended as a sentence and followed by a space, so what comes next is heard as another one
/// (a player's name has no full stop of its own); nothing for no words.
std::string Sentence(std::string words) {
    if (words.empty()) return words;
    const std::string_view ends[] = {".", "!", "?", "\u2026"};
    const bool ended = std::any_of(std::begin(ends), std::end(ends), [&](std::string_view end) {
        return words.size() >= end.size() && words.compare(words.size() - end.size(), end.size(), end) == 0;
    });
    return words + (ended ? " " : ". ");
}
}  // namespace

void TapToHear::Guard(host::Button& button, Words what, Words whyNot, Words after) {
    guarded_.push_back({button, what, std::move(whyNot)});
    host::Ref<TapToHear> self = *this;
    host::Ref<host::Button> ref = button;
    button.onClick = [self, ref, what, after = std::move(after), act = std::move(button.onClick)] {
        TapToHear* tap = self.Get();
        host::Button* b = ref.Get();
        if (tap && b && !tap->ShouldAct(*b, what)) return;
        if (act) act();
        if (after) Say(after());
    };
}

void TapToHear::Guard(host::Toggle& toggle, Words what) {
    guarded_.push_back({toggle, what, nullptr});
    host::Ref<TapToHear> self = *this;
    host::Ref<host::Toggle> ref = toggle;
    toggle.onValueChanged = [self, ref, what, act = std::move(toggle.onValueChanged)](bool on) {
        TapToHear* tap = self.Get();
        host::Toggle* t = ref.Get();
        if (tap && t && !tap->ShouldAct(*t, what)) {
            // Only heard: the tap has flipped the state, which it must not have done.
            t->SetIsOnWithoutNotify(!on);
            return;
        }
        if (act) act(on);
    };
}

void TapToHear::AnnounceSwitch(host::Toggle& toggle, std::function<std::string(bool)> said) {
    host::Ref<TapToHear> self = *this;
    toggle.onValueChanged = [self, said = std::move(said), act = std::move(toggle.onValueChanged)](bool on) {
        // A switch acts at once, so a button read before it no longer waits for its second tap.
        if (TapToHear* tap = self.Get()) tap->Unmark();
        if (act) act(on);
        // After acting: turning reading aloud on is itself heard.
        if (said) Say(said(on));
    };
}

bool TapToHear::ShouldAct(host::Selectable& widget, const Words& what) {
    if (forced_) return true;
    // A screen reader pressing the button has said what it is already.
    const host::UiService* ui = widget.Service();
    if (!language::ReadAloudOn() || (ui && ui->AssistivePress())) {
        Unmark();
        return true;
    }
    if (heldActed_ && held_ == &widget) {
        // The release of a press whose holding has already acted.
        heldActed_ = false;
        held_.Reset();
        return false;
    }
    const float now = host::Clock::Time();
    if (marked_ == &widget && now - markedAt_ <= kSecondTapSeconds) {
        Unmark();
        return true;
    }
    std::string words = what ? what() : std::string();
    if (!tapAgainText.empty()) words = Sentence(words) + tapAgainText;
    if (!Say(words)) {
        Unmark();
        return true;
    }
    Mark(widget);
    markedAt_ = now;
    return false;
}

void TapToHear::Act(host::Selectable& widget) {
    forced_ = true;
    struct Done {
        bool& forced;
        ~Done() { forced = false; }
    } done{forced_};
    if (host::Toggle* t = widget.AsToggle())
        t->SetIsOn(!t->isOn);
    else if (auto* b = dynamic_cast<host::Button*>(&widget); b && b->onClick)
        b->onClick();
}

void TapToHear::Mark(host::Selectable& widget) {
    Unmark();
    marked_ = widget;
    host::SceneObject* mark = mark_.Get();
    if (!mark) {
        mark = &Object().CreateChild("Read Mark");
        mark->AddComponent<host::Image>().color = {0, 0, 0, 0};
        mark_ = *mark;
    }
    mark->SetParent(&widget.Object(), false);
    mark->SetLocalPosition({0, 0, 0});
    if (auto* outline = mark->GetComponent<host::Image>()) {
        outline->size = widget.size + host::Vec2{2 * markMargin, 2 * markMargin};
        outline->cornerRadius = outline->size.y * 0.28f;
        outline->outlineColor = markColor;
        outline->outlineWidth = markWidth;
        // Over the widget's own face and caption, in whatever layer the widget is drawn.
        outline->sortOrder = widget.sortOrder;
    }
    if (!mark->ActiveSelf()) mark->SetActive(true);
}

void TapToHear::Unmark() {
    marked_.Reset();
    if (host::SceneObject* mark = mark_.Get(); mark && mark->ActiveSelf()) mark->SetActive(false);
}

double TapToHear::UpdateDue() const {
    double due = kOnChange;
    if (mark_ && mark_->ActiveSelf()) due = static_cast<double>(markedAt_) + kSecondTapSeconds;
    if (held_ && !heldActed_) due = std::min(due, static_cast<double>(heldSince_) + kLongPressSeconds);
    return due;
}

void TapToHear::Update() {
    const bool reading = language::ReadAloudOn();
    const float now = host::Clock::Time();
    if (mark_ && mark_->ActiveSelf()) {
        host::Selectable* marked = marked_.Get();
        if (!reading || !marked || !marked->Object().ActiveInHierarchy() ||
            now - markedAt_ > kSecondTapSeconds)
            Unmark();
    }
    if (!reading) {
        held_.Reset();
        heldActed_ = false;
        return;
    }
    // A long press: the widget under a pointer held down on it since its press began.
    host::Selectable* pressed = nullptr;
    const Guarded* entry = nullptr;
    for (const Guarded& g : guarded_)
        if (host::Selectable* s = g.widget.Get(); s && s->IsPressed() && s->IsHovered()) {
            pressed = s;
            entry = &g;
            break;
        }
    if (pressed != held_.Get()) {
        held_ = pressed;
        heldSince_ = now;
        heldActed_ = false;
        // A button that cannot be pressed gets no tap at all: its press is the only moment to say why.
        if (pressed && !pressed->interactable && entry->whyNot) {
            Unmark();
            if (const std::string why = entry->whyNot(); !why.empty())
                Say(Sentence(entry->what ? entry->what() : std::string()) + why);
        }
    } else if (pressed && !heldActed_ && pressed->interactable && now - heldSince_ >= kLongPressSeconds) {
        heldActed_ = true;
        Unmark();
        Act(*pressed);
    }
}
