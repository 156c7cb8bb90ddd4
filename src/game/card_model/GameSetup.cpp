/*
 * Edits the static state in GameInfo and passes each change on to a list of watchers. The setters
 * write first and call Changed() last, so a watcher that reads the choice back sees it finished.
 * Practice rounds form a loop: Practice() stores the follow-up function and listens for the end of
 * a game, then OnGameEnded() asks that function what comes next and goes through Practice() or
 * DropPractice() again. Current() and Kind() turn the same state into the values that game events
 * carry.
 */
#include "card_model/GameSetup.hpp"

#include <algorithm>
#include <utility>

#include "card_model/GameInfo.hpp"

namespace {

template <class T>
void ToggleMembership(std::vector<T>& list, T item) {
    // Removal closes the gap and a new item goes last, so the list keeps the order of choosing:
    // toggling 3 in {2, 3, 5} gives {2, 5}, and toggling it again gives {2, 5, 3}.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
    else
        list.push_back(item);
}

struct Watcher {
    int id;
    std::function<void()> changed;
};
std::vector<Watcher>& Watchers() {
    static std::vector<Watcher> watchers;
    return watchers;
}

}  // namespace

void GameSetup::ToggleNumber(int32_t number) {
    ToggleMembership(GameInfo::numbers, number);
    Changed();
}

void GameSetup::ToggleOperator(Op op) {
    ToggleMembership(GameInfo::operators, op);
    Changed();
}

void GameSetup::SetAllowNegative(bool allow) {
    GameInfo::allowNegative = allow;
    Changed();
}

void GameSetup::Choose(const std::vector<int32_t>& numbers, const std::vector<Op>& operators,
                       bool allowNegative) {
    // Assigned in place: the lists are the same objects for the whole run.
    GameInfo::todaySession = nullptr;
    GameInfo::numbers.assign(numbers.begin(), numbers.end());
    GameInfo::operators.assign(operators.begin(), operators.end());
    GameInfo::allowNegative = allowNegative;
    GameInfo::randomGame = false;
    Changed();
}

void GameSetup::Play() {
    GameInfo::todaySession = nullptr;
    GameInfo::randomGame = false;
    Changed();
}

void GameSetup::QuickPlay() {
    GameInfo::todaySession = nullptr;
    GameInfo::randomGame = true;
    GameInfo::numbers.assign({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    GameInfo::operators.assign({Op::add, Op::subtract, Op::multiply});
    Changed();
}

void GameSetup::Practice(Round round, NextRound next) {
    if (round.cards.empty()) return;
    GameInfo::todaySession = nullptr;
    GameInfo::practiceCards = std::move(round.cards);
    GameInfo::allowNegative = round.allowNegative;
    GameInfo::randomGame = false;
    // A chained round replaces the function but keeps the existing subscription, so one ended game
    // still leads to one follow-up.
    next_ = std::move(next);
    // Heard after the learning record, which subscribed when it was installed: what follows a
    // round is read once the round is recorded.
    if (next_ && !followUp_) followUp_ = GameEvents::GameEnded.Subscribe(&GameSetup::OnGameEnded);
    if (!next_) followUp_.Reset();
    Changed();
}

void GameSetup::Today(std::function<std::optional<GameInfo::Session>()> build) {
    GameInfo::practiceCards.clear();
    next_ = nullptr;
    followUp_.Reset();
    GameInfo::randomGame = false;
    GameInfo::todaySession = std::move(build);
    Changed();
}

void GameSetup::DropPractice() {
    GameInfo::practiceCards.clear();
    next_ = nullptr;
    followUp_.Reset();
    Changed();
}

void GameSetup::Reset() {
    GameInfo::Reset();
    next_ = nullptr;
    followUp_.Reset();
    Changed();
}

void GameSetup::OnGameEnded() {
    // Only a practice round is followed by another; a game dealt otherwise leaves the setup alone.
    if (GameInfo::practiceCards.empty() || !next_) return;
    // A copy, because Practice() and DropPractice() both overwrite next_, while the function is
    // still needed here to be handed on to the next round.
    const NextRound next = next_;
    const std::optional<Round> round = next();
    if (!round)
        DropPractice();
    else if (!round->cards.empty())
        Practice(*round, next);
}

GameEvents::Choice GameSetup::Current() {
    GameEvents::Choice choice;
    choice.numbers = GameInfo::numbers;
    for (Op op : GameInfo::operators) choice.operators.push_back(static_cast<int32_t>(op));
    choice.allowNegative = GameInfo::allowNegative;
    choice.randomGame = GameInfo::randomGame;
    // Null entries are left out, so positions here can differ from those in practiceCards.
    for (const auto& card : GameInfo::practiceCards)
        if (card)
            choice.practiceCards.push_back(
                {card->FirstNumber(), static_cast<int32_t>(card->Operator()), card->SecondNumber()});
    return choice;
}

// The order of the tests is the precedence: a session wins over practice cards, and practice cards
// win over the quick-play flag.
GameEvents::GameKind GameSetup::Kind() {
    if (GameInfo::todaySession) return GameEvents::GameKind::Today;
    return !GameInfo::practiceCards.empty() ? GameEvents::GameKind::Practice
           : GameInfo::randomGame           ? GameEvents::GameKind::QuickPlay
                                            : GameEvents::GameKind::Normal;
}

void GameSetup::Watch::Reset() noexcept {
    if (id_ == 0) return;
    auto& watchers = Watchers();
    // Clearing id_ here makes a second Reset(), such as the destructor's, do nothing.
    const int id = std::exchange(id_, 0);
    watchers.erase(
        std::remove_if(watchers.begin(), watchers.end(), [id](const Watcher& w) { return w.id == id; }),
        watchers.end());
}

GameSetup::Watch GameSetup::OnChange(std::function<void()> changed) {
    // Counting starts at 1, which leaves 0 to mean a Watch that watches nothing.
    static int lastId = 0;
    Watchers().push_back({++lastId, std::move(changed)});
    return Watch(lastId);
}

void GameSetup::Changed() {
    // A copy: a watcher may stop watching (or start) while it is told.
    const std::vector<Watcher> watchers = Watchers();
    // Goes by the list as it stood at the start: a watcher added meanwhile first hears the next
    // change, and one removed meanwhile still hears this one.
    for (const Watcher& w : watchers)
        if (w.changed) w.changed();
}
