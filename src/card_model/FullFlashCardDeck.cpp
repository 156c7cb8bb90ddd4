/*
 * Serializes a number range, an operator and a table of decks as compact JSON, leaving the cards
 * of each deck to card_list::ToJson.
 */
#include "card_model/FullFlashCardDeck.hpp"

#include "card_model/CardListOps.hpp"
#include "host/Json.hpp"

FullFlashCardDeck::FullFlashCardDeck(int32_t low, int32_t high, FlashCard::OperatorType op)
    : lowNumber(low), highNumber(high), _operator(op) {}

std::string FullFlashCardDeck::ToJsonString() const {
    host::Json json = host::Json::object();
    json["lowNumber"] = lowNumber;
    json["highNumber"] = highNumber;
    // The number is written, not the text: multiply becomes 2.
    json["_operator"] = static_cast<int32_t>(_operator);
    host::Json decks = host::Json::array();
    for (const auto& deck : fullDeck) {
        if (!deck) {
            // A null deck keeps its place, so later decks stay at their index.
            decks.push_back(nullptr);
            continue;
        }
        host::Json item = host::Json::object();
        item["_deck"] = card_list::ToJson(*deck->GetDeck());
        decks.push_back(std::move(item));
    }
    json["fullDeck"] = std::move(decks);
    return json.dump();
}
