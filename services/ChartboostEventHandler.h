// ChartboostEventHandler: receiver of Chartboost's events. For now it holds the two hooks that the
// Game scene installs: the reward hook and the close hook (a Chartboost video reports its reward,
// then its close). The events that call them arrive with the services kit. Main thread only.
// Depends on the standard library only.
#pragma once

#include <functional>

class ChartboostEventHandler {
public:
    std::function<void()> rewardCallback;
    std::function<void()> closeCallback;
};
