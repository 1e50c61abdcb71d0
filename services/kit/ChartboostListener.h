// ChartboostListener: what Chartboost tells the game, one slot per event, each about a location.
// A kit calls these on its own event thread; a receiver that touches game state brings the work to
// the frame thread itself. Header only, standard library only.
#pragma once

#include <string>

namespace kit {

class ChartboostListener {
public:
    virtual ~ChartboostListener() = default;

    virtual void onChartboostCached(const std::string& location) = 0;
    // Asked before an ad is shown; false keeps it hidden.
    virtual bool onChartboostShouldDisplay(const std::string& location) = 0;
    virtual void onChartboostDisplay(const std::string& location) = 0;
    virtual void onChartboostDismiss(const std::string& location) = 0;
    virtual void onChartboostClose(const std::string& location) = 0;
    virtual void onChartboostClick(const std::string& location) = 0;
    virtual void onChartboostReward(const std::string& location, int reward) = 0;
    virtual void onChartboostFailedToLoad(const std::string& location, int loadError) = 0;
    virtual void onChartboostFailToRecordClick(const std::string& location, int clickError) = 0;
    virtual void onChartboostConfirmation() = 0;
    virtual void onChartboostCompleteStore() = 0;
};

} // namespace kit
