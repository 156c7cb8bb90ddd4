/*
 * Turns cards, operators, hints and game results into sentences by picking a text key, naming the
 * values as arguments and handing both to Text or PluralText. Longer sentences are built from
 * smaller ones: a card takes its operator's word, and the summary takes a headline and three
 * counted phrases. Nothing is kept between calls.
 */
#include "language/Sentences.hpp"

#include <cmath>

namespace language {

std::string OperatorWord(Language language, FlashCard::OperatorType op) {
    switch (op) {
        case FlashCard::OperatorType::add:
            return Text(language, "operator.add");
        case FlashCard::OperatorType::subtract:
            return Text(language, "operator.subtract");
        case FlashCard::OperatorType::multiply:
            return Text(language, "operator.multiply");
        case FlashCard::OperatorType::divide:
            return Text(language, "divide.operator");
    }
    return "?";  // not one of the four: say something rather than nothing
}

std::string CardSentence(Language language, std::int64_t first, FlashCard::OperatorType op,
                         std::int64_t second, NumberForm form) {
    // The operator goes in as a finished word, so the form only changes how the two numbers are
    // written.
    return Text(language, "say.card",
                {{"first", first}, {"operator", OperatorWord(language, op)}, {"second", second}}, form);
}

std::string CardSentence(Language language, const FlashCard& card, NumberForm form) {
    return CardSentence(language, card.FirstNumber(), card.Operator(), card.SecondNumber(), form);
}

std::string TryAgainSentence(Language language) {
    return Text(language, "say.try_again");
}

std::string HintSentence(Language language, std::int64_t answer, NumberForm form) {
    return Text(language, "say.hint", {{"answer", answer}}, form);
}

ResultLevel ResultLevelFor(std::int64_t cards, std::int64_t wrongAnswers) {
    if (wrongAnswers <= 0) return ResultLevel::NoMistakes;
    // Of 20 cards, 5 wrong answers give 20 <= 20 and still count as few; 6 give 24 and count as
    // many.
    if (wrongAnswers * 4 <= cards) return ResultLevel::FewMistakes;
    return ResultLevel::ManyMistakes;
}

std::string ResultWords(Language language, ResultLevel level) {
    switch (level) {
        case ResultLevel::NoMistakes:
            return Text(language, "summary.level.no_mistakes");
        case ResultLevel::FewMistakes:
            return Text(language, "summary.level.few_mistakes");
        case ResultLevel::ManyMistakes:
            break;
    }
    return Text(language, "summary.level.many_mistakes");
}

std::string SummarySentence(Language language, ResultLevel level, std::int64_t cards, double seconds,
                            std::int64_t wrongAnswers, NumberForm form) {
    constexpr double kLongest = 1e12;  // far beyond any game; keeps llround defined
    // 34.5 seconds become 35 and 0.4 become 0. NaN fails the > 0 test, and infinity is cut to
    // kLongest before rounding.
    const std::int64_t wholeSeconds = seconds > 0 ? std::llround(std::fmin(seconds, kLongest)) : 0;
    // The inner calls write the numbers, so each needs the form itself; the outer call receives
    // only texts.
    return Text(language, "say.summary",
                {{"level", ResultWords(language, level)},
                 {"cards", PluralText(language, "say.summary.cards", cards, {}, form)},
                 {"time", PluralText(language, "say.summary.seconds", wholeSeconds, {}, form)},
                 {"wrong", PluralText(language, "say.summary.wrong", wrongAnswers, {}, form)}},
                form);
}

}  // namespace language
