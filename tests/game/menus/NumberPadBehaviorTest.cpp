// The number pad through the host's real keyboard input and the real event bus: the key table (both
// keys of a row, same-frame pairs, row order), digit limits, sign and delete, submit and clear, the
// failure with no listener, and the display toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_bus/Messenger.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"
#include "menus/NumberPadBehavior.hpp"

namespace {

using host::Key;

class NumberPadTest : public ::testing::Test {
  public:
    // The listeners are added before the first frame, so that anything the pad broadcast while
    // starting would be recorded. The label begins with a text the pad must replace.
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        auto& o = engine.PersistentScene().CreateObject("Number Pad");
        label = &o.CreateChild("Pad Value").AddComponent<host::Label>();
        label->text = "scene text";
        pad = &o.AddComponent<NumberPadBehavior>();
        pad->SetNumberPadText(*label);
        Listen();
        engine.Frame({}, kDt);
    }
    // The bus is static and its handlers point at this fixture, so they have to be removed before
    // the fixture is destroyed.
    void TearDown() override {
        Unlisten();
        host::Log::SetConsoleEnabled(true);
    }
    void Listen() {
        Messenger<int32_t>::AddListener("UpdateValue",
                                        Messenger<int32_t>::Handler(this, &NumberPadTest::OnUpdate));
        Messenger<int32_t>::AddListener("SubmitValue",
                                        Messenger<int32_t>::Handler(this, &NumberPadTest::OnSubmit));
        listening = true;
    }
    // The flag makes a second call harmless: a test may unlisten in its body, and TearDown then
    // calls this again. Removal works with newly built handlers because they name the same object
    // and method as the added ones.
    void Unlisten() {
        if (!listening) return;
        Messenger<int32_t>::RemoveListener("UpdateValue",
                                           Messenger<int32_t>::Handler(this, &NumberPadTest::OnUpdate));
        Messenger<int32_t>::RemoveListener("SubmitValue",
                                           Messenger<int32_t>::Handler(this, &NumberPadTest::OnSubmit));
        listening = false;
    }
    // Each event is recorded as a letter and its value, such as U12. If the label lags behind the
    // broadcast the entry becomes U12!label, which fails any comparison with the expected list.
    void OnUpdate(int32_t v) {
        // The label already shows what listeners receive.
        events.push_back("U" + std::to_string(v) + (label->text == std::to_string(v) ? "" : "!label"));
    }
    void OnSubmit(int32_t v) { events.push_back("S" + std::to_string(v)); }

    /// One frame in which these keys go down, then one in which they come up again.
    void Press(const std::vector<Key>& keys) {
        // The release needs its own frame: a key that is still down does not type again, so
        // pressing 9 twice would otherwise give a single digit.
        host::InputEvents down, up;
        for (Key k : keys) {
            down.push_back(host::InputEvent::KeyDown(k));
            up.push_back(host::InputEvent::KeyUp(k));
        }
        engine.Frame(down, kDt);
        engine.Frame(up, kDt);
    }

    static constexpr float kDt = 1.0f / 60;
    host::Engine engine;
    host::Label* label = nullptr;
    NumberPadBehavior* pad = nullptr;
    std::vector<std::string> events;
    bool listening = false;
};

// The frame run in SetUp has already replaced the scene's text with 0, and it must do so silently.
TEST_F(NumberPadTest, StartsAtZeroWithoutBroadcasting) {
    EXPECT_EQ(pad->value, 0);
    EXPECT_EQ(label->text, "0");
    EXPECT_TRUE(events.empty());
}

