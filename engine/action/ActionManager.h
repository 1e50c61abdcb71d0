// ActionManager: runs every action and timed call of the scene graph on one game-time line.
// advanceTo(t) walks from the current time to t event by event: at each event time it brings all
// running actions to that time, then fires the events due there in the order the actions were
// started. Work started from a callback starts at the callback's exact time. Actions of a node
// that is not in the running scene are paused and keep their place when resumed.
// Cost per event: one pass over the running actions. Frame thread only. Depends on base.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

using TimerId = std::uint64_t;

class ActionManager {
public:
    // Zero-length work that keeps re-arming itself is cut off after this many passes at one time.
    static constexpr int kMaxPassesPerInstant = 1000;

    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts the action on the target at the current time.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;
    int getNumberOfRunningActions() const;

    // A call at now + delay on the target's clock. Ids are never reused.
    TimerId scheduleOnce(Node* target, std::function<void()> call, double delay, bool paused);
    void unschedule(TimerId id);
    void unscheduleAllForTarget(const Node* target);
    bool isScheduled(TimerId id) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    // Advances by dt from the current time.
    void update(double dt);
    // Advances to game time t (no-op if t is not ahead, except for work started in the past).
    void advanceTo(double time);
    // Ends the advance in progress once the events due at the current time have run, so the
    // caller can change the world (a scene change asked for in a callback) at that exact time
    // and then advance on. Outside an advance it does nothing.
    void interrupt() {
        if (advancing_ > 0) {
            interrupted_ = true;
        }
    }
    // The current game time: during a callback, that callback's exact time.
    double now() const { return now_; }
    // Sets the time that new work starts at; the next advanceTo catches up from there.
    void rewindStartTime(double time) { moveTimeTo(time); }

    // Stops everything and goes back to time 0.
    void reset();

    // Told the line's time whenever it changes (an event, the end of an advance, a rewind or a
    // reset), so a clock that follows it reads the exact time inside every callback.
    void setTimeListener(std::function<void(double time)> listener) {
        timeListener_ = std::move(listener);
    }

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        double startTime = 0.0;
        double seekedTo = 0.0; // local time the action's state is at
        double pausedAt = 0.0;
        std::uint64_t order = 0;
        TimerId timerId = 0; // non-zero: a timed call, not counted as an action
        bool paused = false;
        bool alive = true;
    };

    void addEntry(Action* action, Node* target, bool paused, TimerId timerId);
    void moveTimeTo(double time);
    void retire(Entry& entry);
    double nextEventAbsolute(const Entry& entry) const;
    void fireDue(double time);
    void seekAll(double time);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<const Node*, int> entriesPerTarget_;
    double now_ = 0.0;
    std::function<void(double)> timeListener_;
    bool interrupted_ = false;
    std::uint64_t nextOrder_ = 1;
    TimerId nextTimerId_ = 1;
    int advancing_ = 0;
};

} // namespace engine
