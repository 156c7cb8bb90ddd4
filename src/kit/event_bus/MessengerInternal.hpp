#pragma once
// The core of the event bus: the one process-wide table from event name to handlers and every check
// the typed Messenger facades rely on. Only the facades call its operations.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "event_bus/MessengerHandler.hpp"
#include "event_bus/MessengerMode.hpp"

// The handlers of one event name, in registration order. Shared copy-on-write between the table and
// the broadcasts that are running, so a broadcast's snapshot costs one reference-count bump and a
// change during a broadcast copies the list instead of touching the snapshot. The count is not atomic:
// the bus belongs to the main thread.
class MessengerHandlerList {
  public:
    std::vector<MessengerHandlerBase> handlers;
    std::size_t references = 1;
};

// An owning reference to a MessengerHandlerList; empty means the entry holds nothing.
class MessengerHandlerListRef {
  public:
    MessengerHandlerListRef() noexcept = default;
    explicit MessengerHandlerListRef(MessengerHandlerList* adopted) noexcept : list_(adopted) {}
    MessengerHandlerListRef(const MessengerHandlerListRef& other) noexcept : list_(other.list_) {
        if (list_ != nullptr) ++list_->references;
    }
    MessengerHandlerListRef(MessengerHandlerListRef&& other) noexcept
        : list_(std::exchange(other.list_, nullptr)) {}
    MessengerHandlerListRef& operator=(MessengerHandlerListRef other) noexcept {
        std::swap(list_, other.list_);
        return *this;
    }
    ~MessengerHandlerListRef() {
        if (list_ != nullptr && --list_->references == 0) delete list_;
    }

    explicit operator bool() const noexcept { return list_ != nullptr; }
    MessengerHandlerList* get() const noexcept { return list_; }
    MessengerHandlerList* operator->() const noexcept { return list_; }
    bool Shared() const noexcept { return list_ != nullptr && list_->references > 1; }

  private:
    MessengerHandlerList* list_ = nullptr;
};

// One entry of the event table: nothing (no handler type), or a non-empty list of handlers of one type.
struct MessengerEventEntry {
    const MessengerHandlerType* type = nullptr;
    MessengerHandlerListRef handlers;

    bool HoldsNothing() const noexcept { return !handlers; }
    std::size_t Count() const noexcept { return handlers ? handlers->handlers.size() : 0; }
};

// The map from event name to entry. Names compare exactly (case-sensitive; the empty name is valid).
// Open addressing with linear probing over a power-of-two table: a broadcast's lookup is one hash of
// the name, a mask and usually one comparison.
class MessengerEventTable {
  public:
#if defined(__cpp_lib_constexpr_vector)
    constexpr MessengerEventTable() noexcept = default;
#else
    // Older libc++ (Emscripten's) has no constexpr std::vector; an empty table is all zero bytes there.
    MessengerEventTable() noexcept = default;
#endif

