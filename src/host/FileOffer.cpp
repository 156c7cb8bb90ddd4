/*
 * Both calls look up the current engine's FileOffer service and answer false when there is no
 * engine or no such service; an accepted file waits in one slot until Take() empties it.
 */
#include "host/FileOffer.hpp"

namespace host {

bool FileOffer::Available() {
    Engine* e = Engine::TryCurrent();
    FileOffer* f = e ? e->FindService<FileOffer>() : nullptr;
    return f && f->available_;
}

bool FileOffer::Offer(OfferedFile file) {
    Engine* e = Engine::TryCurrent();
    FileOffer* f = e ? e->FindService<FileOffer>() : nullptr;
    if (!f || !f->available_) return false;
    f->pending_ = std::move(file);
    return true;
}

}  // namespace host
