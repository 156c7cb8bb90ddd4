// The typed layer over Messenger: each test uses event names of its own, since the event table lives
// for the whole process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "event_bus/GameEvents.hpp"
#include "event_bus/Messenger.hpp"
#include "event_bus/TypedEvent.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using BroadcastException = MessengerInternal::BroadcastException;
using Mode = MessengerMode;

namespace {

// Checks the typed events against the string-keyed bus beneath them. An event object fixes name,
// mode and argument types, and Subscribe() returns a Subscription that stands for the
// registration: leaving its scope, Reset() or assigning another one over it removes the handler.
// Static assertions cover which signatures compile, and the tests compare the shared calls vector
// to see who heard what. The tests of the game's events use shared names, so they have to leave no
// registration behind.
std::vector<std::string> calls;

struct Listener {
    std::string id;
    void OnInt(std::int32_t v) { calls.push_back(id + ":" + std::to_string(v)); }
    void OnWide(std::int64_t v) { calls.push_back(id + " wide:" + std::to_string(v)); }
    // Writes the bool as a sign, so 3 with false is recorded as "l:3-" for the id "l".
    void OnPair(std::int32_t v, bool b) { calls.push_back(id + ":" + std::to_string(v) + (b ? "+" : "-")); }
    void OnNone() { calls.push_back(id); }
};
struct Derived : Listener {};

void FreeInt(std::int32_t v) {
    calls.push_back("free:" + std::to_string(v));
}

// A handler whose parameters are not exactly the event's does not compile.
template <class Event, class M>
concept Subscribable = requires(const Event& e, Listener* l, M m) {
    e.Subscribe(l, m);
};
using IntEvent = TypedEvent<Mode::DONT_REQUIRE_LISTENER, std::int32_t>;
// The accepted case gives the refusals below their meaning: a concept that is never satisfied
// would pass all of those.
static_assert(Subscribable<IntEvent, decltype(&Listener::OnInt)>);
static_assert(!Subscribable<IntEvent, decltype(&Listener::OnWide)>, "a wider parameter is another type");
static_assert(!Subscribable<IntEvent, decltype(&Listener::OnPair)>);
static_assert(!Subscribable<IntEvent, decltype(&Listener::OnNone)>);
template <class Event, class F>
concept TakesLambda = requires(const Event& e, F f) {
    e.Subscribe(f);
};
static_assert(TakesLambda<IntEvent, decltype([](std::int32_t) {})>);
// A lambda taking a double could be called with an int32_t through conversion. Its refusal shows
// that the parameter types must match exactly, not merely be callable.
static_assert(!TakesLambda<IntEvent, decltype([](double) {})>);

class TypedEventTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(TypedEventTest, HandlersHearInSubscriptionOrderUntilTheirSubscriptionGoes) {
    static constexpr TypedEvent<Mode::DONT_REQUIRE_LISTENER, std::int32_t> kEvent{"TypedEventTest.Order"};
    Listener a{"a"}, b{"b"};
    Derived d;
    d.id = "d";
    Subscription first = kEvent.Subscribe(&a, &Listener::OnInt);
    {
        // The lambda is a temporary and no variable keeps it, yet it must still be callable when
        // the event is broadcast later.
        Subscription lambda =
            kEvent.Subscribe([](std::int32_t v) { calls.push_back("lambda:" + std::to_string(v)); });
        Subscription free = kEvent.Subscribe(&FreeInt);
        Subscription derived = kEvent.Subscribe(&d, &Listener::OnInt);
        kEvent.Broadcast(1);
        EXPECT_THAT(calls, ElementsAre("a:1", "lambda:1", "free:1", "d:1"));
    }
    calls.clear();
    Subscription last = kEvent.Subscribe(&b, &Listener::OnInt);
    kEvent.Broadcast(2);
    EXPECT_THAT(calls, ElementsAre("a:2", "b:2")) << "the three in the block are gone";

