// PickupStar: where the run's one pick-up star is at a game time, as the Game scene's actions
// move it: placed above a platform, it scrolls with it; it bobs for ever from the start of the
// run (a placement keeps the bob's phase, from where it stands); a taken star stops scrolling and
// rises away, once more for each time it is taken again on its way up. Times only move forward
// between calls (the bob's cycles are counted on as the engine counts them). Pure.
#pragma once

#include "engine/base/Rect.h"

#include <vector>

class PickupStar {
public:
    // The run starts at `time`: the bob begins afresh.
    void startBob(double time);
    void place(float x, float y, double time, float travelTime);
    void take(double time);

    bool isPlaced() const { return placed_; }
    engine::Rect boxAt(double time);

private:
    double bobOffsetAt(double time);
    float xAt(double time) const;

    bool placed_ = false;
    float x_ = 0.0f;
    float y_ = 0.0f;
    double placedAt_ = 0.0;
    double travelTime_ = 0.0;
    double bobAtPlacement_ = 0.0;
    bool scrolling_ = false;
    float stoppedX_ = 0.0f;
    std::vector<double> risingSince_;
    double bobStart_ = 0.0;
    double bobCycleStart_ = 0.0; // since bobStart_, as the engine adds up the cycles
};
