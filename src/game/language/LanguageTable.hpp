#pragma once
// Every language the game is written in, one row each: all the code knows of a language besides its
// texts, which are its file, data/lang/<code>.json. A language is added with a row here and its file
// (docs/LANGUAGES.md, "Adding a language"); the enum, the language button's order, the codes, the
// names, the voices' tags, the number words and the plurals all follow these rows.
//
//   ROW(Name, code, native name, speech tag, number words, plural rule)
//
// - Name: the language::Language enumerator.
// - code: ISO 639-1, lower case; also the name of the language's file.
// - native name: the language's name in itself, as the language button shows it.
// - speech tag: what a voice is asked for when the system prefers no variety of the language.
// - number words: the namespace in NumberWords.cpp that writes the language's numbers: Words(n) for
//   0..999999, Agree(words, agreement) for "un"/"une" and the like, kMinus before a negative one.
// - plural rule: which counts read as singular (language::PluralRule).
//
// The rows' order is the language button's order. English comes first: it is the reference every
// other language falls back to, and what an unknown tag reads as.
//
// clang-format off
#define FC_LANGUAGES(ROW)                                                        \
    ROW(English, "en", "English",  "en", en, OneIsSingular)                      \
    ROW(French,  "fr", "Français", "fr", fr, ZeroAndOneAreSingular)              \
    ROW(German,  "de", "Deutsch",  "de", de, OneIsSingular)                      \
    ROW(Spanish, "es", "Español",  "es", es, OneIsSingular)
// clang-format on
