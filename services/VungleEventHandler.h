// VungleEventHandler: receives Vungle's events. Each event prints its line on standard output on
// the thread that delivers it; what it does to the game runs later on the frame thread, through
// the main-thread queue, in the order of the events, with the hooks installed at that moment.
// The reward comes through onVungleAdViewed alone: watched to the end it calls rewardCallback; a
// show that ends without its reward (viewed incomplete, or the finish of a started video with no
// view report before it) calls noRewardCallback, so the Game scene gets its music back and hides
// the video button. Depends on the kit's listener interface and the engine's main-thread queue.
#pragma once

#include "services/kit/VungleListener.h"

#include <functional>

class VungleEventHandler final : public kit::VungleListener {
public:
    void onVungleCacheAvailable() override;
    void onVungleStarted() override;
    void onVungleFinished() override;
    void onVungleAdViewed(bool isComplete) override;
    void onVungleAdReward(const std::string& name) override;

    // Installed by the Game scene; frame thread only.
    std::function<void()> rewardCallback;
    std::function<void()> noRewardCallback;

private:
    void viewOutcome(bool complete);
    // Frame thread only: a started video whose view report has not come yet.
    bool awaitingOutcome_ = false;
};
