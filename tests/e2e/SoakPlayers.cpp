// The players' panel: its list and pages, names typed, kept, refused or given up, players deleted,
// and taps on the title screen it covers; and what the record must make of each of them.
#include <algorithm>
#include <iterator>

#include "SoakDriver.hpp"
#include "learning/LearningRecord.hpp"

namespace soak::driver {
namespace {

/// A name a child (or a cat on the keyboard) types, in one piece or a few.
const char* const kTypedNames[] = {
    "L\xC3\xA9"
    "a",  // Léa
    "Sam",
    "O'Brien",
    "\"Quoted\" Kid",
    "\xF0\x9F\xA6\x8A Fox",  // an emoji
    "Zo\xC3\xAB-\xC3\x85ngstr\xC3\xB6m",
    "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99",  // CJK
    "\xD9\x85\xD8\xB1\xD9\x8A\xD9\x85",      // Arabic, right to left
    "'); DROP TABLE profiles;--",
    "%s%n%x{name}",
    "Back\\slash",
    "  spaced    out  ",
    "Tab\tName",
    "New\nLine\r",
    "\x01\x02"
    "bell\x07\x7F",
    "\x1B[31mred",
    "\xFF\xFE\xC3",  // not UTF-8
    "ab\xE2\x80\xAE"
    "cd",                                                    // a right-to-left override
    "\xC2\xA0\xE3\x80\x80",                                  // only wide and no-break spaces
    "\xC2\x85next",                                          // a C1 control
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",              // 40 wide letters
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",  // too long
    "\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC"
    "\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC",  // ten pandas
    "Player 1",
    " ",
    "e\xCC\x81\xCC\x81\xCC\x81\xCC\x81",  // combining marks
};

}  // namespace

/// The players' panel: its list, the name field, the question before deleting, a player's settings.
void Driver::OnPanel(const Screen& s) {
    learning::LearningRecord* record = Rec();
    if (s.Has(names::kNaming)) return OnNaming(s);
    // A player's settings (a tap under the panel may open them): back to the list, or taps beneath.
    if (s.Has(names::kSettingsView)) {
        const int roll = Pick(100);
        if (roll < 60)
            Click(names::kSettingsDone);
        else if (roll < 90)
            Key("Escape");
        else
            ClicksUnderThePanel(s);
        return;
    }
    if (s.Has(names::kConfirming)) {
        const int roll = Pick(100);
        if (roll < 50) {
            const learning::ProfileId before = record ? record->Current().id : 0;
            if (Click(names::kDeleteYes) && record)
                pending_ = PanelAction{PanelAction::Delete, false, before, ""};
        } else if (roll < 80) {
            Click(names::kDeleteNo);
        } else if (roll < 90) {
            Key("Escape");
        } else {
            ClicksUnderThePanel(s);
        }
        return;
    }
    const int roll = Pick(100);
    if (roll < 22) {
        int rows = 0;
        for (int r = 1; r <= 5; ++r) rows += s.Has(names::Row(r));
        Click(names::Row(1 + Pick(std::max(rows, 1))));
    } else if (roll < 38) {
        if (Click(names::kAddPlayer)) {
            field_.clear();
            fieldKnown_ = record != nullptr;
            adding_ = true;
        }
    } else if (roll < 48) {
        if (Click(names::kRenamePlayer) && record) {
            field_ = FieldAfterTyping("", record->Current().name);
            fieldKnown_ = true;
            adding_ = false;
        }
    } else if (roll < 64) {
        Click(names::kDeletePlayer);
    } else if (roll < 74) {
        Click(Chance(0.6) ? names::kMore : names::kPrevious);
    } else if (roll < 82) {
        Click(names::kDone);
    } else if (roll < 87) {
        Key("Escape");
    } else if (roll < 93) {
        ClicksUnderThePanel(s);
    } else if (roll < 95) {
        Click("Download Answers");  // only where the platform hands files over
    } else {
        Frames(1 + Pick(20));
    }
}

/// A name typed (in pieces, with mistakes taken back), then kept, refused or given up.
void Driver::OnNaming(const Screen&) {
    learning::LearningRecord* record = Rec();
    const int roll = Pick(100);
    if (roll < 45) {
        std::string name = OneOf(kTypedNames);
        if (record && Chance(0.15) && !expected_.empty()) {
            // Someone else's name, or one like it.
            auto it = expected_.begin();
            std::advance(it, Pick(static_cast<int>(expected_.size())));
            name = it->second.name + (Chance(0.3) ? " " : "");
        }
        if (Chance(0.2)) name += OneOf(kTypedNames);
        // In one piece or a few, cut anywhere (a piece may end inside a character).
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < name.size();) {
            const std::size_t n = Chance(0.7) ? name.size() - at : 1 + static_cast<std::size_t>(Pick(6));
            pieces.push_back(name.substr(at, n));
            at += n;
        }
        for (const std::string& piece : pieces) {
            if (!Going()) return;
            if (Send(TypeLine(piece), Kind::Type, 1).Ok()) {
                field_ = FieldAfterTyping(field_, piece);
                ++result_.reached["names typed"];
            }
        }
        return;
    }
    if (roll < 58) {
        for (int i = 0, n = 1 + Pick(6); i < n && Going(); ++i) {
            Key("Backspace");
            field_ = FieldAfterBackspace(field_);
        }
        return;
    }
    if (roll < 85) {
        const learning::ProfileId before = record ? record->Current().id : 0;
        const std::string field = field_;
        const bool known = fieldKnown_;
        bool ok;
        if (Chance(0.5)) {
            ok = Click(names::kNameOk);
        } else {
            ok = Send(Chance(0.7) ? "key Return" : "key KeypadEnter", Kind::Plain, 2).Ok();
        }
        if (ok && record) pending_ = PanelAction{PanelAction::Confirm, adding_, before, field, known};
        return;
    }
    if (roll < 93) {
        if (Chance(0.5))
            Click(names::kNameCancel);
        else
            Key("Escape");
        return;
    }
    Frames(1 + Pick(40));
}

