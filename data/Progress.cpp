#include "data/Progress.h"

#include <algorithm>

namespace {

std::int32_t added(std::int32_t file, std::int32_t mine, std::int32_t base) {
    const std::int64_t sum = std::int64_t{file} + mine - base;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, Progress::kMaxCount));
}

} // namespace

Progress Progress::merged(const Progress& file, const Progress& mine, const Progress& base) {
    Progress result = file;
    result.stars = added(file.stars, mine.stars, base.stars);
    result.games = added(file.games, mine.games, base.games);
    if (mine.bestScore > base.bestScore && mine.bestScore > file.bestScore) {
        result.bestScore = mine.bestScore;
        result.bestReplay = mine.bestReplay;
    }
    bool skinsChanged = false;
    for (std::size_t i = 0; i < result.skins.size(); ++i) {
        if (mine.skins[i] != base.skins[i]) {
            // Only a reset locks a skin, and a reset is its own file: a skin owned stays owned.
            result.skins[i] = std::max(mine.skins[i], std::min(file.skins[i], 0));
            skinsChanged = true;
        }
    }
    if (mine.selectedSkin != base.selectedSkin) {
        result.selectedSkin = mine.selectedSkin;
        skinsChanged = true;
    }
    if (skinsChanged) {
        // One skin is worn: the one chosen last, when it is owned.
        const auto worn = static_cast<std::size_t>(result.selectedSkin);
        for (std::size_t i = 0; i < result.skins.size(); ++i) {
            if (i != worn && result.skins[i] == 1) {
                result.skins[i] = 0;
            }
        }
        if (worn < result.skins.size() && result.skins[worn] == 0) {
            result.skins[worn] = 1;
        }
    }
    return result;
}
