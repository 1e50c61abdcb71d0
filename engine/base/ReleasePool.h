// ReleasePool: deferred release. autorelease() parks one reference here; the Director drains the
// pool once per frame, after the frame's actions and scene changes. Frame thread only.
// Depends on Ref.
#pragma once

#include <vector>

namespace engine {

class Ref;

class ReleasePool {
public:
    static ReleasePool& getInstance();

    void add(Ref* object);
    // Releases every parked reference. Objects autoreleased while draining wait for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    ReleasePool() = default;
    std::vector<Ref*> objects_;
};

} // namespace engine
