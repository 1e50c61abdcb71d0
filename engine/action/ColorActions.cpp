/*
 * Fades opacity and tints color by blending from the value the target had at the start to a fixed
 * end value. startWithTarget has to run before update, because it reads that start value. Each
 * update sets an absolute value worked out from progress alone, so two fades running on one node
 * overwrite each other instead of adding up.
 */
#include "engine/action/ColorActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t blend(std::uint8_t from, std::uint8_t to, double progress) {
    // Computed in double, so a falling channel gets a negative step: 200 to 100 at 0.25 gives 175.
    const double value = from + (static_cast<double>(to) - from) * progress;
    // Progress above 1 can overshoot: 200 to 255 at 1.5 gives 282.5, which rounds to 283 and is
    // held at 255 instead of wrapping.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

FadeTo::FadeTo(double duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

FadeTo* FadeTo::create(double duration, std::uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    return finishCreate(action, true);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(double progress) {
    if (target_ != nullptr) {
        target_->setOpacity(blend(start_, end_, progress));
    }
}

FadeIn* FadeIn::create(double duration) {
    auto* action = new FadeIn(duration, 255);
    return finishCreate(action, true);
}

FadeOut* FadeOut::create(double duration) {
    auto* action = new FadeOut(duration, 0);
    return finishCreate(action, true);
}

TintTo::TintTo(double duration, Color3B color) : ActionInterval(duration), end_(color) {}

TintTo* TintTo::create(double duration, Color3B color) {
    auto* action = new TintTo(duration, color);
    return finishCreate(action, true);
}

TintTo* TintTo::create(double duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(double progress) {
    if (target_ != nullptr) {
        target_->setColor(Color3B(blend(start_.r, end_.r, progress),
                                  blend(start_.g, end_.g, progress),
                                  blend(start_.b, end_.b, progress)));
    }
}

} // namespace engine
