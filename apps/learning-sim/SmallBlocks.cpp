// The simulator's operator new and delete: small blocks come from free lists of their size class,
// so the record's reads and the practice rules, which make and drop small vectors by the million
// in a run, do not pay for the general allocator. Linked into the learning-sim program only (it is
// single-threaded; each thread would have lists of its own). Big blocks go to malloc.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);  // keeps every block aligned as malloc's
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 32;  // blocks up to 512 bytes
constexpr std::size_t kBig = kClasses;

struct FreeBlock {
    FreeBlock* next;
};
thread_local FreeBlock* freeLists[kClasses] = {};

void* Allocate(std::size_t size) {
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kStep;
    if (cls >= kClasses) {
        auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
        if (!raw) throw std::bad_alloc();
        *reinterpret_cast<std::size_t*>(raw) = kBig;
        return raw + kHeader;
    }
    if (FreeBlock* block = freeLists[cls]) {
        freeLists[cls] = block->next;
        return block;
    }
    auto* raw = static_cast<unsigned char*>(std::malloc((cls + 1) * kStep + kHeader));
    if (!raw) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(raw) = cls;
    return raw + kHeader;
}

void Release(void* p) noexcept {
    if (!p) return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
    const std::size_t cls = *reinterpret_cast<std::size_t*>(raw);
    if (cls == kBig) {
        std::free(raw);
        return;
    }
    auto* block = static_cast<FreeBlock*>(p);
    block->next = freeLists[cls];
    freeLists[cls] = block;
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
