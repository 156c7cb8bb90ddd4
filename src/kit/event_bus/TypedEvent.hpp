#pragma once
// Typed events on top of Messenger: an event is declared once with its name, argument types and
// broadcast mode, and every broadcast and subscription goes through that declaration, so a handler
// of the wrong type does not compile instead of failing at run time. Subscribing returns an object
// that unsubscribes when it is destroyed or reset; the bus itself is the same Messenger table, with
// its names, order and errors.
//
//   inline constexpr TypedEvent<MessengerMode::DONT_REQUIRE_LISTENER, std::int32_t> Submitted{"Submitted"};
//   Subscription s = Submitted.Subscribe(this, &Deck::OnSubmitted);   // void OnSubmitted(std::int32_t)
//   Submitted.Broadcast(42);
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "event_bus/Messenger.hpp"
#include "event_bus/MessengerMode.hpp"

// One registration on the bus, removed when the object is destroyed, reset or assigned over. Movable,
// not copyable; an empty Subscription holds nothing.
class [[nodiscard]] Subscription {
  public:
    Subscription() noexcept = default;
    Subscription(std::string_view eventType, const MessengerHandlerBase& handler, std::shared_ptr<void> owned)
        : eventType_(eventType), handler_(handler), owned_(std::move(owned)) {}
    Subscription(Subscription&& other) noexcept
        : eventType_(other.eventType_),
          handler_(std::exchange(other.handler_, std::nullopt)),
          owned_(std::move(other.owned_)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            eventType_ = other.eventType_;
            handler_ = std::exchange(other.handler_, std::nullopt);
            owned_ = std::move(other.owned_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Unsubscribes now; nothing when already empty. The handler it names was added by this object,
    /// so the removal cannot meet an unknown name or another type.
    void Reset() noexcept {
        if (!handler_) return;
        const MessengerHandlerBase handler = *handler_;
        handler_.reset();
        MessengerInternal::RemoveListener(eventType_, handler);
        owned_.reset();
    }
    bool Active() const noexcept { return handler_.has_value(); }
    explicit operator bool() const noexcept { return Active(); }

  private:
    std::string_view eventType_;
    std::optional<MessengerHandlerBase> handler_;
    std::shared_ptr<void> owned_;  // a callable the handler points into, kept alive with it
};

// An event of the bus with a fixed name, argument types and broadcast mode. It converts to its name,
// so the Messenger API can still be called with it directly.
template <MessengerMode Mode, class... Args>
class TypedEvent {
  public:
    using Bus = Messenger<Args...>;
    using Handler = typename Bus::Handler;
    static constexpr MessengerMode kMode = Mode;

    explicit constexpr TypedEvent(std::string_view name) noexcept : name_(name) {}
    constexpr std::string_view Name() const noexcept { return name_; }
    constexpr operator std::string_view() const noexcept { return name_; }

    /// Messenger::Broadcast with this event's name, arguments and mode (and so its errors: with
    /// REQUIRE_LISTENER and nobody listening, BroadcastException).
    void Broadcast(messenger_detail::Param<Args>... args) const { Bus::Broadcast(name_, args..., Mode); }

    /// A member function of `receiver` (or of a base) taking exactly the event's arguments. The
    /// receiver must outlive the subscription.
    template <class C, class Obj>
    requires std::is_base_of_v<C, Obj> Subscription
    Subscribe(Obj* receiver, void (C::*method)(messenger_detail::Param<Args>...))
    const { return Add(Handler(receiver, method), nullptr); }
    template <class C, class Obj>
    requires std::is_base_of_v<C, Obj> Subscription
    Subscribe(Obj* receiver, void (C::*method)(messenger_detail::Param<Args>...) noexcept)
    const { return Add(Handler(receiver, method), nullptr); }

    /// A free or static function taking exactly the event's arguments.
    Subscription Subscribe(void (*function)(messenger_detail::Param<Args>...)) const {
        return Add(Handler(function), nullptr);
    }

    /// A lambda (not generic, not mutable) taking exactly the event's arguments; the subscription
    /// keeps its own copy.
    template <class F>
    requires std::is_class_v<std::decay_t<F>> &&
        std::is_same_v<decltype(&std::decay_t<F>::operator()),
                       void (std::decay_t<F>::*)(messenger_detail::Param<Args>...) const>
            Subscription Subscribe(F&& callable)
    const {
        auto owned = std::make_shared<const std::decay_t<F>>(std::forward<F>(callable));
        return Add(Handler(owned.get()), owned);
    }

  private:
    Subscription Add(const Handler& handler, std::shared_ptr<const void> owned) const {
        Bus::AddListener(name_, handler);
        return Subscription(name_, handler, std::const_pointer_cast<void>(std::move(owned)));
    }

    std::string_view name_;
};
