/*
 * Shows a player's progress through the four operations as rows of steps with stars, along with
 * the days played this week, a celebration banner and a certificate that can be saved. Awake reads
 * the learning record once into member fields, then draws one operation from them; later changes
 * of operation redraw from those fields without going back to the record. The operation on show is
 * shared state: the certificate is built for whichever one was drawn last. Update runs the
 * banner's timed pulse and listens for the key that leaves the screen.
 */
#include "path_screen/PathBehavior.hpp"

#include <algorithm>
#include <cmath>

#include "game_sound/GameSound.hpp"
#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/FileOffer.hpp"
#include "host/Keys.hpp"
#include "language/TextFit.hpp"
#include "language/Texts.hpp"
#include "learning/LearningRecord.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace path_screen {

namespace {

// Meetings read per fact: enough to judge a fact both now and as it stood before today's play.
constexpr int kMeetingsRead = 24;

// The text key is built from the number, so operation 2 looks up pathscreen.operation.2; each of 0
// to 3 needs an entry in the texts.
std::string OperationName(std::int32_t op) {
    return language::Text("pathscreen.operation." + std::to_string(op));
}

// Makes text fit to stand inside the SVG. It goes through the input once, character by character,
// so the ampersands it writes are not escaped a second time: A&B grows from 3 characters to 7.
// Bytes outside the four cases pass unchanged, which keeps accented UTF-8 names whole.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string FamilyName(rules::FamilyId id) {
    return language::Text(std::string("pathscreen.family.") + rules::FamilyById(id).key + ".name");
}

void PathBehavior::Awake() {
    // Read comes first because it fills the steps and may change which operation is shown; drawing
    // before it would show empty rows.
    Read();
    ShowOperator(shown_);
}

void PathBehavior::Read() {
    // The flag is set before any work, so a failed read is not tried again. A second run would
    // also append to the played days and the celebrated families, which are not cleared here.
    if (read_) return;
    read_ = true;
    const std::int64_t today = learning::LocalDay(learning::LocalNow());
    weekStart_ = WeekStart(today);
    learning::LearningRecord* record = learning::LearningRecord::Find();
    History history;
    learning::FactRules rules = learning::kFactRules;
    std::int32_t maxFactor = rules::kMaxFactor;
    // Without a record, or with profile id 0, the history stays empty and the default rules and
    // factor limit set above apply.
    if (record && record->Current().id != 0) {
        // The player's own fluency time, as Progress and Practise judge by.
        rules = learning::RulesFor(record->Settings().fluencyMillis);
        // x11 and x12 (and their ÷) are steps for a player who takes them.
        maxFactor = record->Settings().upToTwelve ? rules::kMaxFactorWithTwelve : rules::kMaxFactor;
        const learning::ProfileId id = record->Current().id;
        playerName_ = record->Current().name;
        const auto meetings = record->Store().RecentMeetings(id, kMeetingsRead);
        const auto figures = record->Store().DailyFigures(id, weekStart_, today);
        // One failed read is enough to mark the record unreadable, yet whichever half did arrive
        // is still used below.
        unreadable_ = !meetings || !figures;
        if (meetings)
            for (const auto& [fact, list] : *meetings) history[fact] = list;
        if (figures)
            for (const learning::DayFigures& d : *figures)
                if (d.cards > 0) daysPlayed_.push_back(d.day);
    }
    for (std::int32_t op = 0; op < 4; ++op) {
        steps_[static_cast<std::size_t>(op)] = StepsOf(op, history, rules, maxFactor);
        for (rules::FamilyId f : FluentToday(op, history, rules, maxFactor, today)) celebrated_.push_back(f);
    }
    // Counted from the days gathered above, which reach from the start of the week to today.
    daysThisWeek_ = DaysPlayedThisWeek(daysPlayed_, today);
    // Start on the operation the child is working on: the first with a step still short of its stars.
    for (std::int32_t op = 0; op < 4; ++op) {
        const auto& steps = steps_[static_cast<std::size_t>(op)];
        // An operation never met is passed over, and so is a finished one. With addition all
        // fluent and subtraction begun, the loop stops at 1. If none qualifies, shown_ keeps the
        // value it had.
        if (std::any_of(steps.begin(), steps.end(), [](const Step& s) { return s.met > 0; }) &&
            !AllFluent(steps)) {
            shown_ = op;
            break;
        }
    }

    if (host::Label* p = profile_.Get()) p->text = playerName_;
    if (host::Label* d = days_.Get())
        d->text =
            language::PluralText(language::CurrentLanguage(), "pathscreen.days_this_week", daysThisWeek_);
    for (int i = 0; i < 7; ++i)
        if (host::Image* dot = dayDots_[static_cast<std::size_t>(i)].Get()) {
            // Dot 0 stands for the first day of the week and dot 6 for the last; days after today
            // were not asked for, so their dots stay off.
            const bool played =
                std::find(daysPlayed_.begin(), daysPlayed_.end(), weekStart_ + i) != daysPlayed_.end();
            dot->color = played ? starOn : starOff;
        }
    if (!celebrated_.empty()) {
        if (host::Label* t = bannerText_.Get()) {
            std::string names;
            for (rules::FamilyId f : celebrated_) names += (names.empty() ? "" : ", ") + FamilyName(f);
            t->text = language::Text("pathscreen.celebrate", {{"families", names}});
        }
        if (host::SceneObject* b = banner_.Get()) b->SetActive(true);
        // Stored as an end time on the clock, which Update compares with the present time on each
        // call.
        celebrationEnds_ = host::Clock::Time() + celebrationSeconds;
        GameSound::GameOver();
    } else if (host::SceneObject* b = banner_.Get()) {
        b->SetActive(false);
    }
}

