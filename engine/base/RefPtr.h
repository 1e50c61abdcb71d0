// RefPtr<T>: a smart handle that holds one counted reference to an engine::Ref object.
// Copying retains, destruction releases. Header only; depends on Ref.
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <utility>

namespace engine {

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference of its own and leaves the caller's in place, so an object straight from new
    // then counts two.
    RefPtr(T* object) : object_(object) { retainObject(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { retainObject(); }
    // Takes over the other handle's reference, so the count does not change and the other is left
    // null.
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& other) : object_(other.get()) { retainObject(); }
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        // Without this check, moving a handle onto itself would release its object and leave it
        // null.
        if (this != &other) {
            releaseObject();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    void reset(T* object = nullptr) {
        // Retaining comes before releasing: when the same object with a count of 1 is set again,
        // it goes to 2 and back to 1 instead of being deleted.
        if (object != nullptr) {
            object->retain();
        }
        releaseObject();
        object_ = object;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }
    bool operator==(const T* other) const { return object_ == other; }

private:
    void retainObject() {
        if (object_ != nullptr) {
            object_->retain();
        }
    }
    void releaseObject() {
        if (object_ != nullptr) {
            // The handle is emptied before the release, so a destructor that reaches back to it
            // finds null and cannot release twice.
            std::exchange(object_, nullptr)->release();
        }
    }

    T* object_ = nullptr;
};

} // namespace engine
