#pragma once
// Weak references between objects: a handle reads as empty once its target is destroyed.
#include <memory>

namespace engine {

// Every object and component owns one of these; handles watch it.
struct Lifetime {
    bool alive = true;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    T* Get() const {
        auto l = life_.lock();
        return (l && l->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? target->LifetimeToken() : std::weak_ptr<Lifetime>{};
    }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::weak_ptr<Lifetime> life_;
};

}  // namespace engine
