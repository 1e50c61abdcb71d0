/*
 * Turns a game time into a platform's x by linear interpolation over its travel, and moves its box
 * along with that x.
 */
#include "gameplay/run/TrackPlatform.h"

#include "engine/base/AffineTransform.h"

#include <algorithm>

float TrackPlatform::xAt(double time) const {
    // The clamp holds the platform at x before madeAt and at x - 960 once its travel is over.
    const double progress = std::clamp((time - madeAt) / static_cast<double>(travelTime), 0.0, 1.0);
    return static_cast<float>(static_cast<double>(x) +
                              static_cast<double>(track::kScrollDistance) * progress);
}

engine::Rect TrackPlatform::boxAt(double time) const {
    const float width = track::kPlatformWidth;
    const float height = track::kPlatformHeight;
    return engine::AffineTransform::place({xAt(time), y}, {width * 0.5f, height * 0.5f}, 1.0f, 1.0f,
                                          0.0f)
        .applyToRect({0.0f, 0.0f, width, height});
}
