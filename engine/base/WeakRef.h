// WeakRef<T>: a non-owning handle to a Ref object that reads as null once the object is gone.
// For callbacks that may outlive their target (service hooks, timers held elsewhere). Frame thread
// only: the object may not die on another thread while get() runs. Header only; depends on Ref.
#pragma once

#include "engine/base/Ref.h"

#include <memory>

namespace engine {

template <typename T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object)
        : object_(object), token_(object ? object->aliveToken() : std::weak_ptr<const void>{}) {}

    // The object, or null when it has been destroyed (or was never set).
    T* get() const { return token_.expired() ? nullptr : object_; }
    bool expired() const { return token_.expired(); }
    void reset() {
        object_ = nullptr;
        token_.reset();
    }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> token_;
};

} // namespace engine
