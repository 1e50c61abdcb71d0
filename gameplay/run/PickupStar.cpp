/*
 * Computes the star's box for a game time from recorded start times, without stepping it frame by
 * frame. startBob sets the phase, place and take record where and when the motion changed, and
 * boxAt adds scroll, bob and rises together. Both place and boxAt move the bob's cycle start
 * forward, so asking about a later time changes what an earlier one would give.
 */
#include "gameplay/run/PickupStar.h"

#include "engine/base/AffineTransform.h"
#include "engine/base/EaseCurves.h"
#include "gameplay/run/RunTimeline.h"
#include "gameplay/run/TrackRules.h"

#include <algorithm>

namespace {

constexpr double kBobPeriod = track::kStarBobSeconds + track::kStarBobSeconds;

// The clamp holds a finished motion at its end: a star past its travel time stays at x_ +
// kScrollDistance.
double progress(double elapsed, double duration) {
    return std::clamp(elapsed / duration, 0.0, 1.0);
}

} // namespace

void PickupStar::startBob(double time) {
    bobStart_ = time;
    bobCycleStart_ = 0.0;
}

void PickupStar::place(float x, float y, double time, float travelTime) {
    placed_ = true;
    x_ = x;
    y_ = y;
    placedAt_ = time;
    travelTime_ = travelTime;
    // boxAt subtracts this offset, so the star starts exactly at y even when placed in mid-bob.
    bobAtPlacement_ = bobOffsetAt(time);
    scrolling_ = true;
    risingSince_.clear();
}

void PickupStar::take(double time) {
    if (scrolling_) {
        // xAt must be asked while scrolling_ is still set; afterwards it returns stoppedX_ itself.
        // A second take skips this and only adds a rise.
        stoppedX_ = xAt(time);
        scrolling_ = false;
    }
    risingSince_.push_back(time);
}

// Up kStarBobHeight over the first half of a cycle, down over the second; a step or a cycle
// ending within the engine's instant has ended.
double PickupStar::bobOffsetAt(double time) {
    const double local = time - bobStart_;
    while (bobCycleStart_ + kBobPeriod <= local + RunTimeline::kInstant) {
        bobCycleStart_ += kBobPeriod;
    }
    // Can be a hair below zero when a cycle was ended within kInstant; progress clamps that to 0.
    const double inCycle = local - bobCycleStart_;
    const double height = track::kStarBobHeight;
    if (track::kStarBobSeconds <= inCycle + RunTimeline::kInstant) {
        return height - height * progress(inCycle - track::kStarBobSeconds, track::kStarBobSeconds);
    }
    return height * progress(inCycle, track::kStarBobSeconds);
}

float PickupStar::xAt(double time) const {
    if (!scrolling_) {
        return stoppedX_;
    }
    return static_cast<float>(static_cast<double>(x_) +
                              static_cast<double>(track::kScrollDistance) *
                                  progress(time - placedAt_, travelTime_));
}

engine::Rect PickupStar::boxAt(double time) {
    double y = static_cast<double>(y_) + (bobOffsetAt(time) - bobAtPlacement_);
    for (const double since : risingSince_) {
        y += static_cast<double>(track::kTakenStarRise) *
             engine::curve::exponentialIn(progress(time - since, track::kTakenStarRiseTime));
    }
    const float size = track::kStarSize;
    return engine::AffineTransform::place({xAt(time), static_cast<float>(y)},
                                          {size * 0.5f, size * 0.5f}, 1.0f, 1.0f, 0.0f)
        .applyToRect({0.0f, 0.0f, size, size});
}
