#include "event_bus/MessengerInternal.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace messenger_detail {

void ThrowEmptyHandler(std::string_view what) {
    throw std::invalid_argument(std::string(what));
}

void ThrowNullReceiver() {
    throw std::invalid_argument("A member function handler needs a receiver object");
}

}  // namespace messenger_detail

namespace {

// Constant-initialised and never destroyed: components destroyed during program exit may still
// unsubscribe, and no static initialiser can run before the table exists.
union TableStorage {
    MessengerEventTable table;
#if defined(__cpp_lib_constexpr_vector)
    constexpr TableStorage() : table() {}
    ~TableStorage() {}
};
constinit TableStorage storage;
#else
    TableStorage() : table() {}
    ~TableStorage() {}
};
TableStorage storage;
#endif

MessengerEventTable& Table() noexcept {
    return storage.table;
}

}  // namespace

const MessengerEventTable& MessengerInternal::eventTable = storage.table;

// ---- event table ----

MessengerEventEntry* MessengerEventTable::Find(std::string_view eventType) noexcept {
    return const_cast<MessengerEventEntry*>(std::as_const(*this).Find(eventType));
}

std::pair<MessengerEventEntry*, bool> MessengerEventTable::FindOrCreate(std::string_view eventType) {
    if (MessengerEventEntry* found = Find(eventType)) return {found, false};
    // At most half full, so probes stay short and a free slot always exists.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t hash = Hash(eventType);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    Slot& slot = slots_[i];
    slot.name.assign(eventType);
    slot.hash = hash;
    slot.entry = MessengerEventEntry{};
    slot.used = true;
    ++count_;
    return {&slot.entry, true};
}

void MessengerEventTable::Grow() {
    std::vector<Slot> bigger(std::max<std::size_t>(8, slots_.size() * 2));
    const std::size_t mask = bigger.size() - 1;
    for (Slot& slot : slots_) {
        if (!slot.used) continue;
        std::size_t i = slot.hash & mask;
        while (bigger[i].used) i = (i + 1) & mask;
        bigger[i] = std::move(slot);
    }
    slots_.swap(bigger);
}

void MessengerEventTable::Erase(std::string_view eventType) noexcept {
    if (count_ == 0) return;
    const std::uint64_t hash = Hash(eventType);
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = hash & mask;
    for (;; hole = (hole + 1) & mask) {
        if (!slots_[hole].used) return;
        if (slots_[hole].hash == hash && slots_[hole].name == eventType) break;
    }
    // Backward-shift deletion: pull later members of the probe run into the hole so that lookups
    // never need tombstones.
    for (std::size_t j = (hole + 1) & mask; slots_[j].used; j = (j + 1) & mask) {
        const std::size_t home = slots_[j].hash & mask;
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        slots_[hole] = std::move(slots_[j]);
        hole = j;
    }
    Slot& freed = slots_[hole];
    freed.name.clear();
    freed.hash = 0;
    freed.entry = MessengerEventEntry{};
    freed.used = false;
    --count_;
}

// ---- core operations ----

namespace {

std::string InconsistentMessage(std::string_view eventType, const MessengerHandlerType& current,
                                const MessengerHandlerType& other, std::string_view beingWhat) {
    std::string msg = "Attempting to ";
    msg += beingWhat == "added" ? "add" : "remove";
    msg += " listener with inconsistent signature for event type ";
    msg += eventType;
    msg += ". Current listeners have type ";
    msg += current.name;
    msg += " and listener being ";
    msg += beingWhat;
    msg += " has type ";
    msg += other.name;
    return msg;
}

// The entry's list, made private to the table first if a running broadcast shares it.
std::vector<MessengerHandlerBase>& Writable(MessengerEventEntry& entry) {
    if (entry.handlers.Shared()) {
        auto* copy = new MessengerHandlerList{entry.handlers->handlers};
        entry.handlers = MessengerHandlerListRef(copy);
    }
    return entry.handlers->handlers;
}

}  // namespace

