/*
 * Copies, sorts and serializes lists of shared cards. Only pointers are copied, so a card held by
 * two lists keeps one set of counters. Append drops null entries, whereas Sort and ToJson accept
 * them.
 */
#include "card_model/CardListOps.hpp"

#include <algorithm>

namespace card_list {

void Append(FlashCardList& target, const FlashCardList& source) {
    // Inserting a vector's own range into itself is undefined, so a self-append goes through a copy.
    const FlashCardList copy = &target == &source ? source : FlashCardList{};
    const FlashCardList& from = &target == &source ? copy : source;
    // Nulls in the source are counted too, so this is an upper bound.
    target.reserve(target.size() + from.size());
    for (const auto& card : from) {
        if (card) target.push_back(card);
    }
}

void Sort(FlashCardList& list) {
    std::sort(list.begin(), list.end(),
              [](const std::shared_ptr<FlashCard>& a, const std::shared_ptr<FlashCard>& b) {
                  // Two nulls compare as equal, which keeps the strict ordering std::sort
                  // requires.
                  if (!a || !b) return !a && b;
                  return a->CompareTo(b.get()) < 0;
              });
}

host::Json ToJson(const FlashCardList& list) {
    host::Json array = host::Json::array();
    for (const auto& card : list) {
        array.push_back(card ? card->ToJson() : host::Json(nullptr));
    }
    return array;
}

std::string DeckJsonString(const FlashCardList& list, bool prettyPrint) {
    host::Json json = host::Json::object();
    // An empty list gives an empty array here, not null.
    json["_deck"] = ToJson(list);
    return prettyPrint ? json.dump(2) : json.dump();
}

}  // namespace card_list
