/*
 * Writes whole numbers in words, with one namespace of rules per language. NumberWords takes the
 * magnitude, picks the language's row in kNumberRules, builds the words, adjusts them to the noun
 * and puts the minus word in front. Within a language, Words splits off the thousands and hands
 * both parts to Below1000, which hands its remainder to Below100. These helpers index their tables
 * without checks and rely on NumberWords to keep the magnitude at or below 999,999.
 */
#include "language/NumberWords.hpp"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace language {
namespace {

using std::string;
using std::uint64_t;

bool EndsWith(const string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
/// True when `s` ends with the word `word` (the whole string, or after a space or hyphen).
bool EndsWithWord(const string& s, std::string_view word) {
    if (!EndsWith(s, word)) return false;
    if (s.size() == word.size()) return true;
    const char before = s[s.size() - word.size() - 1];
    return before == ' ' || before == '-';
}

// ---- English: "one hundred and twenty-one", "two thousand and five" ----

namespace en {
constexpr std::string_view kSmall[20] = {"zero",    "one",     "two",       "three",    "four",
                                         "five",    "six",     "seven",     "eight",    "nine",
                                         "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                         "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::string_view kTens[10] = {"",      "",      "twenty",  "thirty", "forty",
                                        "fifty", "sixty", "seventy", "eighty", "ninety"};

string Below100(uint64_t n) {
    if (n < 20) return string(kSmall[n]);
    string s(kTens[n / 10]);
    if (n % 10) s += "-" + string(kSmall[n % 10]);
    return s;
}
string Below1000(uint64_t n) {
    if (n < 100) return Below100(n);
    string s = string(kSmall[n / 100]) + " hundred";
    if (n % 100) s += " and " + Below100(n % 100);
    return s;
}
string Words(uint64_t n) {
    if (n < 1000) return Below1000(n);
    string s = Below1000(n / 1000) + " thousand";
    const uint64_t rest = n % 1000;
    // "and" joins the thousands only to a rest below 100: 2005 gives "two thousand and five", but
    // 2105 gives "two thousand one hundred and five", where Below1000 has already placed the
    // "and".
    if (rest) s += (rest < 100 ? " and " : " ") + Below1000(rest);
    return s;
}
void Agree(string&, Agreement) {}  // English numbers do not change with their noun
constexpr std::string_view kMinus = "negative ";
}  // namespace en

// ---- French: "soixante et onze", "quatre-vingts", "deux cent quatre-vingt mille" ----

namespace fr {
constexpr std::string_view kSmall[17] = {"zéro",  "un",     "deux",     "trois",  "quatre", "cinq",
                                         "six",   "sept",   "huit",     "neuf",   "dix",    "onze",
                                         "douze", "treize", "quatorze", "quinze", "seize"};
constexpr std::string_view kTens[7] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante"};

string Below100(uint64_t n) {
    if (n < 17) return string(kSmall[n]);
    if (n < 20) return "dix-" + string(kSmall[n - 10]);
    if (n < 70) {
        string s(kTens[n / 10]);
        const uint64_t u = n % 10;
        if (u == 1)
            s += " et un";
        else if (u)
            s += "-" + string(kSmall[u]);
        return s;
    }
    // The seventies count on from sixty, so 77 asks Below100 for 17 and becomes
    // "soixante-dix-sept". 71 is spelled out because it takes "et" instead of the hyphen.
    if (n < 80) return n == 71 ? "soixante et onze" : "soixante-" + Below100(n - 60);
    if (n == 80) return "quatre-vingts";
    return "quatre-vingt-" + Below100(n - 80);  // no "et": quatre-vingt-un, quatre-vingt-onze
}
/// `beforeMille`: "vingts" and "cents" lose their s when "mille" follows.
string Below1000(uint64_t n, bool beforeMille) {
    string s;
    const uint64_t hundreds = n / 100, rest = n % 100;
    if (hundreds) {
        s = hundreds == 1 ? "cent" : string(kSmall[hundreds]) + " cent";
        if (rest)
            s += " " + Below100(rest);
        else if (hundreds > 1 && !beforeMille)
            s += "s";
    } else {
        s = Below100(rest);
    }
    // Below100 does not know what follows, so its plural s is taken off here. Only a number ending
    // in 80 has this tail.
    if (beforeMille && EndsWith(s, "vingts")) s.pop_back();
    return s;
}
string Words(uint64_t n) {
    if (n < 1000) return Below1000(n, false);
    // The thousands are built with beforeMille set and the rest without it, so 80,080 reads
    // "quatre-vingt mille quatre-vingts".
    string s = n / 1000 == 1 ? "mille" : Below1000(n / 1000, true) + " mille";  // "mille" never takes an s
    if (n % 1000) s += " " + Below1000(n % 1000, false);
    return s;
}
void Agree(string& s, Agreement a) {
    // Only a final "un" has a feminine: 21 becomes "vingt et une", while 71 ends in "onze" and
    // stays as it is.
    if (a == Agreement::Feminine && EndsWithWord(s, "un")) s += "e";
}
constexpr std::string_view kMinus = "moins ";
}  // namespace fr

// ---- German: "einundzwanzig", "hunderteins", "zweitausenddreihundert" ----

namespace de {
constexpr std::string_view kSmall[20] = {"null",     "eins",     "zwei",     "drei",     "vier",
                                         "fünf",     "sechs",    "sieben",   "acht",     "neun",
                                         "zehn",     "elf",      "zwölf",    "dreizehn", "vierzehn",
                                         "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
constexpr std::string_view kTens[10] = {"",        "",        "zwanzig", "dreißig", "vierzig",
                                        "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

string Below100(uint64_t n) {
    if (n < 20) return string(kSmall[n]);
    const uint64_t u = n % 10;
    if (!u) return string(kTens[n / 10]);
    // Units come before the tens, and "eins" loses its s inside the word: 21 is "einundzwanzig",
    // 35 "fünfunddreißig".
    return (u == 1 ? string("ein") : string(kSmall[u])) + "und" + string(kTens[n / 10]);
}
string Below1000(uint64_t n) {
    if (n < 100) return Below100(n);
    string s = n / 100 == 1 ? string("hundert") : string(kSmall[n / 100]) + "hundert";
    if (n % 100) s += Below100(n % 100);
    return s;
}
string Words(uint64_t n) {
    if (n < 1000) return Below1000(n);
    string thousands = Below1000(n / 1000);
    // The whole-string test has to come before the suffix test, which "eins" would also pass,
    // turning 1000 into "eintausend". 21,000 needs neither, since "einundzwanzig" does not end in
    // "eins".
    if (thousands == "eins")
        thousands.clear();  // "tausend", as it is said
    else if (EndsWith(thousands, "eins"))
        thousands.pop_back();  // "hunderteintausend"
    string s = thousands + "tausend";
    if (n % 1000) s += Below1000(n % 1000);
    return s;
}
void Agree(string& s, Agreement a) {
    // Only a number that ends in "eins" changes, such as 101: "hunderteins" becomes "hundertein"
    // or "hunderteine". 21 has its "ein" in front and is left alone.
    if (a == Agreement::None || !EndsWith(s, "eins")) return;
    s.pop_back();  // "ein"
    if (a == Agreement::Feminine) s += "e";
}
constexpr std::string_view kMinus = "minus ";
}  // namespace de

// ---- Spanish: "dieciséis", "veintiuno", "setenta y uno", "ciento uno", "veintiún mil" ----

namespace es {
constexpr std::string_view kSmall[30] = {
    "cero",         "uno",         "dos",        "tres",        "cuatro",     "cinco",
    "seis",         "siete",       "ocho",       "nueve",       "diez",       "once",
    "doce",         "trece",       "catorce",    "quince",      "dieciséis",  "diecisiete",
    "dieciocho",    "diecinueve",  "veinte",     "veintiuno",   "veintidós",  "veintitrés",
    "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
constexpr std::string_view kTens[10] = {"",          "",        "",        "treinta", "cuarenta",
                                        "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
constexpr std::string_view kHundreds[10] = {
    "",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
    "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

string Below100(uint64_t n) {
    if (n < 30) return string(kSmall[n]);
    string s(kTens[n / 10]);
    if (n % 10) s += " y " + string(kSmall[n % 10]);
    return s;
}
string Below1000(uint64_t n) {
    if (n < 100) return Below100(n);
    // Exactly 100 is "cien", also before "mil"; with a remainder the table's "ciento" is used, as
    // in "ciento uno" for 101.
    if (n == 100) return "cien";
    string s(kHundreds[n / 100]);
    if (n % 100) s += " " + Below100(n % 100);
    return s;
}
/// "uno" shortened before a noun (or "mil"): "un", "veintiún", "treinta y un".
void Shorten(string& s) {
    // "veintiuno" is tested first because it needs an accent once shortened; dropping its last
    // letter would give "veintiun". The word test below covers "uno", "ciento uno" and "treinta y
    // uno".
    if (EndsWith(s, "veintiuno"))
        s.replace(s.size() - 3, 3, "ún");
    else if (EndsWithWord(s, "uno"))
        s.pop_back();
}
string Words(uint64_t n) {
    if (n < 1000) return Below1000(n);
    string s;
    if (n / 1000 == 1) {
        s = "mil";
    } else {
        s = Below1000(n / 1000);
        // "mil" acts as the noun here, so the thousands are shortened whatever agreement the
        // caller asks for: 31,000 is "treinta y un mil".
        Shorten(s);
        s += " mil";
    }
    if (n % 1000) s += " " + Below1000(n % 1000);
    return s;
}
void Agree(string& s, Agreement a) {
    if (a == Agreement::Masculine) {
        Shorten(s);
    } else if (a == Agreement::Feminine) {
        if (EndsWith(s, "uno") && (EndsWithWord(s, "uno") || EndsWith(s, "veintiuno"))) s.back() = 'a';
        // The search runs over the whole string, so hundreds before and after "mil" both change:
        // 200,200 becomes "doscientas mil doscientas". "ciento" lacks the final s and does not
        // match.
        for (std::size_t at = s.find("ientos"); at != string::npos; at = s.find("ientos", at))
            s.replace(at, 6, "ientas");  // doscientas, quinientas
    }
}
constexpr std::string_view kMinus = "menos ";
}  // namespace es

// Each row of LanguageTable.hpp names the namespace above that writes its numbers.
struct NumberRules {
    string (*words)(uint64_t);
    void (*agree)(string&, Agreement);
    std::string_view minus;
};
#define FC_NUMBER_RULES(name, code, nativeName, speechTag, numberWords, plural) \
    NumberRules{numberWords::Words, numberWords::Agree, numberWords::kMinus},
// Built from the same FC_LANGUAGES rows as kAllLanguages, so an index into one is valid in the
// other; RulesOf depends on that.
constexpr NumberRules kNumberRules[] = {FC_LANGUAGES(FC_NUMBER_RULES)};
#undef FC_NUMBER_RULES

const NumberRules& RulesOf(Language language) {
    for (std::size_t i = 0; i < std::size(kAllLanguages); ++i)
        if (kAllLanguages[i] == language) return kNumberRules[i];
    return kNumberRules[0];  // an out-of-range value cast into the enum reads as English
}

}  // namespace

std::string NumberWords(Language language, std::int64_t n, Agreement agreement) {
    // The magnitude as unsigned, so the most negative value has one too.
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    // Larger numbers return before the rules run, with the sign kept by to_string from the
    // original n. The limit also keeps n / 1000 at 999 or less, so the hundreds digit stays within
    // the tables.
    if (magnitude > static_cast<uint64_t>(kLargestNumberInWords)) return std::to_string(n);
    const NumberRules& rules = RulesOf(language);
    string words = rules.words(magnitude);
    // Agreement works on the end of the bare number, so -21 in French for a feminine noun becomes
    // "vingt et une" and then "moins vingt et une".
    rules.agree(words, agreement);
    return n < 0 ? string(rules.minus) + words : words;
}

}  // namespace language
