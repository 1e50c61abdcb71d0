/*
 * Parks references in one process-wide list until drain() releases them.
 */
#include "engine/base/ReleasePool.h"

#include "engine/base/Ref.h"

namespace engine {

ReleasePool& ReleasePool::getInstance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::add(Ref* object) {
    if (object != nullptr) {
        objects_.push_back(object);
    }
}

void ReleasePool::drain() {
    std::vector<Ref*> draining;
    // Swapped out first, since a release that calls add() could invalidate a loop over objects_.
    draining.swap(objects_);
    for (Ref* object : draining) {
        object->release();
    }
}

} // namespace engine
