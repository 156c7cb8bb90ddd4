// Labels made from keys show the current language and follow it when it changes, in the next frame.
#include <gtest/gtest.h>

#include "host/Engine.hpp"
#include "host/Widgets.hpp"
#include "language/LocalizedLabel.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace {

using language::Language;

class LocalizedLabelTest : public ::testing::Test {
  protected:
    void TearDown() override { language::SetCurrentLanguage(Language::English); }
    platform::HeadlessDriver driver;
    host::Label& NewLabel(const std::string& name) {
        return driver.Engine().PersistentScene().CreateObject(name).AddComponent<host::Label>();
    }
};

TEST_F(LocalizedLabelTest, FollowsTheCurrentLanguage) {
    host::Label& play = NewLabel("Play");
    host::Label& hint = NewLabel("Hint");
    host::Label& count = NewLabel("Count");
    language::Localize(play, "title.play");
    language::Localize(hint, "card.hint", {{"answer", std::int64_t{56}}});
    count.Object().AddComponent<language::LocalizedLabel>().Set(count, "say.summary.cards", {}, 3);
    EXPECT_EQ(play.text, "Play") << "shown at once, before any frame";
    EXPECT_EQ(hint.text, "The answer is 56");
    EXPECT_EQ(count.text, "3 cards");

    language::SetCurrentLanguage(Language::Spanish);
    driver.Frame();
    EXPECT_EQ(play.text, "Jugar");
    EXPECT_EQ(hint.text, "La respuesta es 56");
    EXPECT_EQ(count.text, "3 tarjetas");

    // Localizing again changes the key of the same component.
    language::LocalizedLabel& again = language::Localize(play, "title.quick_play");
    EXPECT_EQ(&again, play.Object().GetComponent<language::LocalizedLabel>());
    EXPECT_EQ(play.text, "Partida rápida");

    // A label that is hidden while the language changes shows the new one when it is shown again.
    play.Object().SetActive(false);
    language::SetCurrentLanguage(Language::German);
    driver.Frame();
    play.Object().SetActive(true);
    EXPECT_EQ(play.text, "Schnelles Spiel");
}

}  // namespace
