#pragma once

#include <memory>

namespace engine {

/// Base of everything a handle can point at. The life token dies with the object, so handles
/// taken earlier resolve to null instead of dangling.
class Object {
public:
    Object() : token_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<char> LifeToken() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

/// A non-owning handle that checks liveness: get() is null once the target is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) {
        if (p) token_ = p->LifeToken();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    Ref(const Ref<U>& other) : p_(other.get()) {
        if (p_) token_ = p_->LifeToken();
    }

    T* get() const { return token_.expired() ? nullptr : p_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        p_ = nullptr;
        token_.reset();
    }

private:
    T* p_ = nullptr;
    std::weak_ptr<char> token_;
};

} // namespace engine
