#pragma once
// Handing a file to the player: a browser page offers it as a download ("answers.csv"). The game
// asks with Offer; a platform that can hand files over says so with SetAvailable and takes each
// offer after the frame. Where none can (a desktop window, the headless driver) Available() is
// false, and a game shows no button for it.
#include <optional>
#include <string>
#include <utility>

#include "host/Engine.hpp"

namespace host {

struct OfferedFile {
    /// A file name to suggest ("Player 1 answers.csv"); the platform may change it.
    std::string name;
    /// The media type ("text/csv").
    std::string type;
    std::string contents;
};

class FileOffer : public EngineService {
  public:
    /// Whether the platform of Engine::Current() hands files to the player.
    static bool Available();
    /// Offers the file (a later offer in the same frame replaces it). False, offering nothing,
    /// where the platform cannot.
    static bool Offer(OfferedFile file);

    void SetAvailable(bool available) { available_ = available; }
    /// The file offered since the last call, if any.
    std::optional<OfferedFile> Take() { return std::exchange(pending_, std::nullopt); }

  private:
    bool available_ = false;
    std::optional<OfferedFile> pending_;
};

}  // namespace host
