/*
 * Carries an object from its first reference to its deletion: release() deletes it at zero, so the
 * caller must not touch it afterwards. The alive token is made on first request and then shared.
 */
#include "engine/base/Ref.h"

#include "engine/base/ReleasePool.h"

#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount_ > 0);
    ++referenceCount_;
}

void Ref::release() {
    assert(referenceCount_ > 0);
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance().add(this);
    return this;
}

std::weak_ptr<const void> Ref::aliveToken() const {
    if (!aliveToken_) {
        aliveToken_ = std::make_shared<int>(0);
    }
    return aliveToken_;
}

} // namespace engine
