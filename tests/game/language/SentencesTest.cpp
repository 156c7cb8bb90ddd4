// What is said for a card, a miss, the hint and the summary, in each language, for the screen reader
// (digits) and for the voice (words that agree with their nouns).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "language/Sentences.hpp"

namespace {

using language::Language;
using language::NumberForm;
using language::ResultLevel;
using Op = FlashCard::OperatorType;

TEST(Sentences, ACardInEachLanguage) {
    // Each row is checked in both number forms. Numbers in a card stand alone, so they take the
    // counting word: "eins", "uno" and "un", where the summary below needs "eine", "una" or "une"
    // before a noun.
    struct Case {
        Language language;
        int first;
        Op op;
        int second;
        const char* digits;
        const char* words;
    } cases[] = {
        {Language::English, 7, Op::multiply, 3, "7 times 3", "seven times three"},
        {Language::English, 12, Op::add, 0, "12 plus 0", "twelve plus zero"},
        {Language::English, 3, Op::subtract, 11, "3 minus 11", "three minus eleven"},
        {Language::French, 7, Op::multiply, 3, "7 fois 3", "sept fois trois"},
        {Language::French, 11, Op::add, 10, "11 plus 10", "onze plus dix"},
        {Language::French, 9, Op::subtract, 1, "9 moins 1", "neuf moins un"},
        {Language::German, 7, Op::multiply, 3, "7 mal 3", "sieben mal drei"},
        {Language::German, 12, Op::subtract, 7, "12 minus 7", "zwölf minus sieben"},
        {Language::German, 6, Op::add, 1, "6 plus 1", "sechs plus eins"},
        {Language::Spanish, 7, Op::multiply, 3, "7 por 3", "siete por tres"},
        {Language::Spanish, 8, Op::add, 1, "8 más 1", "ocho más uno"},
        {Language::Spanish, 10, Op::subtract, 12, "10 menos 12", "diez menos doce"},
        {Language::English, 12, Op::divide, 3, "12 divided by 3", "twelve divided by three"},
        {Language::French, 10, Op::divide, 1, "10 divis\u00E9 par 1", "dix divis\u00E9 par un"},
        {Language::German, 8, Op::divide, 1, "8 geteilt durch 1", "acht geteilt durch eins"},
        {Language::Spanish, 9, Op::divide, 3, "9 dividido entre 3", "nueve dividido entre tres"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(language::CardSentence(c.language, c.first, c.op, c.second, NumberForm::Digits), c.digits);
        EXPECT_EQ(language::CardSentence(c.language, c.first, c.op, c.second, NumberForm::Words), c.words);
    }
    // The overload that takes a FlashCard must read the two numbers and the operator from the card
    // and build the same kind of sentence as the one given them separately.
    FlashCard card;
    card.SetFirstNumber(9);
    card.SetSecondNumber(8);
    card.SetOperator(Op::multiply);
    EXPECT_EQ(language::CardSentence(Language::German, card, NumberForm::Words), "neun mal acht");
}

TEST(Sentences, TryAgainAndTheHint) {
    EXPECT_EQ(language::TryAgainSentence(Language::English), "Try again!");
    // French sets a no-break space before the exclamation mark; an ordinary space looks the same
    // on screen but fails this comparison.
    EXPECT_EQ(language::TryAgainSentence(Language::French), "Réessaie\u00a0!");
    EXPECT_EQ(language::TryAgainSentence(Language::German), "Versuch es noch einmal!");
    EXPECT_EQ(language::TryAgainSentence(Language::Spanish), "¡Inténtalo de nuevo!");

    // The numbers are picked for their irregular words and signs. French 81 has no "et", though 21
    // has one; German puts the unit before the ten in 21; a negative answer keeps its sign as "-9"
    // in digits and becomes "menos uno" in Spanish words.
    EXPECT_EQ(language::HintSentence(Language::English, 56, NumberForm::Words), "The answer is fifty-six.");
    EXPECT_EQ(language::HintSentence(Language::English, -9, NumberForm::Digits), "The answer is -9.");
    EXPECT_EQ(language::HintSentence(Language::French, 81, NumberForm::Words),
              "La réponse est quatre-vingt-un.");
    EXPECT_EQ(language::HintSentence(Language::German, 21, NumberForm::Words),
              "Die Antwort ist einundzwanzig.");
    EXPECT_EQ(language::HintSentence(Language::Spanish, 21, NumberForm::Words), "La respuesta es veintiuno.");
    EXPECT_EQ(language::HintSentence(Language::Spanish, -1, NumberForm::Words), "La respuesta es menos uno.");
}

TEST(Sentences, ResultLevels) {
    EXPECT_EQ(language::ResultLevelFor(20, 0), ResultLevel::NoMistakes);
    // Five wrong out of 20, a quarter, is the last count that is still few; six is already many.
    // With two cards a single mistake is half of them, so it counts as many.
    EXPECT_EQ(language::ResultLevelFor(20, 5), ResultLevel::FewMistakes);
    EXPECT_EQ(language::ResultLevelFor(20, 6), ResultLevel::ManyMistakes);
    EXPECT_EQ(language::ResultLevelFor(2, 1), ResultLevel::ManyMistakes);
    // A game without cards has no share of mistakes to work out, since 0 out of 0 has no value,
    // and must still come out as the best level.
    EXPECT_EQ(language::ResultLevelFor(0, 0), ResultLevel::NoMistakes);
    EXPECT_EQ(language::ResultWords(Language::English, ResultLevel::FewMistakes), "Well done!");
    EXPECT_EQ(language::ResultWords(Language::Spanish, ResultLevel::NoMistakes), "¡Perfecto!");
}

TEST(Sentences, TheSummaryAgreesInNumberAndGender) {
    // Seconds are rounded to a whole number first, and the noun follows the rounded value: 0.6
    // gives "1 second", 35.3 gives thirty-five and 12.5 goes up to 13, where rounding halves to
    // even would give 12. French treats the 0 that comes from 0.2 as singular, "zéro seconde".
    struct Case {
        Language language;
        // The level is handed in and only chooses the opening words; it need not fit the counts.
        // The first German row pairs FewMistakes with one wrong answer on a single card.
        ResultLevel level;
        int cards;
        double seconds;
        int wrong;
        NumberForm form;
        // In words, the number agrees with its noun: Spanish 21 is "veintiuna" before tarjetas but
        // "veintiún" before segundos, and German has "eine Karte" but "in einer Sekunde". No wrong
        // answers gets a wording of its own, such as "aucune mauvaise réponse", instead of a zero,
        // even in digits.
        const char* said;
    } cases[] = {
        {Language::English, ResultLevel::FewMistakes, 20, 35.3, 2, NumberForm::Words,
         "Well done! twenty cards in thirty-five seconds, two wrong answers."},
        {Language::English, ResultLevel::NoMistakes, 1, 0.6, 0, NumberForm::Digits,
         "Perfect! 1 card in 1 second, no wrong answers."},
        {Language::English, ResultLevel::ManyMistakes, 2, 12.5, 1, NumberForm::Digits,
         "Keep going! 2 cards in 13 seconds, 1 wrong answer."},
        {Language::French, ResultLevel::NoMistakes, 21, 61.0, 0, NumberForm::Words,
         "Parfait\u00a0! vingt et une cartes en soixante et une secondes, aucune mauvaise réponse."},
        {Language::French, ResultLevel::FewMistakes, 13, 0.2, 1, NumberForm::Words,
         "Bravo\u00a0! treize cartes en zéro seconde, une mauvaise réponse."},
        {Language::French, ResultLevel::FewMistakes, 20, 35.0, 2, NumberForm::Digits,
         "Bravo\u00a0! 20 cartes en 35 secondes, 2 mauvaises réponses."},
        {Language::German, ResultLevel::FewMistakes, 1, 1.0, 1, NumberForm::Words,
         "Gut gemacht! eine Karte in einer Sekunde, eine falsche Antwort."},
        {Language::German, ResultLevel::ManyMistakes, 21, 90.0, 7, NumberForm::Words,
         "Weiter üben! einundzwanzig Karten in neunzig Sekunden, sieben falsche Antworten."},
        {Language::Spanish, ResultLevel::FewMistakes, 1, 21.0, 1, NumberForm::Words,
         "¡Muy bien! una tarjeta en veintiún segundos, una respuesta incorrecta."},
        {Language::Spanish, ResultLevel::NoMistakes, 21, 1.0, 0, NumberForm::Words,
         "¡Perfecto! veintiuna tarjetas en un segundo, ninguna respuesta incorrecta."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(language::SummarySentence(c.language, c.level, c.cards, c.seconds, c.wrong, c.form),
                  c.said);
    // NaN and infinity fit no integer, and converting them to one is undefined in C++, so the time
    // must be checked before it is rounded. Here it is enough that some sentence comes back.
    for (double odd : {std::nan(""), -5.0, std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(language::SummarySentence(Language::English, ResultLevel::NoMistakes, 1, odd, 0,
                                               NumberForm::Digits)
                         .empty());
    // A negative time reads as 0, and English takes the plural for it, "0 seconds".
    EXPECT_EQ(
        language::SummarySentence(Language::English, ResultLevel::NoMistakes, 1, -5.0, 0, NumberForm::Digits),
        "Perfect! 1 card in 0 seconds, no wrong answers.");
}

}  // namespace
