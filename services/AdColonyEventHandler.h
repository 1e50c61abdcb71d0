// AdColonyEventHandler: receiver of AdColony's events. For now it holds the reward hook that the
// Game scene installs; the events that call it arrive with the services kit. Main thread only.
// Depends on the standard library only.
#pragma once

#include <functional>

class AdColonyEventHandler {
public:
    std::function<void()> rewardCallback;
};
