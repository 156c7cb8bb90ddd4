#pragma once
// The title screen's small line under the player chip saying where the player's answers stand with
// the class server ("Class: up to date", "Class: offline, trying again"...); empty for a player in
// no class, and in a game with no sync service. The status reads the record, so it is read again
// only when the service says it may have changed, another player is chosen or the language
// changes: the title rests
// between the service's passes like any other screen.
#include <cstdint>
#include <string>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class SyncStatusBehavior : public host::Component {
  public:
    host::Ref<host::Label> label;
    /// Keys of the texts by status (data/lang, sync.status.*).
    std::string syncedKey, syncingKey, waitingKey, offlineKey, leftKey, refusedKey;

    void Update() override;
    /// Nothing timed: a change of status comes with a frame (the service asks for one).
    double UpdateDue() const override { return kOnChange; }

  private:
    bool read_ = false;
    std::uint64_t changes_ = 0;
    std::int64_t profile_ = 0;
    std::uint64_t language_ = 0;
    std::string shown_;
};
