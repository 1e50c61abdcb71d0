// ActionManager: runs every action and timed call of the scene graph on one game-time line.
// advanceTo(t) walks from the current time to t event by event and fires the events due at each
// time in the order the actions were started. Events within Action::kTimeEpsilon (a microsecond)
// of the earliest are one instant: they fire together at its time, in start order. Before an event
// that may run a callback, every running action is brought to that exact time, so the callback sees
// the world at its time; an event that runs none (a move ending, a sequence stepping on, a
// RemoveSelf) brings only its own action there, and the rest catch up before the next callback or
// at the end of the advance. A paused action is first brought to the current time (a node leaving
// the scene pauses before its clean-up stops its work). Work started from a callback starts at the
// callback's exact time. Actions of a node that is not in the running scene are paused and keep
// their place when resumed. Cost: next events come from a heap, O(log n) per event; one pass over
// the running actions per callback time and per advance. Frame thread only. Depends on base.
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
        double seekedTo = 0.0;  // local time the action's state is at
        double nextLocal = 0.0; // local time of its next event, as the action last said
        double pausedAt = 0.0;
        std::size_t nextOfTarget = kNoEntry; // the target's next entry in start order
        std::uint64_t generation = 0;        // bumped whenever its place in the heap changes
        TimerId timerId = 0;                 // non-zero: a timed call, not counted as an action
        bool paused = false;
        bool alive = true;
        bool mayRunCallbacks = true;
    };
    // A target's live entries, chained through the list so that nothing scans all of it.
    struct TargetChain {
        std::size_t first = kNoEntry;
        std::size_t last = kNoEntry;
        int live = 0;
    };
    // A next event time in the heap; stale once its entry's generation has moved on.
    struct Pending {
        double time = 0.0;
        std::size_t index = 0;
        std::uint64_t generation = 0;
    };

    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

    // Calls visit(index) for each live entry of the target in start order until it returns true.
    // The visit may add or retire entries.
    template <typename Self, typename Visit>
    static void visitTarget(Self& self, const Node* target, Visit visit);
    void addEntry(Action* action, Node* target, bool paused, TimerId timerId);
    void chain(std::size_t index);
    void moveTimeTo(double time);
    void retire(Entry& entry);
    void schedule(std::size_t index);
    bool isCurrent(const Pending& pending) const;
    double nextEventTime();
    void collectDue(double time);
    void fireEntry(std::size_t index, double time);
    void catchUp(Entry& entry, double time);
    void catchUpAll(double time);
    void compact();
    void rebuildHeap();

    std::vector<Entry> entries_; // in start order
    std::vector<Pending> heap_;  // min-heap on time
    std::vector<std::size_t> due_;
    std::unordered_map<const Node*, TargetChain> targets_;
    double now_ = 0.0;
    std::function<void(double)> timeListener_;
    std::size_t retired_ = 0;
    bool interrupted_ = false;
    bool worldAtNow_ = true; // every running action is at now_
    TimerId nextTimerId_ = 1;
    int advancing_ = 0;
};

} // namespace engine
