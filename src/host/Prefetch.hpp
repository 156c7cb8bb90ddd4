#pragma once
// A hint to the processor to start loading memory that a frame is about to read. A frame at rest
// comes after the window's sleep, when other programs have had the caches: asking for all the
// objects it will visit at once lets their loads overlap instead of coming one after the other.
#include <cstddef>

namespace host {

/// Starts loading the first `bytes` of the object at `p` into the cache; never faults, never waits.
inline void PrefetchBytes(const void* p, std::size_t bytes) {
#if defined(__GNUC__)
    const char* at = static_cast<const char*>(p);
    for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace host
