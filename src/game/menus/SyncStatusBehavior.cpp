/*
 * Turns the sync service's status into the label's text behind two checks: the status is read only
 * when one of three remembered inputs has changed, and the label is written only when the
 * resulting text differs from the last.
 */
#include "menus/SyncStatusBehavior.hpp"

#include "language/Language.hpp"
#include "language/Texts.hpp"
#include "learning/LearningRecord.hpp"
#include "sync/SyncService.hpp"

void SyncStatusBehavior::Update() {
    classsync::SyncService* sync = classsync::SyncService::Find();
    const learning::LearningRecord* record = learning::LearningRecord::Find();
    const std::uint64_t changes = sync ? sync->StatusChanges() : 0;
    const std::int64_t profile = record ? static_cast<std::int64_t>(record->Current().id) : 0;
    const auto language = language::LanguageGeneration();
    // Without read_ the first call could stop here, since with no service and no record the inputs
    // can equal the fields' initial zeros.
    if (read_ && changes == changes_ && profile == profile_ && language == language_) return;
    read_ = true;
    changes_ = changes;
    profile_ = profile;
    language_ = language;
    using S = classsync::Status;
    const S status = sync ? sync->CurrentStatus() : S::NotJoined;
    // A status not listed, such as NotJoined, leaves the key null and the text empty.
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
