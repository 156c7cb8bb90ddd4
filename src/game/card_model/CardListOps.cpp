/*
 * Copies, sorts and serializes lists of shared cards, streaming the JSON into a writer instead of
 * building a tree. DeckJsonString opens the object and its key, and WriteJson supplies the value.
 */
#include "card_model/CardListOps.hpp"

#include <algorithm>

namespace card_list {

void Append(FlashCardList& target, const FlashCardList& source) {
    // Inserting a vector's own range into itself is undefined, so a self-append goes through a copy.
    const FlashCardList copy = &target == &source ? source : FlashCardList{};
    const FlashCardList& from = &target == &source ? copy : source;
    // An upper bound, since nulls are counted here but skipped below.
    target.reserve(target.size() + from.size());
    for (const auto& card : from) {
        if (card) target.push_back(card);
    }
}

void Sort(FlashCardList& list) {
    std::sort(list.begin(), list.end(),
              [](const std::shared_ptr<FlashCard>& a, const std::shared_ptr<FlashCard>& b) {
                  // False for two nulls, as std::sort needs: no entry may sort before itself.
                  if (!a || !b) return !a && b;
                  return a->CompareTo(b.get()) < 0;
              });
}

void WriteJson(host::JsonWriter& out, const FlashCardList& list) {
    out.BeginArray();
    for (const auto& card : list) {
        if (card)
            card->WriteJson(out);
        else
            out.Null();
    }
    out.EndArray();
}

std::string DeckJsonString(const FlashCardList& list, bool prettyPrint) {
    // An indent of -1 selects the compact form.
    host::JsonWriter out(prettyPrint ? 2 : -1);
    out.BeginObject().Key("_deck");
    // Must come straight after Key, as this array is the value of "_deck".
    WriteJson(out, list);
    out.EndObject();
    return out.Text();
}

}  // namespace card_list
