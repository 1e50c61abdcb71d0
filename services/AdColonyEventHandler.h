// AdColonyEventHandler: receives AdColony's events. Each event prints its line on standard output
// on the thread that delivers it; what it does to the game runs later on the frame thread, through
// the main-thread queue, in the order of the events, with the hooks installed at that moment.
// A reward with success calls rewardCallback; a show that ends without its reward (a reward with
// success false, or the finish of a started video with no reward before it) calls
// noRewardCallback, so the Game scene gets its music back and hides the video button.
// Depends on the kit's listener interface and the engine's main-thread queue.
#pragma once

#include "services/kit/AdColonyListener.h"

#include <functional>

class AdColonyEventHandler final : public kit::AdColonyListener {
public:
    void onAdColonyChange(const kit::AdColonyAdInfo& info, bool available) override;
    void onAdColonyReward(const kit::AdColonyAdInfo& info, const std::string& currencyName,
                          int amount, bool success) override;
    void onAdColonyStarted(const kit::AdColonyAdInfo& info) override;
    void onAdColonyFinished(const kit::AdColonyAdInfo& info) override;

    // Installed by the Game scene; frame thread only.
    std::function<void()> rewardCallback;
    std::function<void()> noRewardCallback;

private:
    void rewardOutcome(bool success);
    // Frame thread only: a started video whose outcome has not come yet.
    bool awaitingOutcome_ = false;
};
