// audio_limits: the ranges every audio backend accepts, so that all of them clamp alike. NaN reads
// as the neutral value. Header only, standard library only.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::audio_limits {

inline float clampOr(float value, float low, float high, float neutral) {
    return std::isnan(value) ? neutral : std::clamp(value, low, high);
}

inline float clampVolume(float value) {
    return clampOr(value, 0.0f, 1.0f, 0.0f);
}
inline float clampPitch(float value) {
    return clampOr(value, 0.5f, 2.0f, 1.0f);
}
inline float clampPan(float value) {
    return clampOr(value, -1.0f, 1.0f, 0.0f);
}

} // namespace engine::audio_limits
