// Opacity and color actions: FadeTo (FadeIn = to 255, FadeOut = to 0) and TintTo.
// Depends on ActionInterval and scene/Node.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Color.h"

#include <cstdint>

namespace engine {

// Fades from the opacity found at the start to end_. A restart reads the opacity again, so one
// action can run from different values.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double progress) override;

protected:
    FadeTo(double duration, std::uint8_t opacity);

private:
    std::uint8_t end_;
    // A placeholder until startWithTarget replaces it.
    std::uint8_t start_ = 255;
};

// Begins at the target's present opacity, not at 0, so a node already at 255 shows no change.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);

private:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);

private:
    using FadeTo::FadeTo;
};

// Blends red, green and blue separately and leaves opacity alone.
class TintTo : public ActionInterval {
public:
    static TintTo* create(double duration, Color3B color);
    static TintTo* create(double duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;
    void update(double progress) override;

private:
    TintTo(double duration, Color3B color);
    Color3B end_;
    Color3B start_;
};

} // namespace engine