/// Taps on the title screen while the players' panel covers it: none may reach a button.
void Driver::ClicksUnderThePanel(const Screen& before) {
    messageBefore_ = before.Has(names::kPracticeMessage);
    static const std::string kUnder[] = {names::kPlay,      names::kQuickPlay, names::kPractise,
                                         names::kProgress,  names::Number(3),  names::kLanguage,
                                         names::kReadAloud, names::kSound,     names::kSameAsLastTime};
    // One at a time, with a look after it: a tap where the sheet is passing may press one of its
    // own buttons (a player's row closes the panel), and the next tap would then be a real one.
    // Sent as it is: the switches must not change, so their settings stay expected.
    if (Send("click " + OneOf(kUnder), Kind::Click, 2).Ok()) shielded_ = true;
}

/// The players' panel lists at least one player, all of them when they fit on one page, each
/// row by a player's name.
void Driver::CheckPanel(const Screen& s) {
    if (!s.Has(names::kList)) return;
    int rows = 0;
    for (int r = 1; r <= 5; ++r) rows += s.Has(names::Row(r));
    if (rows == 0) return Fail("the players' panel lists nobody");
    learning::LearningRecord* record = Rec();
    if (!record) return;
    for (int r = 1; r <= 5; ++r) {
        if (!s.Has(names::Row(r))) continue;
        const std::string caption = s.AttrAt(names::Row(r) + "/Text", "text");
        if (std::none_of(expected_.begin(), expected_.end(),
                         [&](const auto& e) { return ShowsName(caption, e.second.name); }))
            return Fail("the players' panel lists '" + caption + "', who is nobody");
    }
    const std::size_t n = record->Profiles().size();
    if (n <= 5 && static_cast<std::size_t>(rows) != n)
        return Fail("the players' panel lists " + std::to_string(rows) + " of " + std::to_string(n) +
                    " players");
    if (s.Has(names::kMore) != (n > 5))
        return Fail("the players' panel pages " + std::to_string(n) + " players " +
                    (n > 5 ? "without" : "with") + " its page buttons");
}

