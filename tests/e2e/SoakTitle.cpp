// The title screen: games set up and started (Play, Quick Play, Practise, "Same as last time"),
// the switches, the Progress screen and the players' chip; and what the title must show of the player.
#include <algorithm>
#include <sstream>

#include "SoakDriver.hpp"
#include "learning/LearningRecord.hpp"

namespace soak::driver {

void Driver::OnTitle(const Screen& s) {
    if (Covered(s)) {
        // Coming in or going out: taps reach nothing, or (as the fade ends) whatever they hit.
        if (Chance(0.3)) {
            ClicksDuringTheFade(true);
            Unsure();
        }
        return Frames(1 + Pick(10));
    }
    if (result_.script.size() > options_.maxCommands * 9 / 10 && Chance(0.1)) return Key("Escape");
    if (s.Has(names::kPracticeMessage) && Chance(0.5)) return Wait(Seconds(0.0, 3.0));
    const int roll = Pick(100);
    if (roll < 14) {
        if (!Click(names::kChip) || !Chance(0.3)) return;
        // Taps at once on what the panel covers, when it did open.
        const Screen now = Look();
        if (Going() && now.Has(names::kList)) ClicksUnderThePanel(now);
        return;
    }
    if (roll < 18) {
        // Languages switched between games, a few at a time (the next game is in the last one).
        for (int i = 0, n = 1 + Pick(4); i < n && Going(); ++i)
            if (Click(names::kLanguage)) ++result_.reached["languages switched"];
        return;
    }
    if (roll < 20) {
        Click(Chance(0.5) ? names::kReadAloud : names::kSound);
        return;
    }
    if (roll < 27) {
        Click(names::kProgress);
        ClicksIfCovered();
        return Wait(Seconds(0.3, 1.2));
    }
    if (roll < 35) {
        nextKind_ = learning::GameKind::Practice;
        nextChoice_.reset();
        Click(names::kPractise);
        ClicksIfCovered();
        return Wait(Seconds(0.6, 1.5));
    }
    if (roll < 41 && s.Has(names::kSameAsLastTime)) {
        // Behind a fade the tap reaches nothing, and nothing is to be checked.
        sameClicked_ = Click(names::kSameAsLastTime) && !Covered(s);
        if (!sameClicked_ || Chance(0.5)) return;
        // And play it at once.
        const Screen now = Look();
        if (!Going() || !now.Has(names::kTitle)) return;
        Choice c;
        for (int n = 1; n <= 12; ++n)
            if (now.Attr(names::Number(n), "on") == "1") c.numbers.insert(n);
        for (int i = 0; i < names::kOperatorCount; ++i)
            if (now.Attr(names::kOperators[i], "on") == "1") c.operators.insert(i);
        c.negative = now.Attr(names::kAllowNegative, "on") == "1";
        nextKind_ = learning::GameKind::Normal;
        nextChoice_ = c;
        Click(names::kPlay);
        ClicksIfCovered();
        return Wait(Seconds(0.6, 1.5));
    }
    if (Chance(0.2)) {
        // Fiddling: a toggle or two, and the odd wait.
        for (int i = 0, n = 1 + Pick(3); i < n && Going(); ++i) Click(RandomTitleToggle());
        if (Chance(0.3)) Wait(Seconds(0.0, 0.5));
        return;
    }
    // Set up a game of one or two numbers and one to three operators, as the screen shows it now.
    std::vector<int> numbers = {1 + Pick(12)};
    if (Chance(0.2)) numbers.push_back(1 + Pick(12));
    bool ops[names::kOperatorCount] = {};
    ops[Pick(names::kOperatorCount)] = true;
    if (Chance(0.2)) ops[Pick(names::kOperatorCount)] = true;
    const bool negative = Chance(0.5);
    for (int n = 1; n <= 12 && Going(); ++n) {
        const bool want = std::find(numbers.begin(), numbers.end(), n) != numbers.end();
        if ((s.Attr(names::Number(n), "on") == "1") != want) Click(names::Number(n));
    }
    for (int i = 0; i < names::kOperatorCount && Going(); ++i)
        if ((s.Attr(names::kOperators[i], "on") == "1") != ops[i]) Click(names::kOperators[i]);
    if ((s.Attr(names::kAllowNegative, "on") == "1") != negative) Click(names::kAllowNegative);
    if (!Going()) return;
    const bool quick = !Chance(0.85);
    nextKind_ = quick ? learning::GameKind::QuickPlay : learning::GameKind::Normal;
    nextChoice_ = Choice{std::set<int>(numbers.begin(), numbers.end()), {}, negative};
    for (int i = 0; i < names::kOperatorCount; ++i)
        if (ops[i]) nextChoice_->operators.insert(i);
    Click(quick ? names::kQuickPlay : names::kPlay);
    ClicksIfCovered();
    Wait(Seconds(0.6, 1.5));
}

std::string Driver::RandomTitleToggle() {
    switch (Pick(4)) {
        case 0:
            return names::kOperators[Pick(names::kOperatorCount)];
        case 1:
            return names::kAllowNegative;
        default:
            return names::Number(1 + Pick(12));
    }
}

/// The title shows the settings of the player now playing, and offers "Same as last time" when it
/// has a game to repeat, with the choices of that game.
void Driver::CheckTitle(const Screen& s) {
    learning::LearningRecord* record = Rec();
    if (!record || !s.Has(names::kTitle) || s.Has(names::kPad)) return;
    const std::string language = s.AttrAt(names::kLanguage + "/Text", "text");
    if (language.empty()) return;  // before the screen's first frame
    Expected& e = expected_[record->Current().id];
    const std::string chip = s.AttrAt(names::kChip + "/Text", "text");
    if (!ShowsName(chip, e.name)) return Fail("the player chip shows '" + chip + "' for '" + e.name + "'");
    const auto same = [&](auto& expected, const auto& shown, const char* what) {
        if (expected && *expected != shown) {
            std::ostringstream why;
            why << "the title shows " << what << " " << shown << " for '" << e.name << "', who had "
                << *expected;
            Fail(why.str());
        }
        expected = shown;
    };
    same(e.language, language, "the language");
    same(e.sound, s.Attr(names::kSound, "on") == "1", "sound on");
    same(e.readAloud, s.Attr(names::kReadAloud, "on") == "1", "reading aloud");
    if (e.hasLast && s.Has(names::kSameAsLastTime) != *e.hasLast)
        return Fail(std::string("'Same as last time' is ") + (*e.hasLast ? "missing" : "offered") + " for '" +
                    e.name + "'");
    e.hasLast = s.Has(names::kSameAsLastTime);
    if (sameClicked_ && e.last) {
        Choice shown;
        for (int n = 1; n <= 12; ++n)
            if (s.Attr(names::Number(n), "on") == "1") shown.numbers.insert(n);
        for (int i = 0; i < names::kOperatorCount; ++i)
            if (s.Attr(names::kOperators[i], "on") == "1") shown.operators.insert(i);
        shown.negative = s.Attr(names::kAllowNegative, "on") == "1";
        if (!(shown == *e.last)) Fail("'Same as last time' did not bring back the last game's choices");
    }
    sameClicked_ = false;
}

/// Whether a caption shows this name: whole, or its start cut with "…" (a marker such as the
/// chip's " ▾" may follow).
bool Driver::ShowsName(const std::string& caption, const std::string& name) {
    if (caption.compare(0, name.size(), name) == 0) return true;
    const auto cut = caption.find("…");
    return cut != std::string::npos && cut > 0 && name.compare(0, cut, caption, 0, cut) == 0;
}

}  // namespace soak::driver
