/*
 * Turns an achievement's internal name into the text shown to the player, by searching a fixed
 * table built at compile time.
 */
#include "services/kit/AchievementTitles.h"

#include <array>
#include <string_view>
#include <utility>

namespace kit {

namespace {

// The array size must match the number of rows: an extra row fails to compile, and a missing one
// leaves an empty pair at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTitles{{
    {"score10", "Score 10 in a run"},
    {"score25", "Score 25 in a run"},
    {"score50", "Score 50 in a run"},
    {"score75", "Score 75 in a run"},
    {"score100", "Score 100 in a run"},
    {"score120", "Score 120 in a run"},
    // The free first skin counts: "skin1" is the first one bought.
    {"skin1", "Your first new skin"},
    {"skin5", "Own 5 skins"},
    {"skin10", "Own 10 skins"},
    {"skin15", "Own 15 skins"},
    {"skin20", "Own 20 skins"},
    {"skin25", "Own 25 skins"},
    {"skin30", "Own 30 skins"},
    {"shenlong", "The seven-skin set"},
}};

} // namespace

std::string AchievementTitles::titleOf(const std::string& achievement) {
    for (const auto& [name, title] : kTitles) {
        if (name == achievement) {
            return std::string(title);
        }
    }
    // An unlisted name comes back unchanged, so a new achievement without a row still shows
    // something.
    return achievement;
}

} // namespace kit
