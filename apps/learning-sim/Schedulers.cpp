#include "Schedulers.hpp"

#include "card_model/FlashCardDeck.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "learning/PracticeDeck.hpp"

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
    while (player.TimeLeft()) {
        const learning::PracticeChoice choice =
            learning::ChoosePractice(player.Store(), player.Profile(), scope, player.Today());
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

}  // namespace sim
