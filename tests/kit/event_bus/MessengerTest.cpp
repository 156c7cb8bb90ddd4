// The event table lives for the whole process and is never cleared, so every test works under event
// names of its own, derived from the test's name (EventName()).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "event_bus/GameEvents.hpp"
#include "event_bus/Messenger.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ListenerException = MessengerInternal::ListenerException;
using BroadcastException = MessengerInternal::BroadcastException;
// Exercises the string-keyed event bus from registration through broadcast to removal, checking
// exact messages, call order and the state of the table afterwards. Listener methods append text
// to the shared calls vector, and a test compares that vector to learn who ran, in which order and
// with what argument. The fixture empties calls before a test but leaves the event table alone, so
// a registration that a test does not remove outlives it. Such a handler still names a receiver
// that died with its test, which is why a name must not be broadcast again by another test.
constexpr MessengerMode kDontRequire = MessengerMode::DONT_REQUIRE_LISTENER;

namespace {

// Kept at namespace scope so that FreeInt, captureless lambdas and the structs local to a test can
// write to it without a pointer to the fixture.
std::vector<std::string> calls;  // what the listeners saw, in order

// The recorded text tells both the object and the operation apart where a test needs it: with id
// "a" and value 3, OnInt gives "a:3" and OnOtherInt gives "a other:3".
struct Listener {
    std::string id;
    void OnNone() { calls.push_back(id); }
    void OnInt(int v) { calls.push_back(id + ":" + std::to_string(v)); }
    // Same signature as OnInt, so a handler for it differs from an OnInt handler on the same
    // object in the method alone.
    void OnOtherInt(int v) { calls.push_back(id + " other:" + std::to_string(v)); }
    // Being const, it can also be bound through a pointer to const, which the removal test relies
    // on.
    void OnIntConst(int v) const { calls.push_back(id + " const:" + std::to_string(v)); }
    void OnString(const std::string& s) { calls.push_back(id + ":" + s); }
    void OnThree(int a, const std::string& b, double c) {
        // std::to_string prints a double with six decimals, so 3.5 is recorded as "3.500000".
        calls.push_back(id + ":" + std::to_string(a) + "," + b + "," + std::to_string(c));
    }
    int Doubled(int v) {
        // Records before returning, so the entry lands ahead of whatever the return call records
        // for the same result.
        calls.push_back(id + " returns " + std::to_string(2 * v));
        return 2 * v;
    }
    // Leaves no trace in calls; its outcome can be seen only through the return call of a function
    // broadcast.
    bool Positive(int v) { return v > 0; }
    // Serves as the return call in function broadcasts. The text carries no id, so it reads the
    // same whichever object is bound.
    void OnResult(int r) { calls.push_back("result " + std::to_string(r)); }
    // Throws without recording anything, so a missing entry is expected here and the id travels in
    // the exception text instead.
    void Throw(int) { throw std::runtime_error(id + " failed"); }
};

// Adds nothing of its own. It exists so that a handler built from a Derived pointer can be
// compared with one built from the Listener pointer to the same object.
struct Derived : Listener {};

void FreeInt(int v) {
    calls.push_back("free:" + std::to_string(v));
}

using IntHandler = Messenger<int>::Handler;
using IntFunction = Messenger<int>::Function<int>;

class MessengerTest : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture object for each test, but calls is not a member and would
    // otherwise carry entries over.
    void SetUp() override { calls.clear(); }

    // Joins suite name, test name and suffix, for example
    // "MessengerTest.NamesAreCaseSensitiveAndTheEmptyNameIsValid/Value". It needs a running test,
    // because current_test_info() returns null outside one. The suffix lets one test hold several
    // separate entries.
    static std::string EventName(std::string_view suffix = "") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name() + std::string(suffix);
    }
    // Returns 0 both for a missing entry and for an entry that holds no handlers. Where the
    // difference matters, the tests ask Contains() as well.
    static std::size_t Count(const std::string& name) {
        const MessengerEventEntry* entry = MessengerInternal::eventTable.Find(name);
        return entry == nullptr ? 0 : entry->Count();
    }

    Listener a{"a"}, b{"b"}, c{"c"};
};

