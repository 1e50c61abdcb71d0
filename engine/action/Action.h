// Action: something a node does over game time, run by the ActionManager.
// Exact time: an action lives on a local clock that starts at its exact start time. The manager
// asks each action for its next discrete event (an instant action firing, the end of a step),
// brings the action to that time with seek(), then lets the actions due fire their events in
// start order. Before an action that may run callbacks fires, every action is brought to that
// time, so callbacks run in order of their exact times and see the world at that time.
// Limits: an action runs on one target at a time; an interval's update() changes only its target.
// Depends on base and scene/Node.
#pragma once

#include "engine/base/Ref.h"

#include <limits>

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // Event times closer than this are one instant: sums of float durations round apart by a few
    // tenths of a microsecond (a 4.8 s hop against six 0.8 s beats), and which of two events at
    // "the same time" runs first must not hang on that rounding.
    static constexpr double kTimeEpsilon = 1e-6;

    // Called when the action starts on a target; captures the target's starting state.
    virtual void startWithTarget(Node* target);
    // Ends the action early or after it is done; no further events fire.
    virtual void stop();
    virtual bool isDone() const = 0;

    // Local time (seconds since this action started) of the next event not yet fired, or kNever.
    virtual double nextEventTime() const = 0;
    // Brings the continuous state to local time t without firing events (t <= nextEventTime()).
    virtual void seek(double localTime) = 0;
    // Fires every event due at or before local time t; state is already at t.
    virtual void fireEvents(double localTime) = 0;
    // Whether some event of this action may run code beyond the actions themselves (a callback,
    // an unknown kind of action). Only before those does the manager bring the whole world to the
    // event's time; other events touch their own action alone.
    virtual bool mayRunCallbacks() const { return true; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isStopped() const { return stopped_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    bool stopped_ = false;

private:
    friend class ActionManager;
    int tag_ = kInvalidTag;
    bool running_ = false; // an ActionManager runs it as one of its entries
};

// An action with a known length.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    // Progress 0..1 (eases may overshoot). Composite actions fire the events they cross.
    virtual void update(double progress) = 0;

protected:
    explicit FiniteTimeAction(double duration);
    // Seeks and fires in time order up to local time t: the local form of the manager's loop.
    void runTo(double localTime);

    double duration_ = 0.0;
};

} // namespace engine
