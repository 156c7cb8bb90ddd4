#pragma once
// Non-owning handles to host objects that read as empty once the object is gone, so "no source" and
// "no manager" checks are honest and nothing dangles. Every scene object and component is Trackable.
#include <memory>
#include <stdexcept>

namespace host {

class Trackable {
  public:
    Trackable() : life_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;
    std::weak_ptr<void> LifeToken() const { return life_; }

  private:
    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) token_ = static_cast<const Trackable*>(object)->LifeToken();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or nullptr once it has been destroyed (or when the handle was never set).
    T* Get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    /// Reaching through an empty handle throws std::logic_error (the frame loop logs it with the hook
    /// it happened in) instead of touching freed memory. Test with `if (ref)` first.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = Get();
        if (!p) throw std::logic_error("Ref: the object is gone or was never set");
        return *p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace host
