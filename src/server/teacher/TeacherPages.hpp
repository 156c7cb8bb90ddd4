#pragma once
// The teacher's pages under /teacher: plain HTML made on the server (the class grid paints with its
// first response, on any tablet, with no script needed to read it), one style sheet and a little
// script for sorting. Every form carries a CSRF token; every change goes through the API's own
// routes, so a page can do nothing the API would refuse.
#include <functional>
#include <optional>
#include <string>

#include "server/Api.hpp"
#include "server/Http.hpp"
#include "server/store/Store.hpp"

namespace server {

class TeacherPages {
  public:
    TeacherPages(Store& store, Api& api, std::function<Millis()> clock = {});

    /// True for targets under /teacher.
    static bool Serves(const std::string& target);
    /// Answers one request under /teacher. Never throws.
    Response Handle(const Request& request);

  private:
    Response Route(const Request& request, std::string& pattern);
    Millis Now() const { return clock_(); }

    Store& store_;
    Api& api_;
    std::function<Millis()> clock_;
};

}  // namespace server
