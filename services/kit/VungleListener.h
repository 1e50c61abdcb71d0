// VungleListener: what Vungle tells the game, one slot per event. A kit calls these on its own
// event thread; a receiver that touches game state brings the work to the frame thread itself.
// Header only, standard library only.
#pragma once

#include <string>

namespace kit {

class VungleListener {
public:
    virtual ~VungleListener() = default;

    virtual void onVungleCacheAvailable() = 0;
    virtual void onVungleStarted() = 0;
    virtual void onVungleFinished() = 0;
    // Sent when a video closes: whether it was watched to its end.
    virtual void onVungleAdViewed(bool isComplete) = 0;
    virtual void onVungleAdReward(const std::string& name) = 0;
};

} // namespace kit
