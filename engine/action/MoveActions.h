// Position actions: MoveBy/MoveTo and JumpBy/JumpTo. They add their displacement to the target's
// position (in double precision), so several may move one node at once and a node ends at
// start + delta whatever the frame rate. A jump's x is linear; its y is the linear part plus
// height * 4 * f * (1 - f) for the fraction f of the current jump.
// Depends on ActionInterval and scene/Node.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Shared bookkeeping: the displacement from the start already applied to the target.
class PositionAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    using ActionInterval::ActionInterval;
    // Moves the target so that this action's displacement from its start is the given offset.
    void applyOffset(double offsetX, double offsetY);

private:
    double appliedX_ = 0.0;
    double appliedY_ = 0.0;
};

class MoveBy : public PositionAction {
public:
    static MoveBy* create(double duration, Vec2 delta);
    void update(double progress) override;

protected:
    MoveBy(double duration, Vec2 delta);
    Vec2 delta_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(double duration, Vec2 position);
    void startWithTarget(Node* target) override;

private:
    MoveTo(double duration, Vec2 position);
    Vec2 end_;
};

class JumpBy : public PositionAction {
public:
    static JumpBy* create(double duration, Vec2 delta, double height, int jumps);
    void update(double progress) override;

protected:
    JumpBy(double duration, Vec2 delta, double height, int jumps);
    Vec2 delta_;
    double height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(double duration, Vec2 position, double height, int jumps);
    void startWithTarget(Node* target) override;

private:
    JumpTo(double duration, Vec2 position, double height, int jumps);
    Vec2 end_;
};

} // namespace engine
