/*
 * Receives AdColony's callbacks and turns a video's end into one of two game hooks. The start
 * event sets awaitingOutcome_, a reward event settles it through rewardOutcome, and a finish event
 * counts as no reward only while the flag is still set. The flag is touched only inside posted
 * work, so it needs no lock.
 */
#include "services/AdColonyEventHandler.h"

#include "engine/base/MainThreadQueue.h"

#include <cstdio>

namespace {

void post(std::function<void()> work) {
    engine::MainThreadQueue::getInstance().post(std::move(work));
}

} // namespace

void AdColonyEventHandler::onAdColonyChange(const kit::AdColonyAdInfo& info, bool available) {
    std::printf("onAdColonyChange: %s %d %s %d\n", info.name.c_str(), info.shown ? 1 : 0,
                info.zoneId.c_str(), available ? 1 : 0);
    std::fflush(stdout);
}

void AdColonyEventHandler::onAdColonyReward(const kit::AdColonyAdInfo& /*info*/,
                                            const std::string& /*currencyName*/, int /*amount*/,
                                            bool success) {
    std::printf("onAdColonyReward\n");
    std::fflush(stdout);
    post([this, success] { rewardOutcome(success); });
}

void AdColonyEventHandler::onAdColonyStarted(const kit::AdColonyAdInfo& /*info*/) {
    std::printf("onAdColonyStarted\n");
    std::fflush(stdout);
    post([this] { awaitingOutcome_ = true; });
}

void AdColonyEventHandler::onAdColonyFinished(const kit::AdColonyAdInfo& info) {
    std::printf("onAdColonyFinished: %s %d %s\n", info.name.c_str(), info.shown ? 1 : 0,
                info.zoneId.c_str());
    std::fflush(stdout);
    post([this] {
        // Started, reward, finished: the reward has already cleared the flag, so nothing happens
        // here. Started, finished: the flag is still set and noRewardCallback runs.
        if (awaitingOutcome_) {
            rewardOutcome(false);
        }
    });
}

void AdColonyEventHandler::rewardOutcome(bool success) {
    // Cleared even when no hook is installed, so a finish queued behind a reward finds the show
    // settled.
    awaitingOutcome_ = false;
    const std::function<void()>& hook = success ? rewardCallback : noRewardCallback;
    if (hook) {
        hook();
    }
}
