/*
 * Animates a node's scale or rotation between a value read from the node at start and an end
 * value. startWithTarget captures the start and, where the end depends on it, computes that too;
 * update then sets the node's value from progress. It must therefore run before update, and a
 * restarted action continues from wherever the node is by then.
 */
#include "engine/action/TransformActions.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {

// Progress is not clamped, so an overshooting ease goes beyond the end: from 1 to 3 at progress
// 1.1 gives 3.2.
float lerp(float from, float to, double progress) {
    return static_cast<float>(from + (static_cast<double>(to) - from) * progress);
}

} // namespace

ScaleTo::ScaleTo(double duration, float scaleX, float scaleY)
    : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

ScaleTo* ScaleTo::create(double duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(double duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(duration, scaleX, scaleY);
    return finishCreate(action, true);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double progress) {
    if (target_ != nullptr) {
        target_->setScale(lerp(startX_, endX_, progress), lerp(startY_, endY_, progress));
    }
}

// The 1.0 end values only fill the base class until startWithTarget computes the real ones.
ScaleBy::ScaleBy(double duration, float factorX, float factorY)
    : ScaleTo(duration, 1.0f, 1.0f), factorX_(factorX), factorY_(factorY) {}

ScaleBy* ScaleBy::create(double duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(double duration, float factorX, float factorY) {
    auto* action = new ScaleBy(duration, factorX, factorY);
    return finishCreate(action, true);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first, since it reads the start scale used below. Run twice from
    // scale 1, a factor of 2 ends at 2, then at 4.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

RotateTo::RotateTo(double duration, float degrees) : ActionInterval(duration), end_(degrees) {}

RotateTo* RotateTo::create(double duration, float degrees) {
    auto* action = new RotateTo(duration, degrees);
    return finishCreate(action, true);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The remainder below lies between -180 and 180. From 350 to 10 degrees the difference of -340
    // becomes 20, so the node turns forward through 360 and the final update sets 10.
    start_ = target->getRotation();
    // The short way round.
    travel_ = std::remainder(end_ - start_, 360.0f);
}

void RotateTo::update(double progress) {
    if (target_ == nullptr) {
        return;
    }
    // The end is exactly the angle asked for, whatever turns came before; an ease may overshoot.
    target_->setRotation(progress == 1.0 ? end_ : static_cast<float>(start_ + travel_ * progress));
}

RotateBy::RotateBy(double duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}

RotateBy* RotateBy::create(double duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    return finishCreate(action, true);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(double progress) {
    if (target_ != nullptr) {
        // The angle is not wrapped, so 720 degrees makes two full turns and leaves the rotation
        // 720 higher.
        target_->setRotation(static_cast<float>(start_ + degrees_ * progress));
    }
}

} // namespace engine
