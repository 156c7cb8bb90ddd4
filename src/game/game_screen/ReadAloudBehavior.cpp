#include "game_screen/ReadAloudBehavior.hpp"

#include "card_model/GameInfo.hpp"
#include "game_screen/FactPicture.hpp"
#include "language/ReadAloud.hpp"
#include "language/Sentences.hpp"

void ReadAloudBehavior::Update() {
    const FlashCardDeckBehavior* deck = deck_.Get();
    if (!deck) return;
    // The state is followed even while reading aloud is off, so turning it on reads what comes next
    // rather than what has already passed.
    const language::Language l = language::CurrentLanguage();
    const std::shared_ptr<FlashCard>& card = deck->CurrentFlashCard();
    // The strategy line of the picture the card shows (a miss, or a family's first card), in words.
    auto pictureLine = [&]() -> std::string {
        const FlashCardGraphics* view = deck->CurrentFlashCardGraphic();
        const FactPicture* picture = view ? view->Object().GetComponentInChildren<FactPicture>() : nullptr;
        if (!picture || !picture->Showing() || picture->Card() != card) return "";
        return fact_picture::StrategyLine(l, card->FirstNumber(), static_cast<int32_t>(card->Operator()),
                                          card->SecondNumber(), language::NumberForm::Words);
    };
    if (deck->WaitingForAnswer() && card) {
        if (card != card_) {
            card_ = card;
            wrongAnswers_ = card->TimesAnsweredIncorrect();
            // The card's words carry no stop of their own; the voice pauses before the line.
            const std::string line = pictureLine();
            language::SayAloud(language::CardSentence(l, *card, language::NumberForm::Words) +
                               (line.empty() ? "" : ". " + line));
        } else if (card->TimesAnsweredIncorrect() > wrongAnswers_) {
            wrongAnswers_ = card->TimesAnsweredIncorrect();
            std::string said = language::TryAgainSentence(l);
            if (wrongAnswers_ >= hintAfterWrongAnswers)
                said += " " + language::HintSentence(l, card->Answer(), language::NumberForm::Words);
            const std::string line = pictureLine();
            language::SayAloud(line.empty() ? said : said + " " + line);
        }
    }

    // The controller hands its own record to GameInfo when the deck is empty.
    const std::shared_ptr<FlashCardSaveStats>& results = GameInfo::gameResults;
    if (results && results == deck->saveStats && summarized_.lock() != results) {
        summarized_ = results;
        int64_t wrong = 0;
        for (const auto& c : *results->GetDeck())
            if (c && c->TimesAnsweredIncorrect() > 0) wrong += c->TimesAnsweredIncorrect();
        const int64_t cards = results->Count();
        language::SayAloud(language::SummarySentence(l, language::ResultLevelFor(cards, wrong), cards,
                                                     GameInfo::gameDuration, wrong,
                                                     language::NumberForm::Words));
    }
}
