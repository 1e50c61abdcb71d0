// Ref: the intrusive reference count every engine object (nodes, actions) carries.
// An object starts with one reference; create() helpers hand that reference to the ReleasePool
// (autorelease) so it dies at the end of the frame unless something retained it. Counting is not
// thread-safe: refs live on the frame thread. Depends on nothing but the standard library.
#pragma once

#include <memory>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the ReleasePool, released when the pool drains (once per frame).
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

    // A token that expires when this object is destroyed; WeakRef is built on it.
    std::weak_ptr<const void> aliveToken() const;

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
    mutable std::shared_ptr<const void> aliveToken_;
};

// The end of every create() helper: a freshly constructed object whose init() ran. On success it
// goes to the release pool and is returned; on failure it is destroyed and null is returned.
template <typename T> T* finishCreate(T* fresh, bool initialised) {
    if (!initialised) {
        fresh->release();
        return nullptr;
    }
    fresh->autorelease();
    return fresh;
}

} // namespace engine
