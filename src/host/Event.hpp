#pragma once
// A host notification with handlers matched by receiver and operation, so a handler built afresh
// for the same object and member function unsubscribes the registered one. A receiver that is a host
// object (a component) and is destroyed without unsubscribing is skipped and dropped, never called.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "host/Ref.hpp"

namespace host {

template <class... Args>
class Event {
  public:
    /// A null receiver or operation is refused: nothing is added.
    template <class C>
    void Add(C* receiver, void (C::*op)(Args...)) {
        if (!receiver || !op) return;
        handlers_.push_back(Make(receiver, op));
        handlers_.back().id = ++nextId_;
    }
    template <class C>
    void Remove(C* receiver, void (C::*op)(Args...)) {
        const Entry key = Make(receiver, op);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->receiver == key.receiver && it->opSize == key.opSize &&
                std::memcmp(it->op, key.op, key.opSize) == 0) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    /// Calls every handler registered when the call starts, in registration order. A handler removed
    /// by an earlier one during the call is not called (its receiver may be gone); one added during
    /// the call is called from the next Invoke on.
    void Invoke(Args... args) {
        const auto snapshot = handlers_;
        for (const auto& h : snapshot) {
            if (!Registered(h.id)) continue;
            if (h.tracked && h.life.expired()) {
                std::erase_if(handlers_, [&](const Entry& e) { return e.id == h.id; });
                continue;
            }
            h.call(args...);
        }
    }
    std::size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

  private:
    struct Entry {
        std::size_t id = 0;
        const void* receiver = nullptr;
        unsigned char op[2 * sizeof(void*)] = {};
        std::size_t opSize = 0;
        std::function<void(Args...)> call;
        bool tracked = false;
        std::weak_ptr<void> life;
    };
    template <class C>
    static Entry Make(C* receiver, void (C::*op)(Args...)) {
        static_assert(sizeof(op) <= sizeof(Entry::op), "member pointer too large");
        Entry e;
        e.receiver = receiver;
        std::memcpy(e.op, &op, sizeof(op));
        e.opSize = sizeof(op);
        e.call = [receiver, op](Args... a) { (receiver->*op)(a...); };
        if constexpr (std::is_base_of_v<Trackable, C>) {
            e.tracked = true;
            e.life = static_cast<const Trackable*>(receiver)->LifeToken();
        }
        return e;
    }
    bool Registered(std::size_t id) const {
        for (const auto& h : handlers_)
            if (h.id == id) return true;
        return false;
    }
    std::vector<Entry> handlers_;
    std::size_t nextId_ = 0;
};

}  // namespace host