    // Inline so that a broadcast of a literal name hashes and compares it at compile time.
    const MessengerEventEntry* Find(std::string_view eventType) const noexcept {
        if (count_ == 0) return nullptr;
        const std::uint64_t hash = Hash(eventType);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.used) return nullptr;
            if (slot.hash == hash && std::string_view(slot.name) == eventType) return &slot.entry;
        }
    }
    bool Contains(std::string_view eventType) const noexcept {
        return Find(eventType) != nullptr;
    }
    std::size_t Size() const noexcept {
        return count_;
    }

  private:
    friend class MessengerInternal;

    struct Slot {
        std::string name;
        std::uint64_t hash = 0;
        MessengerEventEntry entry;
        bool used = false;
    };

    static std::uint64_t Load64(const char* p) noexcept {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static std::uint64_t Load32(const char* p) noexcept {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static std::uint64_t Mix(std::uint64_t h) noexcept {
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        return h;
    }
    static std::uint64_t Hash(std::string_view eventType) noexcept {
        const char* p = eventType.data();
        std::size_t n = eventType.size();
        std::uint64_t h = 0x9E3779B97F4A7C15ull * (n + 1);
        if (n >= 8) {
            const char* last = p + n - 8;
            for (; n > 8; p += 8, n -= 8) h = Mix(h ^ Load64(p));
            h = Mix(h ^ Load64(last));
        } else if (n >= 4) {
            h = Mix(h ^ (Load32(p) | (Load32(p + n - 4) << 32)));
        } else if (n > 0) {
            const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
            h = Mix(h ^ (byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16)));
        }
        return h;
    }
    MessengerEventEntry* Find(std::string_view eventType) noexcept;
    // Returns the entry and whether it was created.
    std::pair<MessengerEventEntry*, bool> FindOrCreate(std::string_view eventType);
    void Erase(std::string_view eventType) noexcept;
    void Grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

class MessengerInternal {
  public:
    class BroadcastException : public std::runtime_error {
      public:
        explicit BroadcastException(const std::string& msg) : std::runtime_error(msg) {}
    };
    class ListenerException : public std::runtime_error {
      public:
        explicit ListenerException(const std::string& msg) : std::runtime_error(msg) {}
    };

    // A snapshot of an entry's handlers, each of handler type T. Later changes to the entry do not
    // reach it.
    template <class T>
    class InvocationList {
      public:
        InvocationList() noexcept = default;

        std::size_t size() const noexcept { return list_ ? list_->handlers.size() : 0; }
        bool empty() const noexcept { return size() == 0; }
        // The stored form, for calling through T::Invoke without copying.
        const MessengerHandlerBase* begin() const noexcept {
            return list_ ? list_->handlers.data() : nullptr;
        }
        const MessengerHandlerBase* end() const noexcept { return begin() + size(); }
        T operator[](std::size_t i) const { return T(list_->handlers.at(i)); }

      private:
        friend class MessengerInternal;
        explicit InvocationList(const MessengerHandlerListRef& list) noexcept : list_(list) {}
        MessengerHandlerListRef list_;
    };

    static constexpr MessengerMode DEFAULT_MODE = MessengerMode::REQUIRE_LISTENER;
    // Created empty before any use, the same table for the life of the process, never cleared.
    static const MessengerEventTable& eventTable;

    static void AddListener(std::string_view eventType, const MessengerHandlerBase& callback);
    static void RemoveListener(std::string_view eventType, const MessengerHandlerBase& handler);

    template <class T>
    static InvocationList<T> GetInvocationList(std::string_view eventType) {
        const MessengerEventEntry* entry = eventTable.Find(eventType);
        if (entry == nullptr) return {};
        return GetInvocationList<T>(eventType, *entry);
    }
    // The same for an entry the caller has already looked up (a broadcast looks the name up once).
    template <class T>
    static InvocationList<T> GetInvocationList(std::string_view eventType, const MessengerEventEntry& entry) {
        if (entry.HoldsNothing()) throw CreateBroadcastSignatureException(eventType);
        if (entry.type != &T::StaticType()) throw std::bad_cast();
        return InvocationList<T>(entry.handlers);
    }

    // May create the entry; throws when the listener's type does not fit the entry's.
    static MessengerEventEntry& OnListenerAdding(std::string_view eventType,
                                                 const MessengerHandlerBase& listenerBeingAdded);
    static MessengerEventEntry& OnListenerRemoving(std::string_view eventType,
                                                   const MessengerHandlerBase& listenerBeingRemoved);
    static void OnListenerRemoved(std::string_view eventType);
    // Returns the entry for the name, or null when there is none and the mode allows that.
    static const MessengerEventEntry* OnBroadcasting(std::string_view eventType, MessengerMode mode) {
        const MessengerEventEntry* entry = eventTable.Find(eventType);
        if (entry == nullptr && mode == MessengerMode::REQUIRE_LISTENER) ThrowNoListener(eventType);
        return entry;
    }
    static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

  private:
    [[noreturn]] static void ThrowNoListener(std::string_view eventType);
};
