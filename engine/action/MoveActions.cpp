/*
 * Moves a node by differences: each update works out the whole offset for its progress, and
 * applyOffset adds the part not yet applied. Starting comes first, as it zeroes the applied offset
 * and, for MoveTo and JumpTo, turns the end position into a delta from where the target then
 * stands.
 */
#include "engine/action/MoveActions.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

void PositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    appliedX_ = 0.0;
    appliedY_ = 0.0;
}

void PositionAction::applyOffset(double offsetX, double offsetY) {
    if (target_ == nullptr) {
        return;
    }
    // With 4 applied, an offset of 10 moves the node by 6, and an offset of 3 moves it back by 1.
    target_->translatePrecisely(offsetX - appliedX_, offsetY - appliedY_);
    appliedX_ = offsetX;
    appliedY_ = offsetY;
}

MoveBy::MoveBy(double duration, Vec2 delta) : PositionAction(duration), delta_(delta) {}

MoveBy* MoveBy::create(double duration, Vec2 delta) {
    auto* action = new MoveBy(duration, delta);
    return finishCreate(action, true);
}

void MoveBy::update(double progress) {
    applyOffset(delta_.x * progress, delta_.y * progress);
}

MoveTo::MoveTo(double duration, Vec2 position) : MoveBy(duration, Vec2()), end_(position) {}

MoveTo* MoveTo::create(double duration, Vec2 position) {
    auto* action = new MoveTo(duration, position);
    return finishCreate(action, true);
}

void MoveTo::startWithTarget(Node* target) {
    // Fixed at the start, so another move running meanwhile shifts the final position away from
    // end_.
    delta_ = end_ - target->getPosition();
    MoveBy::startWithTarget(target);
}

JumpBy::JumpBy(double duration, Vec2 delta, double height, int jumps)
    : PositionAction(duration), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 0) {}

JumpBy* JumpBy::create(double duration, Vec2 delta, double height, int jumps) {
    auto* action = new JumpBy(duration, delta, height, jumps);
    return finishCreate(action, true);
}

void JumpBy::update(double progress) {
    // With 2 jumps, progress 0.25 gives frac 0.5 and an arc of height_, the peak; progress 0.5 and
    // 1 give frac 0, back on the straight line. With 0 jumps the arc stays 0.
    const double frac = std::fmod(progress * jumps_, 1.0);
    const double arc = height_ * 4.0 * frac * (1.0 - frac);
    applyOffset(delta_.x * progress, arc + delta_.y * progress);
}

JumpTo::JumpTo(double duration, Vec2 position, double height, int jumps)
    : JumpBy(duration, Vec2(), height, jumps), end_(position) {}

JumpTo* JumpTo::create(double duration, Vec2 position, double height, int jumps) {
    auto* action = new JumpTo(duration, position, height, jumps);
    return finishCreate(action, true);
}

void JumpTo::startWithTarget(Node* target) {
    delta_ = end_ - target->getPosition();
    JumpBy::startWithTarget(target);
}

} // namespace engine
