// Scale and rotation actions. ScaleTo/ScaleBy work per axis (a uniform factor sets both);
// RotateTo turns the short way round; RotateBy adds degrees (positive is clockwise on screen).
// Depends on ActionInterval and scene/Node.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(double progress) override;

protected:
    ScaleTo(double duration, float scaleX, float scaleY);
    float startX_ = 1.0f, startY_ = 1.0f;
    float endX_, endY_;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(double duration, float factor);
    static ScaleBy* create(double duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    ScaleBy(double duration, float factorX, float factorY);
    float factorX_, factorY_;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double progress) override;

private:
    RotateTo(double duration, float degrees);
    float end_;
    float start_ = 0.0f;
    float travel_ = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double progress) override;

private:
    RotateBy(double duration, float degrees);
    float degrees_;
    float start_ = 0.0f;
};

} // namespace engine
