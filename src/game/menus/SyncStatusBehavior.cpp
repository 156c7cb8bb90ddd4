#include "menus/SyncStatusBehavior.hpp"

#include "host/Clock.hpp"
#include "language/Texts.hpp"
#include "sync/SyncService.hpp"

double SyncStatusBehavior::UpdateDue() const {
    const classsync::SyncService* sync = classsync::SyncService::Find();
    return sync && sync->Active() ? next_ : kOnChange;
}

void SyncStatusBehavior::Update() {
    const double now = host::Clock::Time();
    if (now < next_) return;
    next_ = now + everySeconds;
    classsync::SyncService* sync = classsync::SyncService::Find();
    using S = classsync::Status;
    const S status = sync ? sync->CurrentStatus() : S::NotJoined;
    const std::string* key = status == S::UpToDate  ? &syncedKey
                             : status == S::Syncing ? &syncingKey
                             : status == S::Waiting ? &waitingKey
                             : status == S::Offline ? &offlineKey
                             : status == S::Left    ? &leftKey
                             : status == S::Refused ? &refusedKey
                                                    : nullptr;
    const std::string text = key ? language::Text(*key) : std::string();
    if (text == shown_) return;
    shown_ = text;
    if (host::Label* l = label.Get()) l->text = text;
}
