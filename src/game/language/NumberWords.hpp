#pragma once
// Whole numbers written out in words, as a voice should say them: "seventy-one", "soixante et onze",
// "einundsiebzig", "setenta y uno". Each language has its own rule (French counts in twenties from 60
// on, German says the units before the tens, Spanish shortens "uno" before a noun); each language's
// row in LanguageTable.hpp names its rule in NumberWords.cpp.
#include <cstdint>
#include <string>

#include "language/Language.hpp"

namespace language {

/// How a number agrees with the noun it counts. Only French, German and Spanish change: "un"/"une",
/// "eins"/"ein"/"eine", "uno"/"un"/"una" (and "doscientos"/"doscientas").
enum class Agreement {
    None,       ///< counted or read alone: "veintiuno", "eins"
    Masculine,  ///< before a masculine (German: or neuter) noun: "veintiún segundos", "ein"
    Feminine,   ///< before a feminine noun: "vingt et une cartes", "una tarjeta", "eine Karte"
};

/// Numbers whose size is at most this are written in words; larger ones stay in digits (a voice
/// reads those itself).
inline constexpr std::int64_t kLargestNumberInWords = 999'999;

/// `n` in words in `language`; a negative number gets the language's word for minus first
/// ("negative seven", "moins sept", "minus sieben", "menos siete").
std::string NumberWords(Language language, std::int64_t n, Agreement agreement = Agreement::None);

}  // namespace language