TEST_F(NumberPadTest, KeyTable) {
    struct Case {
        const char* name;
        std::vector<std::vector<Key>> frames;  // keys that go down together, frame by frame
        int32_t value;
        std::vector<std::string> events;
    };
    // The digit limit counts digits without the sign. A refused digit broadcasts nothing, whereas
    // 0 on 0, sign on 0 and delete on 0 announce the unchanged value. On a negative value a digit
    // moves away from zero: -5 and 3 give -(5 x 10 + 3) = -53. Delete drops the last digit and
    // keeps the sign. Submit sends the update first and the submission second, hence U12 before
    // S12.
    const Case cases[] = {
        {"0 then 0 stays 0 but still announces", {{Key::Alpha0}, {Key::Keypad0}}, 0, {"U0", "U0"}},
        {"three digits, a fourth is refused",
         {{Key::Alpha9}, {Key::Keypad9}, {Key::Alpha9}, {Key::Alpha9}},
         999,
         {"U9", "U99", "U999"}},
        {"99 still takes a digit",
         {{Key::Alpha9}, {Key::Alpha9}, {Key::Keypad5}},
         995,
         {"U9", "U99", "U995"}},
        {"100 takes no digit",
         {{Key::Alpha1}, {Key::Alpha0}, {Key::Alpha0}, {Key::Alpha7}},
         100,
         {"U1", "U10", "U100"}},
        {"delete on 7 and on 0", {{Key::Alpha7}, {Key::Delete}, {Key::Backspace}}, 0, {"U7", "U0", "U0"}},
        {"delete on -47 gives -4",
         {{Key::Alpha4}, {Key::Alpha7}, {Key::Minus}, {Key::Backspace}},
         -4,
         {"U4", "U47", "U-47", "U-4"}},
        {"sign on 0 stays 0", {{Key::KeypadMinus}}, 0, {"U0"}},
        {"digits then sign", {{Key::Alpha1}, {Key::Alpha2}, {Key::Minus}}, -12, {"U1", "U12", "U-12"}},
        {"sign twice restores",
         {{Key::Alpha9}, {Key::Alpha9}, {Key::Alpha9}, {Key::Minus}, {Key::KeypadMinus}},
         999,
         {"U9", "U99", "U999", "U-999", "U999"}},
        {"a digit on a negative value extends the shown number",
         {{Key::Alpha5}, {Key::Minus}, {Key::Alpha3}},
         -53,
         {"U5", "U-5", "U-53"}},
        {"both keys of a row in one frame fire it once", {{Key::Alpha4, Key::Keypad4}}, 4, {"U4"}},
        {"rows fire in table order within a frame", {{Key::Alpha2, Key::Keypad1}}, 12, {"U1", "U12"}},
        {"a digit and Return in one frame: digit first", {{Key::Return, Key::Alpha5}}, 5, {"U5", "U5", "S5"}},
        {"keypad Enter submits and keeps the value",
         {{Key::Alpha1}, {Key::Alpha2}, {Key::KeypadEnter}},
         12,
         {"U1", "U12", "U12", "S12"}},
        {"Delete and Backspace together delete once",
         {{Key::Alpha8}, {Key::Alpha3}, {Key::Delete, Key::Backspace}},
         8,
         {"U8", "U83", "U8"}},
        {"keys outside the table do nothing", {{Key::W}, {Key::Escape}, {Key::Space}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One pad serves all the cases, so each starts from a cleared value. The events are
        // emptied afterwards, to keep anything the clearing broadcast out of the expected list.
        pad->OnClear();
        events.clear();
        for (const auto& frame : c.frames) Press(frame);
        EXPECT_EQ(pad->value, c.value);
        EXPECT_EQ(label->text, std::to_string(c.value));
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(NumberPadTest, HeldKeyTypesOnceAndClearValueResets) {
    // The frames are driven by hand because Press would release the key in the very next frame.
    engine.Frame({host::InputEvent::KeyDown(Key::Alpha3)}, kDt);
    engine.Frame({}, kDt);  // still held: no second digit
    engine.Frame({host::InputEvent::KeyUp(Key::Alpha3)}, kDt);
    EXPECT_EQ(pad->value, 3);

    // Submitting leaves the 3 in place; it is the ClearValue message that brings the pad back to
    // 0, and that change is announced as U0.
    pad->NumpadSubmitKeyPress();
    Messenger<>::Broadcast("ClearValue", MessengerMode::DONT_REQUIRE_LISTENER);
    EXPECT_EQ(events, (std::vector<std::string>{"U3", "U3", "S3", "U0"}));
    EXPECT_EQ(pad->value, 0);
    EXPECT_EQ(label->text, "0");
}

TEST_F(NumberPadTest, WithoutAnUpdateListenerTheBusFailsAndNothingIsSubmitted) {
    Unlisten();
    // SubmitValue keeps its listener, so an empty event list proves that the submission was never
    // sent, not merely that nobody heard it. Added directly, this handler is not covered by the
    // listening flag, and the test has to remove it itself at the end.
    Messenger<int32_t>::AddListener("SubmitValue",
                                    Messenger<int32_t>::Handler(this, &NumberPadTest::OnSubmit));

    // The value and label change before the broadcast, which is why both show 6 although the call
    // throws.
    EXPECT_THROW(pad->NumpadNumKeyPress(6), MessengerInternal::BroadcastException);
    EXPECT_EQ(pad->value, 6) << "the new value stays";
    EXPECT_EQ(label->text, "6");
    // Submit broadcasts UpdateValue first, and the exception from that leaves the method before
    // SubmitValue is reached.
    EXPECT_THROW(pad->NumpadSubmitKeyPress(), MessengerInternal::BroadcastException);
    EXPECT_TRUE(events.empty()) << "no SubmitValue after the failed UpdateValue";

    // Through the keyboard the failure is the host's error line, and the pad keeps working.
    host::LogCapture log;
    // The exception does not escape the frame. The digit is still appended to the 6 kept from
    // above, giving 61.
    Press({Key::Alpha1});
    EXPECT_EQ(pad->value, 61);
    EXPECT_FALSE(log.Texts(host::LogLevel::Error).empty());
    Messenger<int32_t>::RemoveListener("SubmitValue",
                                       Messenger<int32_t>::Handler(this, &NumberPadTest::OnSubmit));
}

TEST_F(NumberPadTest, ResizeToggleAsksForTheTwoWindowedSizes) {
    auto& toggle = engine.PersistentScene().CreateObject("Resize Toggle").AddComponent<host::Toggle>();
    toggle.isOn = true;
    // A toggle that is on asks for 240 x 426, one that is off for 480 x 854, both windowed.
    pad->DebugResizeToggle(&toggle);
    auto request = engine.TakeDisplayRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 240);
    EXPECT_EQ(request->height, 426);
    EXPECT_FALSE(request->fullscreen);
    toggle.isOn = false;
    pad->DebugResizeToggle(&toggle);
    request = engine.TakeDisplayRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 480);
    EXPECT_EQ(request->height, 854);
    EXPECT_FALSE(request->fullscreen);
    // A null toggle makes no request. Taking a request also removes it, otherwise the previous one
    // would still be found here.
    pad->DebugResizeToggle(nullptr);
    EXPECT_FALSE(engine.TakeDisplayRequest());
}

}  // namespace
