/*
 * Receives Vungle's callbacks and settles each view report through one of two game hooks. A start
 * sets awaitingOutcome_, a view report clears it, and a finish counts as unrewarded only if it is
 * still set.
 */
#include "services/VungleEventHandler.h"

#include "engine/base/MainThreadQueue.h"

#include <cstdio>

namespace {

void post(std::function<void()> work) {
    engine::MainThreadQueue::getInstance().post(std::move(work));
}

void printLine(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

void VungleEventHandler::onVungleCacheAvailable() {
    printLine("onVungleCacheAvailable");
}

void VungleEventHandler::onVungleStarted() {
    printLine("onVungleStarted");
    post([this] { awaitingOutcome_ = true; });
}

void VungleEventHandler::onVungleFinished() {
    printLine("onVungleFinished");
    post([this] {
        // After a view report the flag is already clear, so the finish does not call a second
        // hook.
        if (awaitingOutcome_) {
            viewOutcome(false);
        }
    });
}

void VungleEventHandler::onVungleAdViewed(bool isComplete) {
    std::printf("onVungleAdViewed: isComplete:%d\n", isComplete ? 1 : 0);
    std::fflush(stdout);
    post([this, isComplete] { viewOutcome(isComplete); });
}

// Printed only: paying out here as well would reward a video twice, since onVungleAdViewed already
// does it.
void VungleEventHandler::onVungleAdReward(const std::string& /*name*/) {
    printLine("onVungleAdReward");
}

void VungleEventHandler::viewOutcome(bool complete) {
    // Cleared before the hook runs, so the state is settled whatever the hook does.
    awaitingOutcome_ = false;
    const std::function<void()>& hook = complete ? rewardCallback : noRewardCallback;
    if (hook) {
        hook();
    }
}