void PathBehavior::ShowOperator(std::int32_t op) {
    // The number indexes steps_ below, so anything outside 0 to 3 is ignored and the screen stays
    // as it was.
    if (op < 0 || op > 3) return;
    shown_ = op;
    for (std::size_t t = 0; t < tabs_.size(); ++t)
        if (host::Toggle* tab = tabs_[t].Get()) tab->SetIsOnWithoutNotify(static_cast<std::int32_t>(t) == op);
    const auto& steps = steps_[static_cast<std::size_t>(op)];
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        host::SceneObject* o = row.object.Get();
        if (!o) continue;
        // Rows are a fixed set in the scene: with 5 steps and 8 rows, the last 3 are hidden, and
        // they come back when an operation with more steps is shown.
        o->SetActive(i < steps.size());
        if (i >= steps.size()) continue;
        const Step& s = steps[i];
        // Kept in full because the visible label may cut it to its width, while the row's
        // spoken-style text below takes the whole name.
        const std::string name = FamilyName(s.family);
        if (host::Label* l = row.name.Get())
            l->text = language::Ellipsized(name, l->size.x, l->fontSize, l->bold);
        if (host::Label* l = row.count.Get())
            l->text = language::Text("pathscreen.fluent_of", {{"fluent", s.fluent}, {"facts", s.facts}});
        for (int k = 0; k < 3; ++k)
            if (host::Label* star = row.stars[static_cast<std::size_t>(k)].Get())
                star->color = k < s.stars ? starOn : starOff;
        if (host::Label* l = row.says.Get())
            l->text = language::Text("pathscreen.step_says", {{"name", name}, {"stars", s.stars}});
    }
    const bool whole = AllFluent(steps);
    if (host::SceneObject* c = certificate_.Get()) c->SetActive(whole);
    if (host::Label* t = certificateText_.Get())
        t->text = whole ? language::InTwoLinesCut(
                              language::Text("pathscreen.certificate.body",
                                             {{"name", playerName_}, {"operation", OperationName(op)}}),
                              t->size.x, t->fontSize, t->bold)
                        : "";
    // Save needs both a finished operation and a host that can offer files; the title's position
    // below follows the same flag.
    const bool saving = whole && host::FileOffer::Available();
    if (host::Button* b = save_.Get()) b->Object().SetActive(saving);
    // The title keeps to the middle, or to the left of Save where there is one.
    if (host::Label* t = certificateTitle_.Get()) {
        host::Vec3 at = t->Object().LocalPosition();
        at.x = saving ? -70.0f : 0.0f;
        t->Object().SetLocalPosition(at);
    }
}

