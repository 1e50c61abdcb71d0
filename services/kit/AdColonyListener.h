// AdColonyListener: what AdColony tells the game, one slot per event. A kit calls these on its own
// event thread; a receiver that touches game state brings the work to the frame thread itself.
// Header only, standard library only.
#pragma once

#include <string>

namespace kit {

// What AdColony says about the ad an event is about.
struct AdColonyAdInfo {
    std::string name;
    bool shown = false;
    std::string zoneId;
};

// The state of a zone; only an active zone has a video ready to play.
enum class AdColonyZoneStatus { Invalid, Off, Loading, Active, Unknown };

class AdColonyListener {
public:
    virtual ~AdColonyListener() = default;

    virtual void onAdColonyChange(const AdColonyAdInfo& info, bool available) = 0;
    virtual void onAdColonyReward(const AdColonyAdInfo& info, const std::string& currencyName,
                                  int amount, bool success) = 0;
    virtual void onAdColonyStarted(const AdColonyAdInfo& info) = 0;
    virtual void onAdColonyFinished(const AdColonyAdInfo& info) = 0;
};

} // namespace kit
