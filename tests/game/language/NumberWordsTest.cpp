// Number words by each language's rule: the irregular teens, French counting in twenties from 60 on
// (and "et un" but "quatre-vingt-un"), German units before tens, Spanish one-word numbers to 29 and
// "cien"/"ciento", hundreds and thousands, negative numbers, and the digits beyond.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "language/NumberWords.hpp"

namespace {

using language::Agreement;
using language::Language;
using language::NumberWords;

// One number and the exact text it must give when no agreement is asked for. The comparison is of
// whole strings, so accents, hyphens and spaces all count.
struct Case {
    // Printed as its enumerator's number when a row fails.
    Language language;
    // Signed and 64 bits wide, as the rows include negative numbers and the tests below go to the
    // ends of the type.
    std::int64_t n;
    const char* words;
};

// The rows sit where a rule changes, so keep both sides of a border when editing. In French,
// "vingts" and "cents" keep their s just at the end of a number: 80 is "quatre-vingts", but 81 is
// "quatre-vingt-un" and 80'000 is "quatre-vingt mille". 280'080 shows both in one number: 280
// loses the s before "mille", and the closing 80 keeps it.
const Case kCases[] = {
    // English
    {Language::English, 0, "zero"},
    {Language::English, 7, "seven"},
    {Language::English, 11, "eleven"},
    {Language::English, 12, "twelve"},
    {Language::English, 13, "thirteen"},
    {Language::English, 15, "fifteen"},
    {Language::English, 18, "eighteen"},
    {Language::English, 19, "nineteen"},
    {Language::English, 20, "twenty"},
    {Language::English, 21, "twenty-one"},
    {Language::English, 40, "forty"},
    {Language::English, 99, "ninety-nine"},
    {Language::English, 100, "one hundred"},
    {Language::English, 101, "one hundred and one"},
    {Language::English, 144, "one hundred and forty-four"},
    {Language::English, 999, "nine hundred and ninety-nine"},
    {Language::English, 1000, "one thousand"},
    {Language::English, 1001, "one thousand and one"},
    {Language::English, 1100, "one thousand one hundred"},
    {Language::English, 999'999, "nine hundred and ninety-nine thousand nine hundred and ninety-nine"},
    {Language::English, -9, "negative nine"},
    {Language::English, -999, "negative nine hundred and ninety-nine"},

    // French
    {Language::French, 0, "zéro"},
    {Language::French, 1, "un"},
    {Language::French, 11, "onze"},
    {Language::French, 12, "douze"},
    {Language::French, 13, "treize"},
    {Language::French, 14, "quatorze"},
    {Language::French, 15, "quinze"},
    {Language::French, 16, "seize"},
    {Language::French, 17, "dix-sept"},
    {Language::French, 18, "dix-huit"},
    {Language::French, 19, "dix-neuf"},
    {Language::French, 20, "vingt"},
    {Language::French, 21, "vingt et un"},
    {Language::French, 22, "vingt-deux"},
    {Language::French, 31, "trente et un"},
    {Language::French, 45, "quarante-cinq"},
    {Language::French, 51, "cinquante et un"},
    {Language::French, 60, "soixante"},
    {Language::French, 61, "soixante et un"},
    {Language::French, 69, "soixante-neuf"},
    {Language::French, 70, "soixante-dix"},
    {Language::French, 71, "soixante et onze"},
    {Language::French, 72, "soixante-douze"},
    {Language::French, 73, "soixante-treize"},
    {Language::French, 74, "soixante-quatorze"},
    {Language::French, 75, "soixante-quinze"},
    {Language::French, 76, "soixante-seize"},
    {Language::French, 77, "soixante-dix-sept"},
    {Language::French, 78, "soixante-dix-huit"},
    {Language::French, 79, "soixante-dix-neuf"},
    {Language::French, 80, "quatre-vingts"},
    {Language::French, 81, "quatre-vingt-un"},
    {Language::French, 82, "quatre-vingt-deux"},
    {Language::French, 83, "quatre-vingt-trois"},
    {Language::French, 84, "quatre-vingt-quatre"},
    {Language::French, 85, "quatre-vingt-cinq"},
    {Language::French, 86, "quatre-vingt-six"},
    {Language::French, 87, "quatre-vingt-sept"},
    {Language::French, 88, "quatre-vingt-huit"},
    {Language::French, 89, "quatre-vingt-neuf"},
    {Language::French, 90, "quatre-vingt-dix"},
    {Language::French, 91, "quatre-vingt-onze"},
    {Language::French, 92, "quatre-vingt-douze"},
    {Language::French, 93, "quatre-vingt-treize"},
    {Language::French, 94, "quatre-vingt-quatorze"},
    {Language::French, 95, "quatre-vingt-quinze"},
    {Language::French, 96, "quatre-vingt-seize"},
    {Language::French, 97, "quatre-vingt-dix-sept"},
    {Language::French, 98, "quatre-vingt-dix-huit"},
    {Language::French, 99, "quatre-vingt-dix-neuf"},
    {Language::French, 100, "cent"},
    {Language::French, 101, "cent un"},
    {Language::French, 121, "cent vingt et un"},
    {Language::French, 180, "cent quatre-vingts"},
    {Language::French, 200, "deux cents"},
    {Language::French, 201, "deux cent un"},
    {Language::French, 280, "deux cent quatre-vingts"},
    {Language::French, 999, "neuf cent quatre-vingt-dix-neuf"},
    {Language::French, 1000, "mille"},
    {Language::French, 1001, "mille un"},
    {Language::French, 2000, "deux mille"},
    {Language::French, 21'000, "vingt et un mille"},
    {Language::French, 80'000, "quatre-vingt mille"},
    {Language::French, 200'000, "deux cent mille"},
    {Language::French, 280'080, "deux cent quatre-vingt mille quatre-vingts"},
    {Language::French, -7, "moins sept"},
    {Language::French, -999, "moins neuf cent quatre-vingt-dix-neuf"},

    // German
    {Language::German, 0, "null"},
    {Language::German, 1, "eins"},
    {Language::German, 11, "elf"},
    {Language::German, 12, "zwölf"},
    {Language::German, 13, "dreizehn"},
    {Language::German, 16, "sechzehn"},
    {Language::German, 17, "siebzehn"},
    {Language::German, 19, "neunzehn"},
    {Language::German, 20, "zwanzig"},
    {Language::German, 21, "einundzwanzig"},
    {Language::German, 30, "dreißig"},
    {Language::German, 32, "zweiunddreißig"},
    {Language::German, 56, "sechsundfünfzig"},
    {Language::German, 67, "siebenundsechzig"},
    {Language::German, 71, "einundsiebzig"},
    {Language::German, 99, "neunundneunzig"},
    {Language::German, 100, "hundert"},
    {Language::German, 101, "hunderteins"},
    {Language::German, 111, "hundertelf"},
    {Language::German, 121, "hunderteinundzwanzig"},
    {Language::German, 600, "sechshundert"},
    {Language::German, 700, "siebenhundert"},
    {Language::German, 999, "neunhundertneunundneunzig"},
    {Language::German, 1000, "tausend"},
    {Language::German, 1001, "tausendeins"},
    {Language::German, 2021, "zweitausendeinundzwanzig"},
    {Language::German, 21'000, "einundzwanzigtausend"},
    {Language::German, 101'000, "hunderteintausend"},
    {Language::German, -12, "minus zwölf"},
    {Language::German, -999, "minus neunhundertneunundneunzig"},

    // Spanish
    {Language::Spanish, 0, "cero"},
    {Language::Spanish, 1, "uno"},
    {Language::Spanish, 11, "once"},
    {Language::Spanish, 12, "doce"},
    {Language::Spanish, 13, "trece"},
    {Language::Spanish, 14, "catorce"},
    {Language::Spanish, 15, "quince"},
    {Language::Spanish, 16, "dieciséis"},
    {Language::Spanish, 17, "diecisiete"},
    {Language::Spanish, 18, "dieciocho"},
    {Language::Spanish, 19, "diecinueve"},
    {Language::Spanish, 20, "veinte"},
    {Language::Spanish, 21, "veintiuno"},
    {Language::Spanish, 22, "veintidós"},
    {Language::Spanish, 23, "veintitrés"},
    {Language::Spanish, 26, "veintiséis"},
    {Language::Spanish, 30, "treinta"},
    {Language::Spanish, 31, "treinta y uno"},
    {Language::Spanish, 77, "setenta y siete"},
    {Language::Spanish, 99, "noventa y nueve"},
    {Language::Spanish, 100, "cien"},
    {Language::Spanish, 101, "ciento uno"},
    {Language::Spanish, 115, "ciento quince"},
    {Language::Spanish, 500, "quinientos"},
    {Language::Spanish, 700, "setecientos"},
    {Language::Spanish, 999, "novecientos noventa y nueve"},
    {Language::Spanish, 1000, "mil"},
    {Language::Spanish, 1001, "mil uno"},
    {Language::Spanish, 2000, "dos mil"},
    {Language::Spanish, 21'000, "veintiún mil"},
    {Language::Spanish, 31'000, "treinta y un mil"},
    {Language::Spanish, 100'000, "cien mil"},
    {Language::Spanish, 101'000, "ciento un mil"},
    {Language::Spanish, -5, "menos cinco"},
    {Language::Spanish, -999, "menos novecientos noventa y nueve"},
};

// Thousands are the words for n / 1000, the word for thousand, then the words for the rest, with
// the first part shortened where the language asks for it. German 101 is "hunderteins" but 101'000
// is "hunderteintausend"; Spanish 21 is "veintiuno" but 21'000 is "veintiún mil". A count of one
// is left out in French, German and Spanish ("mille", "tausend", "mil") and kept in English ("one
// thousand").
TEST(NumberWords, EachLanguageFollowsItsRule) {
    // English puts "and" before a last part below one hundred: 1001 is "one thousand and one",
    // while 1100 is "one thousand one hundred".
    for (const Case& c : kCases)
        EXPECT_EQ(NumberWords(c.language, c.n), c.words)
            << "language " << static_cast<int>(c.language) << ", " << c.n;
}

// One number counted before a noun of a given gender. The ending changes where the number closes
// on a one, as in "vingt et une" or "hunderteine", and in the Spanish hundreds, as in "doscientas
// una". It stays the same in French 11 and 71, which end in "onze", and in German 21, where the
// one stands in front: "einundzwanzig".
struct AgreementCase {
    Language language;
    // May be negative: the minus word stays as it is and the number after it agrees, so -1 is
    // "menos una" in Spanish.
    std::int64_t n;
    // Masculine is not the same as leaving the agreement out: German 1 is "ein" with it and "eins"
    // without, Spanish 1 is "un" with it and "uno" without.
    Agreement agreement;
    const char* words;
};

// Before a noun: "une carte", "vingt et une cartes", "un segundo", "veintiún segundos", "eine Karte".
const AgreementCase kAgreements[] = {
    {Language::French, 1, Agreement::Feminine, "une"},
    {Language::French, 21, Agreement::Feminine, "vingt et une"},
    {Language::French, 81, Agreement::Feminine, "quatre-vingt-une"},
    {Language::French, 101, Agreement::Feminine, "cent une"},
    {Language::French, 11, Agreement::Feminine, "onze"},
    {Language::French, 71, Agreement::Feminine, "soixante et onze"},
    {Language::French, 21, Agreement::Masculine, "vingt et un"},
    {Language::German, 1, Agreement::Feminine, "eine"},
    {Language::German, 1, Agreement::Masculine, "ein"},
    {Language::German, 101, Agreement::Feminine, "hunderteine"},
    {Language::German, 21, Agreement::Feminine, "einundzwanzig"},
    {Language::Spanish, 1, Agreement::Masculine, "un"},
    {Language::Spanish, 1, Agreement::Feminine, "una"},
    {Language::Spanish, 21, Agreement::Masculine, "veintiún"},
    {Language::Spanish, 21, Agreement::Feminine, "veintiuna"},
    {Language::Spanish, 31, Agreement::Masculine, "treinta y un"},
    {Language::Spanish, 31, Agreement::Feminine, "treinta y una"},
    {Language::Spanish, 201, Agreement::Feminine, "doscientas una"},
    {Language::Spanish, 500, Agreement::Feminine, "quinientas"},
    {Language::Spanish, 11, Agreement::Masculine, "once"},
    {Language::Spanish, -1, Agreement::Feminine, "menos una"},
    {Language::English, 1, Agreement::Feminine, "one"},
};

// Passes the agreement as the third argument, which the other tests here leave out. English has a
// row too, to show that its words ignore the gender.
TEST(NumberWords, AgreeWithTheNounTheyCount) {
    for (const AgreementCase& c : kAgreements)
        EXPECT_EQ(NumberWords(c.language, c.n, c.agreement), c.words)
            << "language " << static_cast<int>(c.language) << ", " << c.n;
}

// The border lies between 999'999, which kCases expects in words, and 1'000'000, which must come
// back as plain digits: no grouping marks, and a "-" in place of the minus word, alike in each
// language.
TEST(NumberWords, BeyondWordsStayInDigits) {
    // The smallest value has no positive counterpart in 64 bits, as its size is one more than
    // kMax. Code that negates it before checking the range would overflow, so this row guards the
    // order of those steps.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Loops over the list of languages, so one added there is tested without a change here.
    for (Language l : language::kAllLanguages) {
        EXPECT_EQ(NumberWords(l, 1'000'000), "1000000");
        // The limit applies to the size of the number, so it is the same below zero.
        EXPECT_EQ(NumberWords(l, -1'000'000), "-1000000");
        EXPECT_EQ(NumberWords(l, kMin), std::to_string(kMin));
        EXPECT_EQ(NumberWords(l, kMax), std::to_string(kMax));
        // The last number inside the limit must still be all words; finding no digit in it shows
        // that the limit itself is included.
        EXPECT_EQ(NumberWords(l, language::kLargestNumberInWords).find_first_of("0123456789"),
                  std::string::npos);
    }
}

// Every answer a card can have, from -999 to 999, gets words of its own in every language: none left
// in digits, empty, or said the same as another number, and a negative one is its minus word and then
// the words of its size.
TEST(NumberWords, EveryAnswerHasWordsOfItsOwn) {
    for (Language l : language::kAllLanguages) {
        // Made anew for each language, since two languages may share a word; within one language
        // the 1999 numbers must give 1999 different texts.
        std::set<std::string> seen;
        for (std::int64_t n = -999; n <= 999; ++n) {
            const std::string w = NumberWords(l, n);
            EXPECT_FALSE(w.empty()) << n;
            // A digit here would mean that a number had fallen back to the form used beyond the
            // limit.
            EXPECT_EQ(w.find_first_of("0123456789"), std::string::npos) << n << ": " << w;
            // The insert reports false when the text is already there, so the second of two
            // numbers that read alike is the one named in the message.
            EXPECT_TRUE(seen.insert(w).second) << "language " << static_cast<int>(l) << ": " << n
                                               << " reads as " << w << ", like another number";
            // Zero is left out, as it has no minus form.
            if (n < 0) {
                // Negating is fine in this range, where the largest size is 999.
                const std::string magnitude = NumberWords(l, -n);
                // The space matters: without it, a joined word such as "hunderteins" would pass as
                // ending in "eins". For example, -7 in French is "moins sept", which ends in "
                // sept".
                EXPECT_TRUE(w.size() > magnitude.size() && w.ends_with(" " + magnitude))
                    << n << " reads as " << w << ": a minus word, then " << magnitude;
            }
        }
    }
}

}  // namespace