/// A tap on the screen under the players' panel reached nothing.
void Driver::CheckShield(const Screen& s) {
    if (!shielded_) return;
    shielded_ = false;
    if (!s.Has(names::kTitle) || Covered(s) || (s.Has(names::kPracticeMessage) && !messageBefore_))
        Fail("a tap under the open players' panel reached the title screen");
}

/// What a confirmed name or a deletion did to the players.
void Driver::Resolve(const PanelAction& a, const std::vector<learning::Profile>& profiles, const Screen& s) {
    learning::LearningRecord* record = Rec();
    std::map<learning::ProfileId, std::string> now;
    for (const auto& p : profiles) now[p.id] = p.name;
    if (a.what == PanelAction::Delete) {
        const bool last = expected_.size() == 1;
        if (!last && now.count(a.before)) return Fail("'Delete Yes' kept the player '" + now[a.before] + "'");
        expected_.erase(a.before);
        if (last) {
            // A fresh "Player 1" (the store may give it the same id): nothing of the one before.
            if (now.size() != 1 || now.begin()->second != "Player 1")
                return Fail("deleting the only player left " + std::to_string(now.size()) +
                            " players, not a fresh 'Player 1'");
            expected_[now.begin()->first].name = "Player 1";
            CheckFacts("after the only player was deleted");
            ++result_.reached["last players deleted"];
        }
        ++result_.reached["players deleted"];
        if (record->Current().id != profiles.front().id)
            Fail("deleting the player now playing chose '" + record->Current().name +
                 "', not the oldest one");
        return;
    }
    if (!a.known) {
        // Whatever was in the field: one player added or renamed (its name checked as every name
        // is), or nothing changed.
        int changes = 0;
        for (const auto& [id, n] : now) {
            if (!expected_.count(id)) {
                expected_[id].language = expected_[a.before].language;
                expected_[id].sound = true;
                expected_[id].readAloud = false;
            } else if (expected_[id].name == n) {
                continue;
            }
            ++changes;
            expected_[id].name = n;
        }
        if (changes > 1) Fail("one name kept changed " + std::to_string(changes) + " players");
        return;
    }
    const std::string name = NameFor(a.field);
    bool taken = false;
    for (const auto& [id, e] : expected_)
        if (e.name == name && (a.adding || id != a.before)) taken = true;
    const bool refused = name.empty() || taken;
    ++result_.reached[refused ? "names refused" : a.adding ? "players added" : "players renamed"];
    if (refused) {
        if (!s.Has(names::kNaming))
            return Fail("the name '" + a.field + "' was refused but the field closed");
        if (s.AttrAt(names::kNameProblem, "text").empty())
            return Fail("the name '" + a.field + "' was refused without saying why");
        return;  // and nothing changed: the common check follows
    }
    if (!a.adding) {
        if (now[a.before] != name)
            return Fail("renamed to '" + a.field + "', the player is called '" + now[a.before] + "', not '" +
                        name + "'");
        expected_[a.before].name = name;
        return;
    }
    std::vector<learning::ProfileId> added;
    for (const auto& [id, n] : now)
        if (!expected_.count(id)) added.push_back(id);
    if (added.size() != 1 || now[added[0]] != name)
        return Fail("adding '" + a.field + "' made " + std::to_string(added.size()) +
                    " new players, not one called '" + name + "'");
    if (record->Current().id != added[0]) return Fail("the player added, '" + name + "', is not playing");
    Expected& e = expected_[added[0]];
    e.name = name;
    e.language = expected_[a.before].language;  // a family's language goes with its new child
    e.sound = true;
    e.readAloud = false;
}

}  // namespace soak::driver
