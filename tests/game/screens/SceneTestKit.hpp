#pragma once
// The fixture of the tests that play the game's own scenes on the headless driver: the scenes
// registered once, the log kept off the console, and what the game shares between scenes (the
// chosen game, the language, reading aloud, the sound, the voice) back at its defaults after each
// test; with a press of a widget by name, an answer typed, and a look at the deck, its card's picture
// and a widget.
#include <gtest/gtest.h>

#include <string>

#include "card_model/GameInfo.hpp"
#include "game_screen/FactPicture.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "game_sound/GameSound.hpp"
#include "host/Log.hpp"
#include "host/Speech.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "language/ReadAloud.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/GameScenes.hpp"

namespace scene_test {

class GameScenesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterGameScenes(); }
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        GameInfo::Reset();
    }
    void TearDown() override {
        host::Speech::SetBackend(nullptr);
        language::SetCurrentLanguage(language::Language::English);
        language::SetReadAloud(false);
        GameSound::SetSoundOn(true);
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }

    /// Presses the widget named `name` as a pointer would; fails the test when it cannot be pressed.
    void Click(const std::string& name) {
        std::string why;
        ASSERT_TRUE(driver.Click(name, &why)) << name << ": " << why;
    }
    /// The deck of the game on show, or null.
    FlashCardDeckBehavior* Deck() {
        host::SceneObject* o = driver.Engine().Find("Deck");
        return o ? o->GetComponent<FlashCardDeckBehavior>() : nullptr;
    }
    /// Types `answer` on the keyboard, a minus first for a negative one, and submits it.
    void TypeAnswer(int answer) {
        if (answer < 0) driver.PressKey(host::Key::Minus);
        for (char c : std::to_string(answer < 0 ? -static_cast<long long>(answer) : answer))
            driver.PressKey(static_cast<host::Key>(static_cast<int>(host::Key::Alpha0) + (c - '0')));
        driver.PressKey(host::Key::Return);
    }
    /// The picture on the card waiting for its answer, or null.
    FactPicture* CardPicture() {
        FlashCardDeckBehavior* deck = Deck();
        FlashCardGraphics* view = deck ? deck->CurrentFlashCardGraphic() : nullptr;
        return view ? view->Object().GetComponentInChildren<FactPicture>() : nullptr;
    }
    /// The widget of the object at `path`, or null.
    host::Widget* FindWidget(const std::string& path) {
        host::SceneObject* o = driver.Engine().Find(path);
        return o ? o->GetComponent<host::Widget>() : nullptr;
    }

    platform::HeadlessDriver driver;
};

/// A device with a voice for every language (saying nothing), or for none.
class Voices : public host::SpeechBackend {
  public:
    explicit Voices(bool any = true) : any_(any) {}
    bool HasVoice(const std::string&) override { return any_; }
    host::SpeechResult Speak(const std::string&, const std::string&) override {
        return any_ ? host::SpeechResult::Speaking : host::SpeechResult::NoVoice;
    }
    void Stop() override {}
    bool IsSpeaking() override { return false; }

  private:
    bool any_;
};

}  // namespace scene_test
