// AchievementTitles: what the player reads for each of the game's 14 achievements, by the name the
// game unlocks it with ("score10" reads "Score 10 in a run"). A name the kit does not know reads as
// it is. Depends on the standard library only.
#pragma once

#include <string>

namespace kit {

class AchievementTitles {
public:
    static std::string titleOf(const std::string& achievement);
};

} // namespace kit
