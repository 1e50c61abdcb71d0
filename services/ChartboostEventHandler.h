// ChartboostEventHandler: receives Chartboost's events. Each event prints its line on standard
// output on the thread that delivers it; what it does to the game runs later on the frame thread,
// through the main-thread queue, in the order of the events (so a reward always reaches the game
// before the close that follows it), with the hooks installed at that moment. A reward calls
// rewardCallback; every close calls closeCallback, reward or not.
// Depends on the kit's listener interface and the engine's main-thread queue.
#pragma once

#include "services/kit/ChartboostListener.h"

#include <functional>

class ChartboostEventHandler final : public kit::ChartboostListener {
public:
    void onChartboostCached(const std::string& location) override;
    bool onChartboostShouldDisplay(const std::string& location) override;
    void onChartboostDisplay(const std::string& location) override;
    void onChartboostDismiss(const std::string& location) override;
    void onChartboostClose(const std::string& location) override;
    void onChartboostClick(const std::string& location) override;
    void onChartboostReward(const std::string& location, int reward) override;
    void onChartboostFailedToLoad(const std::string& location, int loadError) override;
    void onChartboostFailToRecordClick(const std::string& location, int clickError) override;
    void onChartboostConfirmation() override;
    void onChartboostCompleteStore() override;

    // Installed by the Game scene; frame thread only.
    std::function<void()> rewardCallback;
    std::function<void()> closeCallback;

private:
    void callLater(std::function<void()> ChartboostEventHandler::*hook);
};