    // A move hands the registration over: the moved-from object removes nothing.
    Subscription moved = std::move(first);
    EXPECT_FALSE(first.Active());
    // Must have no effect, since the registration now belongs to moved; the next broadcast still
    // reaches a.
    first.Reset();
    calls.clear();
    kEvent.Broadcast(3);
    EXPECT_THAT(calls, ElementsAre("a:3", "b:3"));
    // Ends a's registration, which moved held until now, and takes over b's, so only b hears the
    // 4.
    moved = std::move(last);  // assigning over a subscription ends it
    calls.clear();
    kEvent.Broadcast(4);
    EXPECT_THAT(calls, ElementsAre("b:4"));
    moved.Reset();
    EXPECT_FALSE(MessengerInternal::eventTable.Contains(kEvent)) << "the last one leaves no entry";
}

TEST_F(TypedEventTest, AHandlerMayEndItsOwnSubscriptionWhileTheBroadcastGoesOn) {
    static constexpr TypedEvent<Mode::REQUIRE_LISTENER> kEvent{"TypedEventTest.SelfReset"};
    // Declared before subscribing so that the lambda can refer to it. The broadcasts come after
    // the assignment, so it is active by the time the handler resets it.
    Subscription self;
    Listener later{"later"};
    self = kEvent.Subscribe([&self] {
        calls.push_back("self");
        self.Reset();
    });
    Subscription other = kEvent.Subscribe(&later, &Listener::OnNone);
    kEvent.Broadcast();
    kEvent.Broadcast();
    // The first broadcast records both, as the reset does not cut it short. The second finds only
    // later, which also satisfies the mode that requires a listener.
    EXPECT_THAT(calls, ElementsAre("self", "later", "later"));
}

// The pad's events keep the names, argument types and modes of the plain bus: a listener added
// through Messenger hears the typed broadcast and the other way round, and with nobody listening
// only UpdateValue fails, with the same text.
TEST_F(TypedEventTest, PadEventsAreThePlainBusEventsWithTheirModes) {
    Listener plain{"plain"}, typed{"typed"};
    {
        // The plain listener is added first and the typed one second. Both land in one entry, so
        // either kind of broadcast calls them in that order.
        Messenger<std::int32_t>::AddListener("UpdateValue", {&plain, &Listener::OnInt});
        Subscription s = GameEvents::UpdateValue.Subscribe(&typed, &Listener::OnInt);
        GameEvents::UpdateValue.Broadcast(5);
        Messenger<std::int32_t>::Broadcast("UpdateValue", 6);
        // A plain registration has no owner and must be removed by hand, while s ends by itself at
        // the closing brace.
        Messenger<std::int32_t>::RemoveListener("UpdateValue", {&plain, &Listener::OnInt});
    }
    {
        Messenger<std::int32_t>::AddListener("SubmitValue", {&plain, &Listener::OnInt});
        Subscription s = GameEvents::SubmitValue.Subscribe(&typed, &Listener::OnInt);
        GameEvents::SubmitValue.Broadcast(7);
        Messenger<std::int32_t>::RemoveListener("SubmitValue", {&plain, &Listener::OnInt});
    }
    {
        Messenger<>::AddListener("ClearValue", {&plain, &Listener::OnNone});
        Subscription s = GameEvents::ClearValue.Subscribe(&typed, &Listener::OnNone);
        GameEvents::ClearValue.Broadcast();
        Messenger<>::RemoveListener("ClearValue", {&plain, &Listener::OnNone});
    }
    EXPECT_THAT(calls, ElementsAre("plain:5", "typed:5", "plain:6", "typed:6", "plain:7", "typed:7", "plain",
                                   "typed"));

    calls.clear();
    try {
        // Both registrations are gone by now, so this fails only if the block above left no entry
        // behind.
        GameEvents::UpdateValue.Broadcast(5);
        ADD_FAILURE() << "UpdateValue requires a listener";
    } catch (const BroadcastException& e) {
        EXPECT_STREQ(e.what(), "Broadcasting message UpdateValue but no listener found.");
    }
    // These two events are unheard as well but must return quietly; an exception would escape and
    // fail the test.
    GameEvents::SubmitValue.Broadcast(5);
    GameEvents::ClearValue.Broadcast();
    for (std::string_view name : {"UpdateValue", "SubmitValue", "ClearValue"})
        EXPECT_FALSE(MessengerInternal::eventTable.Contains(name)) << name;
    EXPECT_THAT(calls, IsEmpty());
}

// The game's own events do not need a listener, and a plain-bus listener of another type is caught
// as the plain bus catches it.
TEST_F(TypedEventTest, GameEventsNeedNoListenerAndKeepThePlainBusTypeCheck) {
    // Nobody is subscribed to these five events, so the calls pass by not throwing and leave
    // nothing in calls.
    GameEvents::GameStarted.Broadcast(0, GameEvents::Choice{});
    GameEvents::CardShown.Broadcast(1, 0, 2);
    GameEvents::CardAnswered.Broadcast(3, true);
    GameEvents::CardCompleted.Broadcast();
    GameEvents::GameEnded.Broadcast();
    Listener l{"l"};
    Subscription s = GameEvents::CardAnswered.Subscribe(&l, &Listener::OnPair);
    GameEvents::CardAnswered.Broadcast(3, false);
    EXPECT_THAT(calls, ElementsAre("l:3-"));
    // The entry holds the handler for an int and a bool. A broadcast with the int alone finds the
    // entry but not its type, hence std::bad_cast.
    EXPECT_THROW(Messenger<std::int32_t>::Broadcast(GameEvents::CardAnswered, 3), std::bad_cast);
}

}  // namespace
