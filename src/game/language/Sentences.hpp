#pragma once
// What the game says about a card, a miss, the hint and the end of a game, in any language, with
// numbers in digits (the screen reader's live region: "7 fois 3") or in words (the voice that reads
// aloud: "sept fois trois").
#include <cstdint>
#include <string>

#include "card_model/FlashCard.hpp"
#include "language/Language.hpp"
#include "language/Texts.hpp"

namespace language {

/// The word for an operator: "plus", "moins", "mal", "por"...
std::string OperatorWord(Language language, FlashCard::OperatorType op);

/// The question on a card: "7 times 3", "sept fois trois".
std::string CardSentence(Language language, std::int64_t first, FlashCard::OperatorType op,
                         std::int64_t second, NumberForm form);
std::string CardSentence(Language language, const FlashCard& card, NumberForm form);

/// After a wrong answer: "Try again!", "Réessaie !", "Versuch es noch einmal!", "¡Inténtalo de nuevo!".
std::string TryAgainSentence(Language language);

/// The hint that gives the answer away: "The answer is 56.", "La réponse est cinquante-six."
std::string HintSentence(Language language, std::int64_t answer, NumberForm form);

/// How a game went, for the words that praise or encourage on the summary.
enum class ResultLevel { NoMistakes, FewMistakes, ManyMistakes };

/// No wrong answer; wrong answers for at most a quarter of the cards; more than that.
ResultLevel ResultLevelFor(std::int64_t cards, std::int64_t wrongAnswers);

/// The summary's headline for a level: "Perfect!", "Well done!", "Keep going!".
std::string ResultWords(Language language, ResultLevel level);

/// The whole summary as one sentence: "Well done! 20 cards in 35 seconds, 2 wrong answers." The time
/// is said in whole seconds (rounded; NaN and negative times count as 0).
std::string SummarySentence(Language language, ResultLevel level, std::int64_t cards, double seconds,
                            std::int64_t wrongAnswers, NumberForm form);

}  // namespace language