// Passes only if the action throws an E whose text equals the message exactly. An exception of
// another type is not caught here and leaves the helper, so GoogleTest reports it as a failure of
// the test.
template <class E, class F>
void ExpectThrowWithMessage(F&& action, const std::string& message) {
    try {
        action();
        // Reached only when the action returned normally. ADD_FAILURE records the failure without
        // leaving the function.
        ADD_FAILURE() << "expected an exception with: " << message;
    } catch (const E& e) {
        // One side is a std::string, so the comparison is by content and not by pointer.
        EXPECT_EQ(e.what(), message);
    }
}

// Puts the event name in place of the first "{0}", whose length is the 3 below. The text must
// contain the placeholder: otherwise find() yields npos and replace() throws std::out_of_range.
// Taking text by value leaves the table row unchanged.
std::string Fill(std::string text, const std::string& name) {
    text.replace(text.find("{0}"), 3, name);
    return text;
}

// ---- the failure table, one row per failure, with its exact message ----

enum class Raised { Listener, Broadcast };
// The setup brings the entry into the state under test, and the action is the single call that
// must fail. The message holds "{0}" where the event name belongs, since that name is known only
// once the row runs.
struct FailureCase {
    const char* label;
    std::function<void(const std::string&, Listener&)> setup;
    std::function<void(const std::string&, Listener&)> action;
    Raised raised;
    const char* message;
};

// Checks for every row that the failing call changed nothing: presence and handler count must
// equal the values taken just before it. Both are compared because an entry that holds nothing has
// count 0, the same as no entry, so the count alone would not notice its deletion.
TEST_F(MessengerTest, EveryFailureRaisesItsMessageAndLeavesTheTableAsItWas) {
    const std::vector<FailureCase> cases = {
        {"add of another type",
         [](auto& e, Listener& l) {
             // Messenger<> registers a handler without parameters, so the entry holds Callback and
             // the int handler added next, a Callback`1, clashes with it.
             Messenger<>::AddListener(e, {&l, &Listener::OnNone});
         },
         [](auto& e, Listener& l) {
             Messenger<int>::AddListener(e, {&l, &Listener::OnInt});
         },
         Raised::Listener,
         "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have "
         "type "
         "Callback and listener being added has type Callback`1"},
        {"add of a function handler to plain ones",
         [](auto& e, Listener& l) {
             Messenger<int>::AddListener(e, {&l, &Listener::OnInt});
         },
         [](auto& e, Listener& l) {
             // The explicit template argument selects the form for handlers that return a value.
             // Func`2 counts the int argument and the int result, so it differs from Callback`1
             // although both take one int.
             Messenger<int>::AddListener<int>(e, {&l, &Listener::Doubled});
         },
         Raised::Listener,
         "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have "
         "type "
         "Callback`1 and listener being added has type Func`2"},
        {"remove without entry", [](auto&, Listener&) {},
         [](auto& e, Listener& l) {
             // The setup is empty, so the name has no entry and the removal fails before any
             // handler could be compared.
             Messenger<int>::RemoveListener(e, {&l, &Listener::OnInt});
         },
         Raised::Listener,
         "Attempting to remove listener for type {0} but Messenger doesn't know about this event type."},
        {"remove where the entry holds nothing",
         [](auto& e, Listener&) { Messenger<int>::AddListener(e, nullptr); },
         [](auto& e, Listener& l) {
             // Adding nullptr in the setup created an entry without handlers. The name is
             // therefore known, and the failure is the one for an empty entry, not the one for an
             // unknown name.
             Messenger<int>::RemoveListener(e, {&l, &Listener::OnInt});
         },
         Raised::Listener,
         "Attempting to remove listener with for event type {0} but current listener is null."},
        {"remove of another type",
         [](auto& e, Listener& l) {
             Messenger<int>::AddListener(e, {&l, &Listener::OnInt});
         },
         [](auto& e, Listener& l) {
             // Doubled is a function handler while the entry holds plain ones, so the kinds clash
             // even though the receiver types and the argument agree.
             Messenger<int>::RemoveListener<int>(e, {&l, &Listener::Doubled});
         },
         Raised::Listener,
         "Attempting to remove listener with inconsistent signature for event type {0}. Current listeners "
         "have type "
         "Callback`1 and listener being removed has type Func`2"},
        {"broadcast without entry", [](auto&, Listener&) {},
         [](auto& e, Listener&) { Messenger<int>::Broadcast(e, 1); }, Raised::Broadcast,
         "Broadcasting message {0} but no listener found."},
        {"function broadcast without entry", [](auto&, Listener&) {},
         [](auto& e, Listener& l) {
             // The third argument receives each handler's result. No handler exists here, so
             // OnResult is not called and calls stays empty.
             Messenger<int>::Broadcast<int>(e, 1, {&l, &Listener::OnResult});
         },
         Raised::Broadcast, "Broadcasting message {0} but no listener found."},
        {"broadcast where the entry holds nothing",
         [](auto& e, Listener&) { Messenger<>::AddListener(e, nullptr); },
         [](auto& e, Listener&) { Messenger<>::Broadcast(e, kDontRequire); }, Raised::Broadcast,
         "Broadcasting message {0} but listeners have a different signature than the broadcaster."},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.label);
        // The label becomes part of the event name and so must be unique among the rows, or two
        // rows would share one entry and its leftovers.
        const std::string name = EventName(std::string("/") + row.label);
        row.setup(name, a);
        // Taken after the setup and before the action, so the comparison below covers the failing
        // call alone.
        const bool existed = MessengerInternal::eventTable.Contains(name);
        const std::size_t count = Count(name);
        const auto act = [&] { row.action(name, b); };
        // The exception type is a template argument and has to be fixed at compile time, so the
        // row's enum value is turned into one of two calls.
        if (row.raised == Raised::Listener) {
            ExpectThrowWithMessage<ListenerException>(act, Fill(row.message, name));
        } else {
            ExpectThrowWithMessage<BroadcastException>(act, Fill(row.message, name));
        }
        EXPECT_EQ(MessengerInternal::eventTable.Contains(name), existed);
        EXPECT_EQ(Count(name), count);
    }
    // Covers all rows at once: neither the handlers registered by the setups nor those passed to
    // the actions may have run.
    EXPECT_THAT(calls, IsEmpty());
}