MessengerEventEntry& MessengerInternal::OnListenerAdding(std::string_view eventType,
                                                         const MessengerHandlerBase& listenerBeingAdded) {
    MessengerEventEntry& entry = *Table().FindOrCreate(eventType).first;
    if (!entry.HoldsNothing()) {
        if (listenerBeingAdded.IsEmpty()) {
            messenger_detail::ThrowEmptyHandler(
                "Attempting to add an empty handler (it names no operation) for event type " +
                std::string(eventType));
        }
        if (entry.type != &listenerBeingAdded.Type()) {
            throw ListenerException(
                InconsistentMessage(eventType, *entry.type, listenerBeingAdded.Type(), "added"));
        }
    }
    return entry;
}

void MessengerInternal::AddListener(std::string_view eventType, const MessengerHandlerBase& callback) {
    const bool existed = eventTable.Contains(eventType);
    MessengerEventEntry& entry = OnListenerAdding(eventType, callback);
    // An empty handler adds nothing: under a new name it leaves an entry that holds nothing.
    if (callback.IsEmpty()) return;
    try {
        if (entry.HoldsNothing()) {
            entry.handlers = MessengerHandlerListRef(new MessengerHandlerList{{callback}});
            entry.type = &callback.Type();
        } else {
            Writable(entry).push_back(callback);
        }
    } catch (...) {
        // Out of memory: leave the table as it was.
        if (!existed) Table().Erase(eventType);
        throw;
    }
}

MessengerEventEntry& MessengerInternal::OnListenerRemoving(std::string_view eventType,
                                                           const MessengerHandlerBase& listenerBeingRemoved) {
    MessengerEventEntry* entry = Table().Find(eventType);
    if (entry == nullptr) {
        throw ListenerException("Attempting to remove listener for type " + std::string(eventType) +
                                " but Messenger doesn't know about this event type.");
    }
    if (entry->HoldsNothing()) {
        throw ListenerException("Attempting to remove listener with for event type " +
                                std::string(eventType) + " but current listener is null.");
    }
    if (listenerBeingRemoved.IsEmpty()) {
        messenger_detail::ThrowEmptyHandler(
            "Attempting to remove an empty handler (it names no operation) for event type " +
            std::string(eventType));
    }
    if (entry->type != &listenerBeingRemoved.Type()) {
        throw ListenerException(
            InconsistentMessage(eventType, *entry->type, listenerBeingRemoved.Type(), "removed"));
    }
    return *entry;
}

void MessengerInternal::RemoveListener(std::string_view eventType, const MessengerHandlerBase& handler) {
    MessengerEventEntry& entry = OnListenerRemoving(eventType, handler);
    const std::vector<MessengerHandlerBase>& current = entry.handlers->handlers;
    const auto last = std::find(current.rbegin(), current.rend(), handler);
    if (last == current.rend()) return;
    const auto index = static_cast<std::size_t>(std::distance(current.begin(), last.base()) - 1);
    if (current.size() == 1) {
        entry.handlers = MessengerHandlerListRef();
        entry.type = nullptr;
    } else {
        std::vector<MessengerHandlerBase>& list = Writable(entry);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }
    OnListenerRemoved(eventType);
}

void MessengerInternal::OnListenerRemoved(std::string_view eventType) {
    const MessengerEventEntry* entry = eventTable.Find(eventType);
    if (entry != nullptr && entry->HoldsNothing()) Table().Erase(eventType);
}

void MessengerInternal::ThrowNoListener(std::string_view eventType) {
    throw BroadcastException("Broadcasting message " + std::string(eventType) + " but no listener found.");
}

MessengerInternal::BroadcastException MessengerInternal::CreateBroadcastSignatureException(
    std::string_view eventType) {
    return BroadcastException("Broadcasting message " + std::string(eventType) +
                              " but listeners have a different signature than the broadcaster.");
}
