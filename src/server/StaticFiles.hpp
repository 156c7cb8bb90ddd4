#pragma once
// The browser game served at the server's own origin, under one prefix ("/play/"), so the game's
// service worker (scoped to the folder it is served from) covers the game and never the teacher's
// pages or the API beside it. Only files inside the folder are served, symbolic links included.
#include <optional>
#include <string>

#include "server/Http.hpp"

namespace server {

class StaticFiles {
  public:
    /// Serves the files of `root` under `prefix` (which begins and ends with '/'). Throws
    /// std::runtime_error when `root` is not a folder with an index.html.
    StaticFiles(const std::string& root, std::string prefix);

    /// True for targets under the prefix (and the prefix without its last '/').
    bool Serves(const std::string& target) const;
    Response Handle(const Request& request) const;

  private:
    std::string root_;
    std::string prefix_;
};

}  // namespace server