// Catching through the base class shows that callers can handle bus failures as
// std::runtime_error. The dynamic_cast then shows that the object still has its own type and was
// not sliced on the way.
TEST_F(MessengerTest, BusExceptionsAreStandardRuntimeErrors) {
    try {
        Messenger<int>::RemoveListener(EventName(), {&a, &Listener::OnInt});
        // Reached only if the removal did not throw; FAIL() also returns from the test.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(dynamic_cast<const ListenerException*>(&e), nullptr);
    }
}

// Works on the shared game events instead of a name of its own, so it holds only while no other
// test in the process leaves a listener on UpdateValue or ClearValue.
TEST_F(MessengerTest, UnheardUpdateValueFailsByDefaultAndIsIgnoredWhenNoListenerIsRequired) {
    ExpectThrowWithMessage<BroadcastException>([] { Messenger<int>::Broadcast(GameEvents::UpdateValue, 5); },
                                               "Broadcasting message UpdateValue but no listener found.");
    Messenger<int>::Broadcast(GameEvents::UpdateValue, 5, kDontRequire);
    Messenger<int>::Broadcast<int>(GameEvents::UpdateValue, 5, {&a, &Listener::OnResult}, kDontRequire);
    Messenger<>::Broadcast(GameEvents::ClearValue, kDontRequire);
    // A broadcast nobody hears must not create an entry, in either mode.
    EXPECT_FALSE(MessengerInternal::eventTable.Contains(GameEvents::UpdateValue));
    EXPECT_THAT(calls, IsEmpty());
}

// The failed add must leave the entry fully usable: a still hears the next broadcast, and b, whose
// add was refused, hears nothing.
TEST_F(MessengerTest, RejectedAddKeepsTheExistingHandlersWorking) {
    const std::string name = EventName();
    Messenger<>::AddListener(name, {&a, &Listener::OnNone});
    EXPECT_THROW(Messenger<int>::AddListener(name, {&b, &Listener::OnInt}), ListenerException);
    Messenger<>::Broadcast(name);
    EXPECT_THAT(calls, ElementsAre("a"));
}

