#include "engine/action/ActionManager.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

// std::push_heap keeps the greatest on top; the soonest must be.
constexpr auto laterFirst = [](const auto& a, const auto& b) { return a.time > b.time; };

} // namespace

ActionManager::~ActionManager() = default;

template <typename Self, typename Visit>
void ActionManager::visitTarget(Self& self, const Node* target, Visit visit) {
    const auto found = self.targets_.find(target);
    if (found == self.targets_.end()) {
        return;
    }
    // Index, never hold: a visit may grow the list.
    for (std::size_t i = found->second.first; i != kNoEntry; i = self.entries_[i].nextOfTarget) {
        if (self.entries_[i].alive && visit(i)) {
            return;
        }
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    if (action->running_) {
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
    entry.timerId = timerId;
    action->startWithTarget(target);
    action->running_ = true;
    entry.nextLocal = action->nextEventTime();
    entry.mayRunCallbacks = action->mayRunCallbacks();
    entries_.push_back(std::move(entry));
    chain(entries_.size() - 1);
    ++targets_[target].live;
    schedule(entries_.size() - 1);
}

void ActionManager::chain(std::size_t index) {
    TargetChain& chain = targets_[entries_[index].target];
    entries_[index].nextOfTarget = kNoEntry;
    if (chain.first == kNoEntry) {
        chain.first = index;
    } else {
        entries_[chain.last].nextOfTarget = index;
    }
    chain.last = index;
}

void ActionManager::retire(Entry& entry) {
    if (!entry.alive) {
        return;
    }
    entry.alive = false;
    ++entry.generation;
    ++retired_;
    const auto found = targets_.find(entry.target);
    if (found != targets_.end() && --found->second.live <= 0) {
        // A later entry of this target starts a new chain.
        targets_.erase(found);
    }
    entry.action->running_ = false;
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
    visitTarget(*this, target, [this](std::size_t i) {
        if (entries_[i].timerId == 0) {
            retire(entries_[i]);
        }
        return false;
    });
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    visitTarget(*this, target, [this, tag](std::size_t i) {
        if (entries_[i].timerId != 0 || entries_[i].action->getTag() != tag) {
            return false;
        }
        retire(entries_[i]);
        return true;
    });
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    visitTarget(*this, target, [this, tag](std::size_t i) {
        if (entries_[i].timerId == 0 && entries_[i].action->getTag() == tag) {
            retire(entries_[i]);
        }
        return false;
    });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Action* found = nullptr;
    visitTarget(*this, target, [this, &found, tag](std::size_t i) {
        if (entries_[i].timerId == 0 && entries_[i].action->getTag() == tag) {
            found = entries_[i].action.get();
        }
        return found != nullptr;
    });
    return found;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    int count = 0;
    visitTarget(*this, target, [this, &count](std::size_t i) {
        count += entries_[i].timerId == 0 ? 1 : 0;
        return false;
    });
    return count;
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
    visitTarget(*this, target, [this](std::size_t i) {
        if (entries_[i].timerId != 0) {
            retire(entries_[i]);
        }
        return false;
    });
}

bool ActionManager::isScheduled(TimerId id) const {
    return id != 0 && std::any_of(entries_.begin(), entries_.end(),
                                  [id](const Entry& e) { return e.alive && e.timerId == id; });
}

void ActionManager::pauseTarget(const Node* target) {
    visitTarget(*this, target, [this](std::size_t i) {
        if (!entries_[i].paused) {
            // It stops where the world is now, even if only silent events have passed since.
            catchUp(entries_[i], now_);
            Entry& entry = entries_[i];
            entry.paused = true;
            entry.pausedAt = now_;
            ++entry.generation;
        }
        return false;
    });
}

void ActionManager::resumeTarget(const Node* target) {
    visitTarget(*this, target, [this](std::size_t i) {
        Entry& entry = entries_[i];
        if (entry.paused) {
            // The action goes on from where it stopped: its clock skips the pause.
            entry.startTime += now_ - entry.pausedAt;
            entry.paused = false;
            schedule(i);
        }
        return false;
    });
}

void ActionManager::update(double dt) {
    advanceTo(now_ + (dt > 0.0 ? dt : 0.0));
}

void ActionManager::schedule(std::size_t index) {
    Entry& entry = entries_[index];
    ++entry.generation;
    if (!entry.alive || entry.paused || !(entry.nextLocal < Action::kNever)) {
        return;
    }
    heap_.push_back({entry.startTime + entry.nextLocal, index, entry.generation});
    std::push_heap(heap_.begin(), heap_.end(), laterFirst);
}

bool ActionManager::isCurrent(const Pending& pending) const {
    const Entry& entry = entries_[pending.index];
    return entry.generation == pending.generation && entry.alive && !entry.paused;
}

double ActionManager::nextEventTime() {
    while (!heap_.empty() && !isCurrent(heap_.front())) {
        std::pop_heap(heap_.begin(), heap_.end(), laterFirst);
        heap_.pop_back();
    }
    return heap_.empty() ? Action::kNever : heap_.front().time;
}

void ActionManager::collectDue(double time) {
    // Entries added while these fire wait for the next pass at the same time, which keeps their
    // start order; the heap holds them until then.
    due_.clear();
    while (!heap_.empty() && heap_.front().time <= time + Action::kTimeEpsilon) {
        if (isCurrent(heap_.front())) {
            due_.push_back(heap_.front().index);
        }
        std::pop_heap(heap_.begin(), heap_.end(), laterFirst);
        heap_.pop_back();
    }
    std::sort(due_.begin(), due_.end());
}

void ActionManager::catchUp(Entry& entry, double time) {
    if (!entry.alive || entry.paused) {
        return;
    }
    // Never past an event that has not fired, and never backwards.
    const double local = std::min(time - entry.startTime, entry.nextLocal);
    if (local > entry.seekedTo) {
        entry.seekedTo = local;
        entry.action->seek(local);
    }
}

void ActionManager::catchUpAll(double time) {
    if (worldAtNow_ && time == now_) {
        return;
    }
    // A seek may start or stop work (an eased sequence's callbacks): index, never iterate.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        catchUp(entries_[i], time);
    }
    worldAtNow_ = time == now_;
}

void ActionManager::fireEntry(std::size_t index, double time) {
    if (!entries_[index].alive || entries_[index].paused) {
        return;
    }
    const RefPtr<Action> action = entries_[index].action;
    const RefPtr<Node> target(entries_[index].target);
    catchUp(entries_[index], time);
    if (entries_[index].mayRunCallbacks) {
        catchUpAll(time);
    }
    // Callbacks may add entries (the vector grows) or retire any of them: look the entry up
    // again after each call out.
    const double local = time - entries_[index].startTime;
    entries_[index].seekedTo = std::max(entries_[index].seekedTo, local);
    action->fireEvents(local);
    Entry& entry = entries_[index];
    if (!entry.alive) {
        return;
    }
    if (action->isDone()) {
        retire(entry);
        return;
    }
    entry.nextLocal = action->nextEventTime();
    schedule(index);
}

void ActionManager::advanceTo(double time) {
    if (advancing_ > 0) {
        return; // a callback cannot advance time under its own feet
    }
    ++advancing_;
    double lastEventTime = -Action::kNever;
    int passesAtSameTime = 0;
    while (true) {
        const double next = nextEventTime();
        // An instant that starts just past the frame's end still runs whole in this frame, so
        // no frame boundary can split it.
        if (!(next <= time + Action::kTimeEpsilon)) {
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
        collectDue(next);
        for (const std::size_t index : due_) {
            fireEntry(index, next);
        }
        if (interrupted_) {
            break;
        }
    }
    if (!interrupted_) {
        moveTimeTo(std::max(now_, time));
    }
    // The caller sees the world at the time the advance stopped.
    catchUpAll(now_);
    interrupted_ = false;
    --advancing_;
    compact();
}

void ActionManager::moveTimeTo(double time) {
    if (time == now_) {
        return;
    }
    now_ = time;
    worldAtNow_ = false;
    if (timeListener_) {
        timeListener_(now_);
    }
}

void ActionManager::compact() {
    // Heap entries point into the list by index, so it shrinks only between advances, and only
    // once enough has retired to be worth the rebuild.
    if (advancing_ > 0) {
        return;
    }
    if (retired_ > 0 && retired_ * 4 >= entries_.size()) {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.alive; });
        retired_ = 0;
        for (auto& [target, chain] : targets_) {
            chain.first = kNoEntry;
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            chain(i);
        }
        rebuildHeap();
    } else if (heap_.size() > 2 * entries_.size() + 64) {
        rebuildHeap(); // stale times of paused or stopped work pile up otherwise
    }
}

void ActionManager::rebuildHeap() {
    heap_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        schedule(i);
    }
}

void ActionManager::reset() {
    for (Entry& entry : entries_) {
        retire(entry);
    }
    targets_.clear();
    moveTimeTo(0.0);
    worldAtNow_ = true;
    compact(); // inside a callback the list stays until the advance ends
}

} // namespace engine