std::string PathBehavior::CertificateSvg() const {
    // An unfinished operation gives an empty string, which SaveCertificate takes as nothing to
    // save.
    if (!AllFluent(steps_[static_cast<std::size_t>(shown_)])) return "";
    const std::string title = Escaped(language::Text("pathscreen.certificate.title"));
    // Escaping is done after the name and operation are filled in, so a player's name holding a
    // less-than sign cannot break the XML.
    const std::string body = Escaped(language::Text(
        "pathscreen.certificate.body", {{"name", playerName_}, {"operation", OperationName(shown_)}}));
    const host::LocalDateTime now = learning::FromLocalMillis(learning::LocalNow());
    // Month and day are padded to two digits: month 3 and day 5 end the date in 03-05.
    const std::string date = std::to_string(now.year) + "-" + (now.month < 10 ? "0" : "") +
                             std::to_string(now.month) + "-" + (now.day < 10 ? "0" : "") +
                             std::to_string(now.day);
    std::string stars;
    // The stars are centred at x 230, 300 and 370. All three are always drawn, as only a finished
    // operation gets this far.
    for (int i = 0; i < 3; ++i)
        stars += "<text x=\"" + std::to_string(300 + (i - 1) * 70) +
                 "\" y=\"300\" font-size=\"64\" text-anchor=\"middle\" fill=\"#b08000\">\xE2\x98\x85</text>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"420\" viewBox=\"0 0 600 420\">"
           "<rect x=\"10\" y=\"10\" width=\"580\" height=\"400\" rx=\"24\" fill=\"#ffffff\" "
           "stroke=\"#2a3354\" "
           "stroke-width=\"8\"/>"
           "<rect x=\"30\" y=\"30\" width=\"540\" height=\"360\" rx=\"16\" fill=\"none\" stroke=\"#b08000\" "
           "stroke-width=\"3\"/>"
           "<text x=\"300\" y=\"110\" font-family=\"sans-serif\" font-size=\"44\" font-weight=\"bold\" "
           "text-anchor=\"middle\" fill=\"#2a3354\">" +
           title +
           "</text>"
           "<text x=\"300\" y=\"190\" font-family=\"sans-serif\" font-size=\"26\" text-anchor=\"middle\" "
           "fill=\"#2a3354\">" +
           body + "</text>" + stars +
           "<text x=\"300\" y=\"370\" font-family=\"sans-serif\" font-size=\"20\" text-anchor=\"middle\" "
           "fill=\"#545e7a\">" +
           date + "</text></svg>\n";
}

bool PathBehavior::SaveCertificate() {
    const std::string svg = CertificateSvg();
    if (svg.empty()) return false;
    // The file name uses the plain texts, not the escaped ones, since it is not part of the XML.
    return host::FileOffer::Offer(
        {language::Text("pathscreen.certificate.file",
                        {{"name", playerName_}, {"operation", OperationName(shown_)}}),
         "image/svg+xml", svg});
}

void PathBehavior::Update() {
    // A negative end time means no celebration is running.
    if (celebrationEnds_ >= 0) {
        host::SceneObject* b = banner_.Get();
        const double left = celebrationEnds_ - host::Clock::Time();
        if (b) {
            // A gentle pulse while it shows.
            const float s = 1.0f + 0.05f * static_cast<float>(std::max(0.0, left) / celebrationSeconds) *
                                       static_cast<float>(std::sin(host::Clock::Time() * 9.0));
            b->SetLocalScale({s, s, 1});
        }
        if (left <= 0) {
            if (b) b->SetActive(false);
            celebrationEnds_ = -1;
        }
    }
    // Outside the celebration block, so the player can leave while the banner still shows.
    if (host::Input::GetKeyUp(host::Key::Escape)) OnBack();
}

void PathBehavior::OnBack() {
    // A second request during a fade is dropped, so that the scene is not loaded twice.
    if (Zintra::SceneUtilsVisuals::IsFading()) return;
    Zintra::SceneUtilsVisuals::LoadScene(backScene);
}

}  // namespace path_screen
