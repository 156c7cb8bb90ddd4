#pragma once
// The event bus: components that hold no references to each other exchange typed, string-keyed
// notifications. Messenger<> carries events without arguments, Messenger<T>, Messenger<T, U> and
// Messenger<T, U, V> events with one to three. Delivery is synchronous, in registration order, on a
// snapshot taken before the first handler runs; handlers may broadcast, add and remove.
//
//   Messenger<int>::AddListener("UpdateValue", Messenger<int>::Handler(this, &Deck::OnUpdateValue));
//   Messenger<int>::RemoveListener("UpdateValue", Messenger<int>::Handler(this, &Deck::OnUpdateValue));
//   Messenger<int>::Broadcast("UpdateValue", 42);                                     // REQUIRE_LISTENER
//   Messenger<int>::Broadcast("SubmitValue", 42, MessengerMode::DONT_REQUIRE_LISTENER);
//
// Errors: MessengerInternal::ListenerException and BroadcastException (messages name the event),
// std::bad_cast when a broadcast's types differ from the listeners', std::invalid_argument where an
// operation is needed but the handler (or returnCall) is empty.
#include <string_view>
#include <type_traits>

#include "event_bus/MessengerHandler.hpp"
#include "event_bus/MessengerInternal.hpp"
#include "event_bus/MessengerMode.hpp"

template <typename... Args>
class Messenger {
  public:
    // A plain handler taking the event's arguments.
    using Handler = MessengerHandler<void(Args...)>;
    // A function handler taking the event's arguments and returning TReturn.
    template <typename TReturn>
    using Function = MessengerHandler<TReturn(Args...)>;
    // Receives the result of each function handler, one by one.
    template <typename TReturn>
    using ReturnCall = MessengerHandler<void(TReturn)>;

    static void AddListener(std::string_view eventType, const Handler& handler) {
        MessengerInternal::AddListener(eventType, handler);
    }
    template <typename TReturn>
    requires(!std::is_void_v<TReturn>) static void AddListener(std::string_view eventType,
                                                               const Function<TReturn>& handler) {
        MessengerInternal::AddListener(eventType, handler);
    }

    static void RemoveListener(std::string_view eventType, const Handler& handler) {
        MessengerInternal::RemoveListener(eventType, handler);
    }
    template <typename TReturn>
    requires(!std::is_void_v<TReturn>) static void RemoveListener(std::string_view eventType,
                                                                  const Function<TReturn>& handler) {
        MessengerInternal::RemoveListener(eventType, handler);
    }

    static void Broadcast(std::string_view eventType, Args... args) {
        Broadcast(eventType, args..., MessengerInternal::DEFAULT_MODE);
    }
    static void Broadcast(std::string_view eventType, Args... args, MessengerMode mode) {
        const MessengerEventEntry* entry = MessengerInternal::OnBroadcasting(eventType, mode);
        if (entry == nullptr) return;
        const auto handlers = MessengerInternal::GetInvocationList<Handler>(eventType, *entry);
        for (const MessengerHandlerBase& handler : handlers) Handler::Invoke(handler, args...);
    }

    template <typename TReturn>
    requires(!std::is_void_v<TReturn>) static void Broadcast(std::string_view eventType, Args... args,
                                                             const ReturnCall<TReturn>& returnCall) {
        Broadcast<TReturn>(eventType, args..., returnCall, MessengerInternal::DEFAULT_MODE);
    }
    template <typename TReturn>
    requires(!std::is_void_v<TReturn>) static void Broadcast(std::string_view eventType, Args... args,
                                                             const ReturnCall<TReturn>& returnCall,
                                                             MessengerMode mode) {
        const MessengerEventEntry* entry = MessengerInternal::OnBroadcasting(eventType, mode);
        if (entry == nullptr) return;
        const auto handlers = MessengerInternal::GetInvocationList<Function<TReturn>>(eventType, *entry);
        // Each result reaches returnCall before the next handler runs.
        for (const MessengerHandlerBase& handler : handlers)
            returnCall(Function<TReturn>::Invoke(handler, args...));
    }
};