// Both handlers print as Callback`1, yet the second add is refused. The bus therefore cannot
// compare types by these names; doing so would put an int handler and a string handler into one
// list.
TEST_F(MessengerTest, TypesThatPrintTheSameNameStillDiffer) {
    const std::string name = EventName();
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    ExpectThrowWithMessage<ListenerException>(
        [&] {
            Messenger<std::string>::AddListener(name, {&b, &Listener::OnString});
        },
        "Attempting to add listener with inconsistent signature for event type " + name +
            ". Current listeners have type Callback`1 and listener being added has type Callback`1");
}

// For Callback the number counts the arguments and is left out when there are none. For Func it
// also counts the result: three int arguments and a bool result give Func`4, and no argument with
// an int result gives Func`1.
TEST_F(MessengerTest, ShortNamesShowKindAndTypeParameterCountOnly) {
    EXPECT_EQ(Messenger<>::Handler::StaticType().name, "Callback");
    // The extra parentheses keep the commas of the template argument list from being read as
    // separators of macro arguments.
    EXPECT_EQ((Messenger<std::string, int, double>::Handler::StaticType().name), "Callback`3");
    EXPECT_EQ(Messenger<>::Function<int>::StaticType().name, "Func`1");
    EXPECT_EQ((Messenger<int, int, int>::Function<bool>::StaticType().name), "Func`4");
    // The names match, so the distinct addresses of the two type objects are what tells int
    // handlers from string handlers.
    EXPECT_NE(&Messenger<int>::Handler::StaticType(), &Messenger<std::string>::Handler::StaticType());
}

// ---- broadcasts whose types do not match the listeners' ----

TEST_F(MessengerTest, MismatchedBroadcastIsAnInvalidCastAndCallsNothing) {
    // Each of these uses the registered name with other argument types or the other kind of
    // handler. The entry exists, so the failure is std::bad_cast and not a BroadcastException, and
    // the mode passed with the two ints does not soften it.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> broadcasts = {
        {"no arguments", [](auto& e) { Messenger<>::Broadcast(e); }},
        {"a string", [](auto& e) { Messenger<std::string>::Broadcast(e, "x"); }},
        {"two ints", [](auto& e) { Messenger<int, int>::Broadcast(e, 1, 2, kDontRequire); }},
        {"a function broadcast",
         [this](auto& e) {
             // The argument type agrees with the listeners here; only the kind differs, because
             // the broadcast expects handlers that return an int.
             Messenger<int>::Broadcast<int>(e, 1, {&a, &Listener::OnResult});
         }},
    };
    const std::string name = EventName();
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    Messenger<int>::AddListener(name, {&b, &Listener::OnInt});
    for (const auto& [label, broadcast] : broadcasts) {
        SCOPED_TRACE(label);
        EXPECT_THROW(broadcast(name), std::bad_cast);
    }
    const std::string functions = EventName("/functions");
    // The opposite direction: an entry of function handlers refuses a plain broadcast, and also
    // refuses one that expects a bool where the handlers return an int.
    Messenger<int>::AddListener<int>(functions, {&a, &Listener::Doubled});
    EXPECT_THROW(Messenger<int>::Broadcast(functions, 1), std::bad_cast);
    // The return call is empty and would raise std::invalid_argument if used, so std::bad_cast
    // also shows that the types are checked before any result is handed on.
    EXPECT_THROW(Messenger<int>::Broadcast<bool>(functions, 1, Messenger<bool>::ReturnCall<bool>()),
                 std::bad_cast);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(Count(name), 2u);
}

// ---- registration and removal ----

TEST_F(MessengerTest, DuplicateRegistrationIsCalledPerOccurrenceAndOneRemovalTakesTheLaterOne) {
    const std::string name = EventName();
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    Messenger<int>::AddListener(name, {&b, &Listener::OnInt});
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    Messenger<int>::Broadcast(name, 1);
    // Handlers run in the order of registration, and a registered twice runs twice, around b.
    EXPECT_THAT(calls, ElementsAre("a:1", "b:1", "a:1"));

    calls.clear();
    // The list a, b, a becomes a, b. Had the earlier a been taken, b would come first and the
    // check below would see "b:2", "a:2".
    Messenger<int>::RemoveListener(name, {&a, &Listener::OnInt});
    Messenger<int>::Broadcast(name, 2);
    EXPECT_THAT(calls, ElementsAre("a:2", "b:2"));
}

