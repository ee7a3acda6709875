#pragma once
// Base of everything that lives in a scene (objects and components) and the handle that game code keeps
// to them: a Ref reads as empty once its target has been destroyed.
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace host {

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Lifetime {
    bool alive = true;
};

class Object {
public:
    Object()
        : lifetime_(std::make_shared<Lifetime>()) {}
    // A copy is a new object with a life of its own.
    Object(const Object&)
        : lifetime_(std::make_shared<Lifetime>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { lifetime_->alive = false; }

    bool IsAlive() const { return lifetime_->alive; }
    const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }

protected:
    void MarkDead() { lifetime_->alive = false; }

private:
    std::shared_ptr<Lifetime> lifetime_;
};

// Thrown by an access through a Ref whose target is gone: always a bug in the caller.
struct DeadReferenceError : std::logic_error {
    DeadReferenceError()
        : std::logic_error("access through a Ref whose target has been destroyed") {}
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
        : lifetime_(target ? target->lifetime() : nullptr)
        , target_(target) {}
    Ref(T& target)
        : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : lifetime_(other.lifetime_)
        , target_(other.target_) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const { return lifetime_ && lifetime_->alive ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) throw DeadReferenceError();
        return *p;
    }
    // Identity, whether alive or not; a dead Ref equals nullptr.
    bool operator==(const Ref& other) const { return get() == other.get() && SameTarget(other); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    // The address the Ref was made from, alive or not (for remapping copies).
    T* raw() const { return target_; }

    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

private:
    bool SameTarget(const Ref& other) const { return get() == nullptr || target_ == other.target_; }
    template <class U> friend class Ref;
    std::shared_ptr<Lifetime> lifetime_;
    T* target_ = nullptr;
};

} // namespace host
