#include "engine/action/ActionManager.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    const bool running = std::any_of(entries_.begin(), entries_.end(), [action](const Entry& e) {
        return e.alive && e.action.get() == action;
    });
    if (running) {
        Log::error("actions", "an action is already running; it runs on one node at a time");
        return;
    }
    addEntry(action, target, paused, 0);
}

void ActionManager::addEntry(Action* action, Node* target, bool paused, TimerId timerId) {
    Entry entry;
    entry.action = action;
    entry.target = target;
    entry.startTime = now_;
    entry.pausedAt = now_;
    entry.paused = paused;
    entry.order = nextOrder_++;
    entry.timerId = timerId;
    action->startWithTarget(target);
    entries_.push_back(std::move(entry));
    ++entriesPerTarget_[target];
}

void ActionManager::retire(Entry& entry) {
    if (!entry.alive) {
        return;
    }
    entry.alive = false;
    const auto found = entriesPerTarget_.find(entry.target);
    if (found != entriesPerTarget_.end() && --found->second <= 0) {
        entriesPerTarget_.erase(found);
    }
    entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries_) {
        if (entry.alive && entry.action.get() == action) {
            retire(entry);
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!entriesPerTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.alive && entry.target == target && entry.timerId == 0) {
            retire(entry);
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (!entriesPerTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.alive && entry.target == target && entry.timerId == 0 &&
            entry.action->getTag() == tag) {
            retire(entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    if (!entriesPerTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.alive && entry.target == target && entry.timerId == 0 &&
            entry.action->getTag() == tag) {
            retire(entry);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!entriesPerTarget_.contains(target)) {
        return nullptr;
    }
    for (const Entry& entry : entries_) {
        if (entry.alive && entry.target == target && entry.timerId == 0 &&
            entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    if (!entriesPerTarget_.contains(target)) {
        return 0;
    }
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
            return e.alive && e.target == target && e.timerId == 0;
        }));
}

int ActionManager::getNumberOfRunningActions() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.alive && e.timerId == 0;
    }));
}

TimerId ActionManager::scheduleOnce(Node* target, std::function<void()> call, double delay,
                                    bool paused) {
    if (target == nullptr || !call) {
        return 0;
    }
    const TimerId id = nextTimerId_++;
    Sequence* timer = Sequence::create(DelayTime::create(delay), CallFunc::create(std::move(call)));
    addEntry(timer, target, paused, id);
    return id;
}

void ActionManager::unschedule(TimerId id) {
    if (id == 0) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.alive && entry.timerId == id) {
            retire(entry);
            return;
        }
    }
}

void ActionManager::unscheduleAllForTarget(const Node* target) {
    if (!entriesPerTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.alive && entry.target == target && entry.timerId != 0) {
            retire(entry);
        }
    }
}

bool ActionManager::isScheduled(TimerId id) const {
    return id != 0 && std::any_of(entries_.begin(), entries_.end(),
                                  [id](const Entry& e) { return e.alive && e.timerId == id; });
}

void ActionManager::pauseTarget(const Node* target) {
    if (!entriesPerTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.alive && entry.target == target && !entry.paused) {
            entry.paused = true;
            entry.pausedAt = now_;
        }
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (!entriesPerTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.alive && entry.target == target && entry.paused) {
            // The action goes on from where it stopped: its clock skips the pause.
            entry.startTime += now_ - entry.pausedAt;
            entry.paused = false;
        }
    }
}

void ActionManager::update(double dt) {
    advanceTo(now_ + (dt > 0.0 ? dt : 0.0));
}

double ActionManager::nextEventAbsolute(const Entry& entry) const {
    return entry.startTime + entry.action->nextEventTime();
}

void ActionManager::seekAll(double time) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (!entry.alive || entry.paused) {
            continue;
        }
        // Never past an event that has not fired, and never backwards.
        const double local = std::min(time - entry.startTime, entry.action->nextEventTime());
        if (local > entry.seekedTo) {
            entry.seekedTo = local;
            entry.action->seek(local);
        }
    }
}

void ActionManager::fireDue(double time) {
    // Callbacks may add entries (the vector grows) or retire any of them; index, never iterate.
    // Entries added here wait for the next pass at the same time, which keeps their start order.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries_[i].alive || entries_[i].paused ||
            nextEventAbsolute(entries_[i]) > time + Action::kTimeEpsilon) {
            continue;
        }
        const RefPtr<Action> action = entries_[i].action;
        const RefPtr<Node> target(entries_[i].target);
        const double local = time - entries_[i].startTime;
        action->fireEvents(local);
        Entry& entry = entries_[i];
        if (entry.alive) {
            entry.seekedTo = std::max(entry.seekedTo, local);
            if (action->isDone()) {
                retire(entry);
            }
        }
    }
}

void ActionManager::advanceTo(double time) {
    if (advancing_ > 0) {
        return; // a callback cannot advance time under its own feet
    }
    ++advancing_;
    double lastEventTime = -Action::kNever;
    int passesAtSameTime = 0;
    while (true) {
        double next = Action::kNever;
        for (const Entry& entry : entries_) {
            if (entry.alive && !entry.paused) {
                next = std::min(next, nextEventAbsolute(entry));
            }
        }
        if (!(next <= time)) {
            break;
        }
        if (next <= lastEventTime + Action::kTimeEpsilon) {
            if (++passesAtSameTime > kMaxPassesPerInstant) {
                Log::error("actions", "zero-length actions keep re-arming; the rest waits a frame");
                break;
            }
        } else {
            passesAtSameTime = 0;
            lastEventTime = next;
        }
        moveTimeTo(next);
        seekAll(next);
        fireDue(next);
        if (interrupted_) {
            break;
        }
    }
    if (!interrupted_) {
        moveTimeTo(std::max(now_, time));
        seekAll(now_);
    }
    interrupted_ = false;
    --advancing_;
    compact();
}

void ActionManager::moveTimeTo(double time) {
    if (time == now_) {
        return;
    }
    now_ = time;
    if (timeListener_) {
        timeListener_(now_);
    }
}

void ActionManager::compact() {
    if (advancing_ == 0) {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.alive; });
    }
}

void ActionManager::reset() {
    for (Entry& entry : entries_) {
        retire(entry);
    }
    entriesPerTarget_.clear();
    moveTimeTo(0.0);
    compact(); // inside a callback the list stays until the advance ends
}

} // namespace engine
