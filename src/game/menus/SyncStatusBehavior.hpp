#pragma once
// The title screen's small line under the player chip saying where the player's answers stand with
// the class server ("Class: up to date", "Class: offline, trying again"...); empty for a player in
// no class, and in a game with no sync service. It looks again once a second, not every frame: the
// status reads the record.
#include <string>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class SyncStatusBehavior : public host::Component {
  public:
    host::Ref<host::Label> label;
    /// Keys of the texts by status (data/lang, sync.status.*).
    std::string syncedKey, syncingKey, waitingKey, offlineKey, leftKey, refusedKey;
    float everySeconds = 1.0f;

    void Update() override;
    /// Nothing to look at for a player in no class (or with no sync service): the loop may sleep.
    /// Otherwise the next look, once a second.
    double UpdateDue() const override;

  private:
    double next_ = 0;
    std::string shown_;
};
