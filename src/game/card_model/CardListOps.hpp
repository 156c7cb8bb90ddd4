#pragma once
// The list work that the playing deck and the results record share, kept in one place so both behave
// identically. Internal to the card model.
#include "card_model/FlashCard.hpp"
#include "host/JsonWriter.hpp"

namespace card_list {

/// Appends a null-free copy of source's pointers; source may be target itself (its cards then repeat).
void Append(FlashCardList& target, const FlashCardList& source);
/// Ascending by FlashCard::CompareTo; null entries first, as "nothing" sorts before every card.
void Sort(FlashCardList& list);
/// Writes the JSON array of the card objects in list order; a null entry is written as JSON null.
void WriteJson(host::JsonWriter& out, const FlashCardList& list);
/// {"_deck": [...]}, compact or indented by two spaces.
std::string DeckJsonString(const FlashCardList& list, bool prettyPrint);

}  // namespace card_list