// Handlers are compared by value, so a caller need not keep the one it registered. Of six
// registrations four are removed through newly built handlers, which leaves the two of a.
TEST_F(MessengerTest, RemovalMatchesAFreshHandlerForTheSameReceiverAndOperation) {
    const std::string name = EventName();
    Derived derived;
    derived.id = "d";
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    Messenger<int>::AddListener(name, {&a, &Listener::OnOtherInt});
    Messenger<int>::AddListener(name, {&b, &Listener::OnInt});
    Messenger<int>::AddListener(name, &FreeInt);
    Messenger<int>::AddListener(name, {&c, &Listener::OnIntConst});
    // Registered through the Listener pointer but removed below through the Derived pointer; both
    // must lead to an equal handler.
    Messenger<int>::AddListener(name, {static_cast<Listener*>(&derived), &Listener::OnInt});

    // Each removal names one registration; receiver and operation must both match.
    Messenger<int>::RemoveListener(name, IntHandler(&b, &Listener::OnInt));
    Messenger<int>::RemoveListener(name, IntHandler(&FreeInt));
    // The registration used a non-const pointer to c. The const pointer names the same object and
    // method and must match it.
    Messenger<int>::RemoveListener(name, IntHandler(static_cast<const Listener*>(&c), &Listener::OnIntConst));
    Messenger<int>::RemoveListener(name, IntHandler(&derived, &Listener::OnInt));
    // OnInt is registered for a, and c was registered with OnIntConst, so neither half of the pair
    // is enough. The entry exists and the handler type fits, so the unmatched removal raises
    // nothing.
    Messenger<int>::RemoveListener(name, IntHandler(&c, &Listener::OnInt));  // not registered: no effect
    Messenger<int>::Broadcast(name, 3);
    EXPECT_THAT(calls, ElementsAre("a:3", "a other:3"));
}

TEST_F(MessengerTest, CallableObjectsAreEqualByAddress) {
    const std::string name = EventName();
    auto first = [](int v) { calls.push_back("first:" + std::to_string(v)); };
    // The copy has the same type and the same behaviour, so its address is the only thing that
    // sets it apart from the original.
    auto second = first;
    Messenger<int>::AddListener(name, IntHandler(&first));
    Messenger<int>::AddListener(name, IntHandler(&second));
    Messenger<int>::RemoveListener(name, IntHandler(&first));
    Messenger<int>::Broadcast(name, 4);
    // Both lambdas write the same text, so the count shows that one handler remains and the
    // comparison below shows that the two are not taken for equal.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(IntHandler(&first) == IntHandler(&second));
}

TEST_F(MessengerTest, RemovingTheLastHandlerDeletesTheEntry) {
    const std::string name = EventName();
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    Messenger<int>::RemoveListener(name, {&a, &Listener::OnInt});
    // With the entry gone, later calls fail as for a name never used, not as for an entry that
    // holds nothing.
    EXPECT_FALSE(MessengerInternal::eventTable.Contains(name));
    ExpectThrowWithMessage<BroadcastException>([&] { Messenger<int>::Broadcast(name, 1); },
                                               "Broadcasting message " + name + " but no listener found.");
    ExpectThrowWithMessage<ListenerException>(
        [&] {
            Messenger<int>::RemoveListener(name, {&a, &Listener::OnInt});
        },
        "Attempting to remove listener for type " + name +
            " but Messenger doesn't know about this event type.");
    // The handler type was a property of the deleted entry, so the same name may now take string
    // handlers.
    Messenger<std::string>::AddListener(name, {&a, &Listener::OnString});
    Messenger<std::string>::Broadcast(name, "again");
    EXPECT_THAT(calls, ElementsAre("a:again"));
}

