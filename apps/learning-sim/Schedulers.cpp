#include "Schedulers.hpp"

#include <stdexcept>

#include "card_model/FlashCardDeck.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "learning/PracticeDeck.hpp"
#include "path/TodaySession.hpp"

namespace sim {

void Scheduler::Prepare(Player& player) {
    learning::ProfileSettings settings;
    settings.last = TablesOneToTen();
    player.Store().SaveSettings(player.Profile(), settings);
}

learning::LastChoice TablesOneToTen() {
    learning::LastChoice choice;
    for (std::int32_t n = 1; n <= 10; ++n) choice.numbers.push_back(n);
    choice.operators = {FlashCard::OperatorType::multiply};
    return choice;
}

namespace {

/// Deals the cards from the top of the deck until it is empty or the session's time is up; true
/// when the deck was emptied.
bool Deal(Player& player, learning::GameKind kind, FlashCardDeck& deck) {
    const std::optional<learning::GameId> game = player.Begin(kind);
    if (!game) return false;
    while (player.TimeLeft()) {
        const std::shared_ptr<FlashCard> card = deck.DrawCard();
        if (!card) {
            player.End(*game);
            return true;
        }
        player.Play(*game, card->FirstNumber(), card->SecondNumber());
    }
    // The child leaves with the game unfinished, as a game stopped before its end is recorded.
    return false;
}

}  // namespace

bool FreePlay::Game(Player& player) {
    const learning::LastChoice choice = TablesOneToTen();
    FlashCardDeck deck;
    for (FlashCard::OperatorType op : choice.operators)
        deck.Add(FlashCardDeckBehavior::GenerateFlashCardDeck(choice.numbers, op));
    // The deck's own shuffle, with its draws taken from this scheduler's stream.
    FlashCardDeck::SetRandomSource([this](std::int32_t bound) { return draws_.Below(bound); });
    deck.Shuffle();
    FlashCardDeck::SetRandomSource({});
    return Deal(player, learning::GameKind::Normal, deck);
}

void FreePlay::Session(Player& player) {
    while (player.TimeLeft()) Game(player);
}

void Practise::Session(Player& player) {
    const learning::PracticeScope scope = learning::ScopeOf(TablesOneToTen());
    if (!rounds_) rounds_.emplace(player.Profile());
    while (player.TimeLeft()) {
        const learning::PracticeChoice choice = rounds_->Choose(player.Store(), scope, player.Today());
        if (choice.outcome != learning::PracticeOutcome::Ready) {
            freePlay_.Game(player);
            continue;
        }
        // The deck deals a practice round in its order, the neediest card on top.
        FlashCardDeck deck;
        const FlashCardList cards = learning::PracticeCards(choice);
        for (auto it = cards.rbegin(); it != cards.rend(); ++it) deck.Add(*it);
        Deal(player, learning::GameKind::Practice, deck);
    }
}

void Today::Session(Player& player) {
    constexpr std::int32_t kMultiply = static_cast<std::int32_t>(FlashCard::OperatorType::multiply);
    while (player.TimeLeft()) {
        const learning::Read<learning::ProfileSettings> settings = player.Store().Settings(player.Profile());
        if (!settings) throw std::runtime_error("the simulated record could not be read");
        path::PlanInput input;
        input.profile = player.Profile();
        input.today = player.Today();
        input.settings = *settings;
        input.op = kMultiply;
        path::SessionPlan plan = path::PlanSession(player.Store(), input, random_);
        if (plan.unreadable) throw std::runtime_error("the simulated record could not be read");
        // Nothing left to practise: the child is done for the day.
        if (plan.cards.empty()) return;
        PlayPlan(player, plan);
    }
}

int PlayPlan(Player& player, path::SessionPlan& plan) {
    const std::optional<learning::GameId> game =
        player.Begin(plan.placement ? learning::GameKind::Placement : learning::GameKind::Today);
    if (!game) throw std::runtime_error("the simulated record refused a game");
    const double began = player.SessionSeconds();
    bool ended = true;
    int played = 0;
    for (std::size_t i = 0; i < plan.cards.size(); ++i) {
        if (!player.TimeLeft() ||
            (plan.placement && player.SessionSeconds() - began >= path::kPlacementSeconds)) {
            ended = plan.placement;  // the warm-up ends at its time; a session is left
            break;
        }
        const learning::Fact& fact = plan.cards[i].fact;
        if (fact.op != FlashCard::OperatorType::multiply)
            throw std::logic_error("Today's practice of multiplication dealt another operation");
        const bool right = player.Play(*game, fact.first, fact.second);
        ++played;
        if (plan.placement && !right) path::DropFamilyAfterMiss(plan.cards, i);
    }
    if (ended) player.End(*game);
    return played;
}

}  // namespace sim
