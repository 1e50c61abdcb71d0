// TrackPlatform: one platform of the track, and where it is at a game time: made at (x, y), it
// scrolls track::kScrollDistance in its travel time, at the speed of the moment it was made.
// Positions are computed as the scene's move actions compute them, in double precision and kept
// as float, and its box as the scene's bounding box. Pure.
#pragma once

#include "engine/base/Rect.h"
#include "gameplay/run/TrackRules.h"

struct TrackPlatform {
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
    double madeAt = 0.0;
    float travelTime = 0.0f;
    int color = 1;
    track::PlatformKind kind = track::PlatformKind::Plain;

    float xAt(double time) const;
    engine::Rect boxAt(double time) const;
};
