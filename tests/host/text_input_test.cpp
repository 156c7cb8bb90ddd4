// The host's text entry: what typed text, a platform editor's whole text and Backspace make of it,
// cleaned to plain UTF-8 of at most its length, and nothing at all while no entry is open.
#include <gtest/gtest.h>

#include <string>

#include "host/Engine.hpp"
#include "host/FileOffer.hpp"
#include "host/TextInput.hpp"

namespace {

using host::InputEvent;

TEST(TextInput, CleanTypedTextKeepsPlainTextOnly) {
    struct Case {
        std::string typed;
        std::size_t max;
        std::string kept;
    };
    const Case cases[] = {
        {"Léa", 40, "Léa"},
        {"O'Brien \"Bo\"", 40, "O'Brien \"Bo\""},
        {"Zoë 🦊", 40, "Zoë 🦊"},
        {"a\tb\nc\rd", 40, "a b c d"},  // breaks stand between words
        {"a\x01\x1b\x7f"
         "b\xc2\x85"
         "c",
         40, "abc"},  // C0, DEL and C1 controls go
        {"ab\xff\xfe"
         "c\xc3",
         40, "abc"},                         // bytes that are not UTF-8 go
        {"\xed\xa0\x80x\xc0\xaf", 40, "x"},  // a surrogate and an overlong form go
        {"abcdef", 3, "abc"},
        {"ééééé", 2, "éé"},  // counted in characters, not bytes
        {"🦊🦊🦊", 2, "🦊🦊"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::CleanTypedText(c.typed, c.max), c.kept) << c.typed;
    EXPECT_EQ(host::WithoutLastCharacter("Zoë"), "Zo");
    EXPECT_EQ(host::WithoutLastCharacter("a🦊"), "a");
    EXPECT_EQ(host::WithoutLastCharacter(""), "");
}

TEST(TextInput, AnOpenEntryTakesTypedTextEditorTextAndBackspace) {
    host::Engine engine;
    auto& input = engine.Service<host::TextInput>();
    engine.Frame({InputEvent::Typed("ignored")}, 0.016f);
    EXPECT_FALSE(host::TextInput::Active());
    EXPECT_EQ(host::TextInput::Text(), "");

    host::TextInput::Begin("Ann", {{240, 700}, {400, 60}}, 6, "Name");
    const auto opened = input.Generation();
    EXPECT_TRUE(host::TextInput::Active());
    EXPECT_EQ(input.Entry().label, "Name");
    engine.Frame({InputEvent::Typed("a"), InputEvent::Typed("-Marie")}, 0.016f);
    EXPECT_EQ(host::TextInput::Text(), "Anna-M") << "cut at six characters";
    EXPECT_GT(input.Generation(), opened);
    engine.Frame({InputEvent::KeyDown(host::Key::Backspace), InputEvent::KeyUp(host::Key::Backspace)},
                 0.016f);
    EXPECT_EQ(host::TextInput::Text(), "Anna-");
    engine.Frame({InputEvent::TextSet("Zoë\x01 🦊")}, 0.016f);
    EXPECT_EQ(host::TextInput::Text(), "Zoë 🦊");
    const auto beforeSame = input.Generation();
    engine.Frame({InputEvent::TextSet("Zoë 🦊")}, 0.016f);
    EXPECT_EQ(input.Generation(), beforeSame) << "the same text is no change";

    host::TextInput::End();
    EXPECT_FALSE(host::TextInput::Active());
    engine.Frame({InputEvent::Typed("x"), InputEvent::KeyDown(host::Key::Backspace)}, 0.016f);
    EXPECT_EQ(host::TextInput::Text(), "Zoë 🦊") << "a closed entry keeps its text and takes nothing";
}

TEST(FileOffer, OnlyAPlatformThatHandsFilesOverTakesAnOffer) {
    host::Engine engine;
    EXPECT_FALSE(host::FileOffer::Available());
    EXPECT_FALSE(host::FileOffer::Offer({"a.csv", "text/csv", "x"}));
    auto& offers = engine.Service<host::FileOffer>();
    EXPECT_FALSE(host::FileOffer::Offer({"a.csv", "text/csv", "x"}));
    EXPECT_FALSE(offers.Take());
    offers.SetAvailable(true);
    EXPECT_TRUE(host::FileOffer::Offer({"a.csv", "text/csv", "first"}));
    EXPECT_TRUE(host::FileOffer::Offer({"b.csv", "text/csv", "second"}));
    const auto taken = offers.Take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->name, "b.csv");
    EXPECT_EQ(taken->contents, "second");
    EXPECT_FALSE(offers.Take());
}

}  // namespace