TEST_F(MessengerTest, NamesAreCaseSensitiveAndTheEmptyNameIsValid) {
    const std::string name = EventName("/Value");
    const std::string lower = EventName("/value");
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    // The names differ in one letter and carry different handler types. If lookup ignored case,
    // this add would throw for an inconsistent signature.
    Messenger<std::string>::AddListener(lower, {&b, &Listener::OnString});
    Messenger<>::AddListener("", {&c, &Listener::OnNone});
    Messenger<int>::Broadcast(name, 1);
    Messenger<std::string>::Broadcast(lower, "s");
    Messenger<>::Broadcast("");
    EXPECT_THAT(calls, ElementsAre("a:1", "b:s", "c"));
    // The empty name is not derived from the test, so it is cleaned up here to leave nothing
    // behind for others in the process.
    Messenger<>::RemoveListener("", {&c, &Listener::OnNone});
    EXPECT_FALSE(MessengerInternal::eventTable.Contains(""));
}

TEST_F(MessengerTest, TableKeepsEveryNameThroughGrowthAndDeletion) {
    // Many names force the table to grow and deletions to shift probe runs; every other name must
    // still be found with its own handler.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back(EventName("/" + std::to_string(i)));
    for (int i = 0; i < 200; ++i) Messenger<int>::AddListener(names[i], {&a, &Listener::OnInt});
    // Takes out the even indexes, so 100 entries with the odd indexes 1 to 199 stay among the
    // gaps.
    for (int i = 0; i < 200; i += 2) Messenger<int>::RemoveListener(names[i], {&a, &Listener::OnInt});
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(MessengerInternal::eventTable.Contains(names[i]), i % 2 == 1) << names[i];
    }
    // Each remaining name has one handler and gets its own index as the value, which makes 100
    // calls, the last one "a:199".
    for (int i = 1; i < 200; i += 2) Messenger<int>::Broadcast(names[i], i);
    EXPECT_EQ(calls.size(), 100u);
    EXPECT_EQ(calls.back(), "a:199");
}

// ---- empty handlers ----

TEST_F(MessengerTest, EmptyHandlerUnderANewNameLeavesAnEntryThatHoldsNothing) {
    const std::string name = EventName();
    // Presence and content are separate: the add creates the entry, so Contains() is true, while
    // Count() stays 0.
    Messenger<int>::AddListener(name, IntHandler());
    Messenger<std::string>::AddListener(name, nullptr);  // still nothing: no type to clash with
    ASSERT_TRUE(MessengerInternal::eventTable.Contains(name));
    EXPECT_EQ(Count(name), 0u);
    // An existing entry passes the listener check even when nobody is required.
    EXPECT_THROW(Messenger<int>::Broadcast(name, 1, kDontRequire), BroadcastException);

    // The entry has held no handler so far and therefore has no type, so the first real one may be
    // of any type, even after the empty int and string handlers above.
    Messenger<>::AddListener(name, {&a, &Listener::OnNone});
    Messenger<>::Broadcast(name);
    EXPECT_THAT(calls, ElementsAre("a"));
}

TEST_F(MessengerTest, EmptyHandlerWhereHandlersExistIsANullReferenceError) {
    const std::string name = EventName();
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    EXPECT_THROW(Messenger<int>::AddListener(name, IntHandler()), std::invalid_argument);
    // A string handler would also clash with the int one, but the empty handler is reported as
    // std::invalid_argument and not as a ListenerException.
    EXPECT_THROW(Messenger<std::string>::AddListener(name, nullptr), std::invalid_argument);
    EXPECT_THROW(Messenger<int>::RemoveListener(name, IntHandler()), std::invalid_argument);
    EXPECT_EQ(Count(name), 1u);
    // A null function pointer yields an empty handler that fails only when called, whereas a null
    // receiver for a member function is already refused on construction. The casts give the null
    // pointer the type that picks the constructor.
    EXPECT_TRUE(IntHandler(static_cast<void (*)(int)>(nullptr)).IsEmpty());
    EXPECT_THROW(IntHandler(static_cast<Listener*>(nullptr), &Listener::OnInt), std::invalid_argument);
    EXPECT_THROW(IntHandler()(1), std::invalid_argument);
}

