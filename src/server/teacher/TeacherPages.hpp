#pragma once
// The teacher's pages under /teacher: plain HTML made on the server (the class grid paints with its
// first response, on any tablet, with no script needed to read it), one style sheet and a little
// script for sorting. Every form carries a CSRF token; every change goes through the API's own
// routes, so a page can do nothing the API would refuse.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Api.hpp"
#include "server/Http.hpp"
#include "server/store/Store.hpp"
#include "server/teacher/ClassView.hpp"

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
    /// The class's view for `children` (as Children just read them).
    std::shared_ptr<const ClassView> ViewOf(std::int64_t classId, const std::vector<ChildInfo>& children);

    Store& store_;
    Api& api_;
    std::function<Millis()> clock_;

    // Cards never change once held, and only an erase takes any away (and the child with them): a
    // class's cards are kept between looks, and a child's are read again only when the number the
    // store counts for them has moved. A few classes are kept, the least recently seen dropped.
    struct CachedClass {
        std::vector<std::string> childIds;
        std::vector<std::int64_t> counts;
        std::vector<CardSummary> cards;
        std::uint64_t seen = 0;
        // The view last worked out, while its children, their cards and settings, and the minute
        // (for "this week") stay the same.
        std::shared_ptr<const ClassView> view;
        std::vector<ChildInfo> viewChildren;
        Millis viewMinute = -1;
    };
    static constexpr std::size_t kCachedClasses = 16;
    std::mutex cacheMutex_;
    std::map<std::int64_t, CachedClass> cache_;
    std::uint64_t looks_ = 0;
};

}  // namespace server
