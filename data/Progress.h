// Progress: the saved values that a launch of the game adds to rather than sets: the stars, the
// runs played, the best score with the run that set it, the skins owned and the one worn.
// merged() brings two accounts of it together: what `mine` changed from `base` is applied to
// `file`, so another writer's progress in the file, or a file newer than the one this launch
// read, is never taken away: counters add up (spending subtracts, and a balance never goes below
// nothing), a best score only rises, a skin bought anywhere stays bought, and the skin worn is the
// one chosen last. Pure; standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Progress {
    static constexpr int kSkinCount = 39;
    static constexpr std::int32_t kMaxCount = 1000000000;

    std::int32_t stars = 0;
    std::int32_t games = 0;
    std::int32_t bestScore = 0;
    std::string bestReplay;
    std::int32_t selectedSkin = 0;
    // -1 locked, 0 owned, 1 owned and worn.
    std::array<std::int32_t, kSkinCount> skins = lockedSkins();

    static Progress merged(const Progress& file, const Progress& mine, const Progress& base);

    bool operator==(const Progress&) const = default;

    static constexpr std::array<std::int32_t, kSkinCount> lockedSkins() {
        std::array<std::int32_t, kSkinCount> skins{};
        skins.fill(-1);
        return skins;
    }
};
