/*
 * Writes a group of decks, with its number range and operator, as one compact JSON object,
 * streaming each deck's cards straight into the same writer.
 */
#include "card_model/FullFlashCardDeck.hpp"

#include "card_model/CardListOps.hpp"
#include "host/JsonWriter.hpp"

FullFlashCardDeck::FullFlashCardDeck(int32_t low, int32_t high, FlashCard::OperatorType op)
    : lowNumber(low), highNumber(high), _operator(op) {}

std::string FullFlashCardDeck::ToJsonString() const {
    host::JsonWriter out;
    out.BeginObject()
        .Member("lowNumber", lowNumber)
        .Member("highNumber", highNumber)
        .Member("_operator", static_cast<int32_t>(_operator))
        .Key("fullDeck")
        .BeginArray();
    for (const auto& deck : fullDeck) {
        // Writing null keeps each deck's position in the array equal to its index in fullDeck.
        if (!deck) {
            out.Null();
            continue;
        }
        out.BeginObject().Key("_deck");
        card_list::WriteJson(out, *deck->GetDeck());
        out.EndObject();
    }
    out.EndArray().EndObject();
    return out.Text();
}
