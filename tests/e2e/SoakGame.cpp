// The game screen: answers right and wrong by pad and keyboard, submissions during the pause, bursts
// of clicks, the pad emptied and fiddled with; and what the pad and the progress fill may show.
#include <cstdlib>
#include <regex>

#include "SoakDriver.hpp"

namespace soak::driver {

void Driver::OnGame(const Screen& s) {
    const auto card = s.NewestCard();
    if (Covered(s)) {
        // Being covered or uncovered: poke at it, then let it run.
        if (Chance(0.5)) ClicksDuringTheFade();
        return Frames(1 + Pick(20));
    }
    if (!card) return Frames(1 + Pick(10));
    const bool paused = frame_ < pauseEnds_;
    const int roll = Pick(1000);
    if (paused) {
        // Between a right answer and the next card.
        if (roll < 250) return Type(RandomValue(), true);  // a submission that must be ignored
        if (roll < 260) return void(Click(names::kQuit));  // quit while the card flies
        if (roll < 290) return void(Click(Chance(0.5) ? names::kResize : names::kSound));
        if (roll < 360) return Burst();
        return Wait(Seconds(0.1, 2.2));
    }
    if (roll < 520) {
        ClearPad(s);
        Type(card->second, true);
        if (Going() && Chance(0.6)) Wait(Seconds(0.0, 2.3));
        return;
    }
    if (roll < 750) {
        ClearPad(s);
        int wrong = RandomValue();
        if (wrong == card->second) wrong = card->second + 1;
        Type(wrong, true);
        if (Going() && Chance(0.5)) Wait(Seconds(0.0, 1.5));
        return;
    }
    if (roll < 830) return Fiddle();
    if (roll < 870) return Burst();
    if (roll < 890) return void(Click(Chance(0.5) ? names::kResize : names::kSound));
    if (roll < 895) return void(Click(names::kQuit));
    if (roll < 925) return Type(1000 + Pick(9000), false);  // a fourth digit is refused
    if (roll < 940) {
        // Submit held down across frames, by key.
        const char* const kSubmit[] = {"Return", "KeypadEnter"};
        const std::string k = OneOf(kSubmit);
        submits_.push_back(frame_);
        Send("hold " + k, Kind::Plain, 1);
        if (Going() && !awaitingSummaryFrom_) Frames(Pick(30));
        if (Going()) Send("release " + k, Kind::Plain, 1);
        return;
    }
    return Chance(0.5) ? Wait(Seconds(0.0, 1.0)) : Frames(1 + Pick(30));
}

int Driver::RandomValue() {
    switch (Pick(4)) {
        case 0:
            return Pick(10);
        case 1:
            return Pick(145);
        case 2:
            return -Pick(13);
        default:
            return Pick(1000) - 500;
    }
}

/// Empties the pad the way a child would, when it does not show 0.
void Driver::ClearPad(const Screen& s) {
    const std::string v = s.Attr(names::kPadValue, "text");
    if (v.empty() || v == "0") return;
    switch (Pick(3)) {
        case 0:
            return void(Click(names::kPadClear));
        case 1:
            for (std::size_t i = 0; i < v.size() && Going(); ++i) Click(names::kPadDelete);
            return;
        default:
            for (std::size_t i = 0; i < v.size() && Going(); ++i) Key(Chance(0.5) ? "Delete" : "Backspace");
    }
}

/// Types `value`'s digits (each by the pad, the main row or the keypad), the sign last, and
/// submits when asked. Stops early once the last card is done.
void Driver::Type(int value, bool submit) {
    const std::string digits = std::to_string(std::abs(value));
    const int style = Pick(3);  // all pad, all keys, or mixed
    for (char d : digits) {
        if (!Going() || awaitingSummaryFrom_) return;
        const bool pad = style == 0 || (style == 2 && Chance(0.5));
        if (pad)
            Click(names::PadKey(d - '0'));
        else
            Key(Chance(0.5) ? std::string(1, d) : "Keypad" + std::string(1, d));
    }
    if (value < 0 && Going() && !awaitingSummaryFrom_) {
        const int how = Pick(3);
        if (how == 0)
            Click(names::kPadMinus);
        else
            Key(how == 1 ? "Minus" : "KeypadMinus");
    }
    if (!submit || !Going() || awaitingSummaryFrom_) return;
    if (Chance(0.5)) {
        Click(names::kPadSubmit);
    } else {
        const char* const kSubmit[] = {"Return", "KeypadEnter", "Enter"};
        Key(OneOf(kSubmit));
    }
}

/// Delete, clear and sign keys at random.
void Driver::Fiddle() {
    for (int i = 0, n = 1 + Pick(4); i < n && Going() && !awaitingSummaryFrom_; ++i) {
        switch (Pick(6)) {
            case 0:
                Click(names::kPadDelete);
                break;
            case 1:
                Click(names::kPadClear);
                break;
            case 2:
                Click(names::kPadMinus);
                break;
            case 3:
                Key("Minus");
                break;
            case 4:
                Key("Backspace");
                break;
            default:
                Click(names::PadKey(Pick(10)));
        }
    }
}

/// Clicks in quick succession on anything of the game screen, submit included.
void Driver::Burst() {
    for (int i = 0, n = 5 + Pick(16); i < n && Going() && !awaitingSummaryFrom_; ++i) {
        const int k = Pick(14);
        if (k < 10) {
            Click(names::PadKey(k));
        } else if (k == 10) {
            Click(names::kPadSubmit);
        } else if (k == 11) {
            Click(names::kPadMinus);
        } else if (k == 12) {
            Click(names::kPadDelete);
        } else {
            Click(names::kPadClear);
        }
    }
}

/// The pad shows a number it can hold, and the progress fill stays within the cards done.
void Driver::CheckGame(const Screen& s) {
    static const std::regex kPadText(R"(0|-?[1-9]\d{0,2})");
    if (s.Has(names::kPad)) {
        const std::string v = s.Attr(names::kPadValue, "text");
        if (!std::regex_match(v, kPadText))
            Fail("the pad shows '" + v + "', not a number of at most three digits");
    }
    if (s.Has(names::kProgressFill)) {
        const std::string f = s.Attr(names::kProgressFill, "fill");
        const float fill = f.empty() ? -1.0f : std::stof(f);
        if (!(fill >= 0.0f && fill <= 1.0f)) Fail("the progress fill is " + f);
        // It never runs ahead of the cards done (the scene may have just restarted: then it is 0).
        if (game_ && !game_->deck.empty() &&
            fill > static_cast<float>(game_->done.size()) / static_cast<float>(game_->deck.size()) + 0.001f)
            Fail("the progress fill " + f + " is ahead of " + std::to_string(game_->done.size()) + " of " +
                 std::to_string(game_->deck.size()) + " cards");
    }
}

}  // namespace soak::driver