TEST_F(MessengerTest, EmptyReturnCallFailsOnceTheFirstHandlerHasReturned) {
    const std::string name = EventName();
    Messenger<int>::AddListener<int>(name, {&a, &Listener::Doubled});
    Messenger<int>::AddListener<int>(name, {&b, &Listener::Doubled});
    // The first handler runs and returns 2 * 5 = 10 before the empty return call is used and
    // throws, so a is recorded and b is never reached.
    EXPECT_THROW(Messenger<int>::Broadcast<int>(name, 5, Messenger<int>::ReturnCall<int>()),
                 std::invalid_argument);
    EXPECT_THAT(calls, ElementsAre("a returns 10"));
    // Without handlers it is never used.
    Messenger<int>::Broadcast<int>(EventName("/unheard"), 5, nullptr, kDontRequire);
}

// ---- delivery ----

TEST_F(MessengerTest, FunctionBroadcastInterleavesResultsWithHandlerCalls) {
    const std::string name = EventName();
    for (Listener* l : {&a, &b, &c})
        Messenger<int>::AddListener<int>(name, IntFunction(l, &Listener::Doubled));
    // Each result is handed on before the next handler runs. Collecting the results first would
    // give three "returns" entries followed by three "result" entries.
    Messenger<int>::Broadcast<int>(name, 3, {&a, &Listener::OnResult});
    EXPECT_THAT(calls,
                ElementsAre("a returns 6", "result 6", "b returns 6", "result 6", "c returns 6", "result 6"));

    std::vector<bool> results;
    auto collect = [&](bool r) { results.push_back(r); };
    const std::string predicates = EventName("/predicates");
    Messenger<int>::AddListener<bool>(predicates, {&a, &Listener::Positive});
    // Positive(-1) returns false, and the lambda collects it. This also runs a bool-returning
    // handler together with an explicit mode.
    Messenger<int>::Broadcast<bool>(predicates, -1, Messenger<int>::ReturnCall<bool>(&collect), kDontRequire);
    EXPECT_THAT(results, ElementsAre(false));
}

TEST_F(MessengerTest, EveryFacadePassesItsArgumentsInOrder) {
    const std::string name = EventName();
    Messenger<int, std::string, double>::AddListener(name, {&a, &Listener::OnThree});
    Messenger<int, std::string, double>::Broadcast(name, 1, "two", 3.5);
    Messenger<int, std::string, double>::Broadcast(name, 4, "five", 6.0, kDontRequire);

    const std::string sums = EventName("/sums");
    // Gives each argument its own decimal place, so 1, 2, 3 becomes 123 and any swapped pair would
    // change the number.
    auto sum = [](int x, int y, int z) { return x * 100 + y * 10 + z; };
    Messenger<int, int, int>::AddListener<int>(sums, Messenger<int, int, int>::Function<int>(&sum));
    Messenger<int, int, int>::Broadcast<int>(sums, 1, 2, 3, {&a, &Listener::OnResult});
    Messenger<int, int>::Broadcast(EventName("/unheard"), 1, 2, kDontRequire);
    EXPECT_THAT(calls, ElementsAre("a:1,two,3.500000", "a:4,five,6.000000", "result 123"));
}

TEST_F(MessengerTest, HandlersChangedDuringABroadcastTakeEffectFromTheNextOne) {
    const std::string name = EventName();
    // Edits the handler list from inside a broadcast. It carries the event name itself, since a
    // local struct cannot use the test's local variables.
    struct Editor {
        std::string name;
        Listener* later;
        Listener* added;
        void OnInt(int v) {
            calls.push_back("editor:" + std::to_string(v));
            // Only the first broadcast edits the list; without this guard the second one would add
            // c again.
            if (v != 1) return;
            // The running broadcast works on the list it started with, so b still hears the 1 and
            // c does not. The next broadcast sees editor and c.
            Messenger<int>::RemoveListener(name, {later, &Listener::OnInt});
            Messenger<int>::AddListener(name, {added, &Listener::OnInt});
        }
    } editor{name, &b, &c};
    Messenger<int>::AddListener(name, {&editor, &Editor::OnInt});
    Messenger<int>::AddListener(name, {&b, &Listener::OnInt});
    Messenger<int>::Broadcast(name, 1);
    EXPECT_THAT(calls, ElementsAre("editor:1", "b:1"));
    calls.clear();
    Messenger<int>::Broadcast(name, 2);
    EXPECT_THAT(calls, ElementsAre("editor:2", "c:2"));
}

TEST_F(MessengerTest, HandlerRemovingEveryoneDeletesTheEntryButTheBroadcastRunsToTheEnd) {
    const std::string name = EventName();
    struct Quitter {
        std::string name;
        Listener* other;
        void OnNone() {
            calls.push_back("quitter");
            // The handler unregisters itself while it is running. Removing a as well empties the
            // list and deletes the entry under the current broadcast, yet a is still called.
            Messenger<>::RemoveListener(name, {this, &Quitter::OnNone});
            Messenger<>::RemoveListener(name, {other, &Listener::OnNone});
        }
    } quitter{name, &a};
    Messenger<>::AddListener(name, {&quitter, &Quitter::OnNone});
    Messenger<>::AddListener(name, {&a, &Listener::OnNone});
    Messenger<>::Broadcast(name);
    EXPECT_THAT(calls, ElementsAre("quitter", "a"));
    EXPECT_FALSE(MessengerInternal::eventTable.Contains(name));
}

TEST_F(MessengerTest, SnapshotIsUntouchedByLaterChanges) {
    const std::string name = EventName();
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    // Holds a alone. The table moves on to a, b and then to b, but the call below still reaches a
    // with 7.
    const auto snapshot = MessengerInternal::GetInvocationList<IntHandler>(name);
    Messenger<int>::AddListener(name, {&b, &Listener::OnInt});
    Messenger<int>::RemoveListener(name, {&a, &Listener::OnInt});
    ASSERT_EQ(snapshot.size(), 1u);
    snapshot[0](7);
    EXPECT_THAT(calls, ElementsAre("a:7"));
    // Asking for an unknown name yields an empty list and raises nothing.
    EXPECT_TRUE(MessengerInternal::GetInvocationList<IntHandler>(EventName("/none")).empty());
}

TEST_F(MessengerTest, NestedBroadcastRunsToCompletionInsideTheOuterHandler) {
    // The game's shape: the pad's clear handler broadcasts the value it was reset to.
    const std::string clear = EventName("/ClearValue");
    const std::string update = EventName("/UpdateValue");
    struct Pad {
        std::string update;
        void OnClearValue() {
            calls.push_back("pad clears");
            // The inner broadcast finishes before this handler returns, so b hears the 0 before
            // the outer broadcast goes on to a.
            Messenger<int>::Broadcast(update, 0);
        }
    } pad{update};
    Messenger<>::AddListener(clear, {&pad, &Pad::OnClearValue});
    Messenger<>::AddListener(clear, {&a, &Listener::OnNone});
    Messenger<int>::AddListener(update, {&b, &Listener::OnInt});
    Messenger<>::Broadcast(clear, kDontRequire);
    EXPECT_THAT(calls, ElementsAre("pad clears", "b:0", "a"));
}

TEST_F(MessengerTest, ThrowingHandlerOrReturnCallStopsTheBroadcast) {
    const std::string name = EventName();
    Messenger<int>::AddListener(name, {&a, &Listener::OnInt});
    Messenger<int>::AddListener(name, {&b, &Listener::Throw});
    Messenger<int>::AddListener(name, {&c, &Listener::OnInt});
    // The handler's exception reaches the broadcaster with its own text. The order is a, b, c, so
    // a has run and c is never called.
    ExpectThrowWithMessage<std::runtime_error>([&] { Messenger<int>::Broadcast(name, 1); }, "b failed");
    EXPECT_THAT(calls, ElementsAre("a:1"));
    // The table is intact and its list is still shared correctly after the unwinding.
    Messenger<int>::RemoveListener(name, {&b, &Listener::Throw});
    calls.clear();
    Messenger<int>::Broadcast(name, 2);
    EXPECT_THAT(calls, ElementsAre("a:2", "c:2"));

    const std::string functions = EventName("/functions");
    Messenger<int>::AddListener<int>(functions, {&a, &Listener::Doubled});
    Messenger<int>::AddListener<int>(functions, {&b, &Listener::Doubled});
    calls.clear();
    // A throwing return call stops the broadcast in the same way: a has returned its 2, and b is
    // not asked.
    EXPECT_THROW(Messenger<int>::Broadcast<int>(functions, 1, {&c, &Listener::Throw}), std::runtime_error);
    EXPECT_THAT(calls, ElementsAre("a returns 2"));
}

}  // namespace
