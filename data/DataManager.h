// DataManager: everything the game keeps between launches (stars, runs played, best score, skins
// owned and worn, the three switches) held in memory for every scene, and copied to and from the
// engine's key/value store. Each progress value is stored with a check value so that a value
// edited outside the game, or half written, loads as its default. Also the progression rules
// (best score, skin prices, buying and wearing skins) and the owner of the four service event
// handlers. It also keeps the player's id on the online leaderboard and the replay of the best
// run, which is what the leaderboard is sent, and the best of the day's daily run (DailyBest).
// Members change memory only; the save operations write them. Progress (Progress.h) is saved as
// what this launch changed merged with what the file holds at that moment, inside the write
// transaction, so another writer or a file that changed since it was read never loses any; a save
// that could not be written yet is kept and merged at the next write. Main thread only. Depends
// on the engine store and log, the replay codec and the services' handler classes.
#pragma once

#include "data/DailyBest.h"
#include "data/Progress.h"
#include "engine/store/KeyValueStore.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

class AdColonyEventHandler;
class ChartboostEventHandler;
class PlayGamesEventHandler;
class VungleEventHandler;

class DataManager final : private engine::KeyValueStore::Merge {
public:
    static constexpr int kSkinCount = Progress::kSkinCount;
    // The price of an index outside 0..38: no balance reaches it.
    static constexpr std::int32_t kNoPrice = std::numeric_limits<std::int32_t>::max();

    // The check constants. Stored check values depend on them: never change them.
    static constexpr std::uint32_t kCheckMultiplier = 0x9E3779B1u;
    static constexpr std::uint32_t kCheckAddend = 0x7F4A7C15u;
    static constexpr std::uint32_t kStarBalanceSalt = 0x1B873593u;
    static constexpr std::uint32_t kGamesPlayedSalt = 0xCC9E2D51u;
    static constexpr std::uint32_t kBestScoreSalt = 0x85EBCA6Bu;
    static constexpr std::uint32_t kSelectedSkinSalt = 0xC2B2AE35u;
    static constexpr std::uint32_t kSkinSaltBase = 0x27D4EB2Fu;
    // Even, with an odd half: every skin salt stays odd and the 39 of them differ.
    static constexpr std::uint32_t kSkinSaltStep = 0x165667B2u;

    // The values a stored integer may hold. Counts stop far below the 32-bit limit, so adding a
    // run or a reward to any value that loads can never overflow.
    struct ValueRange {
        std::int32_t min;
        std::int32_t max;
        bool contains(std::int32_t value) const { return value >= min && value <= max; }
    };
    static constexpr std::int32_t kMaxCount = Progress::kMaxCount;
    static constexpr ValueRange kCountRange{0, kMaxCount};
    static constexpr ValueRange kSkinIndexRange{0, kSkinCount - 1};
    static constexpr ValueRange kSkinStateRange{-1, 1};
    static constexpr ValueRange kSwitchRange{0, 1};
    // A longer best run than this (hours of play) is not kept; the leaderboard takes less.
    static constexpr std::size_t kMaxBestReplayBytes = 256 * 1024;

    static DataManager* getInstance();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    ~DataManager();

    // Replaces every member by the stored values; a value failing its check (two log lines) or
    // outside its range (one line) takes its default, and the whole set is then saved once.
    // Progress saved but not yet written stays, merged with what the file holds.
    void loadData();
    // Merges the progress with the file's: the members then show the sum (what another game on
    // the folder added, a higher best score it stored with its run).
    void saveData();
    // Back to the first-launch progress, saved; the switches and lastHouseAdDay stay. The one
    // save that takes progress away: it replaces what the file holds.
    void resetData();
    // Whether progress was saved that could not reach durable storage (yet).
    static bool hasUnsavedProgress();
    bool loadCoin();
    void saveCoin();
    // False when a stored switch or day was out of range (it takes its default).
    bool loadSettings();
    void saveSettings();
    // True when the pair passed its check and the value lies in `range`.
    bool loadField(std::int32_t& value, std::int32_t& check, const std::string& valueKey,
                   const std::string& checkKey, std::uint32_t salt, std::int32_t defaultValue,
                   ValueRange range = kCountRange);
    static std::int32_t getEncryptedValue(std::int32_t value, std::uint32_t salt);
    static bool checkHash(std::int32_t value, std::int32_t check, std::uint32_t salt);

    static std::string skinValueKey(int index);
    static std::string skinCheckKey(int index);
    static std::uint32_t skinSalt(int index);

    // Records the run that set a new best score (the replay's bytes), kept with it from now on.
    void keepBestRun(std::string replay);

    // Progression. None of these saves; indices outside 0..38 are refused.
    bool hiscoreCheck(std::int32_t score);
    static std::int32_t getUnlockCost(int index);
    int getCurrentUnlockedCount() const;
    bool unlockItem(int index);
    bool selectSkin(int index);
    bool hasAffordableUnlock() const;

    ChartboostEventHandler& chartboostHandler() { return *chartboostHandler_; }
    AdColonyEventHandler& adColonyHandler() { return *adColonyHandler_; }
    VungleEventHandler& vungleHandler() { return *vungleHandler_; }
    PlayGamesEventHandler& playGamesHandler() { return *playGamesHandler_; }

    const std::string appVersion = "1.0.1A";
    std::int32_t starBalance = 0;
    std::int32_t gamesPlayed = 0;
    std::int32_t bestScore = 0;
    std::int32_t selectedSkin = 0;
    // -1 locked, 0 owned, 1 owned and worn.
    std::array<std::int32_t, kSkinCount> skinStates = filledSkinStates(-1);
    std::int32_t musicOn = 1;
    std::int32_t soundOn = 1;
    // Colour-blind assist switch: 1 shows a symbol with every colour, 0 (the default) does not.
    std::int32_t symbolsOn = 0;
    // Day of the month (1..31) the house ad was last shown; -1 for never.
    std::int32_t lastHouseAdDay = -1;
    // The player's id on the online leaderboard (PlayerIdentity), made at the first load; a
    // reset of the progress keeps it.
    std::string playerId;
    // The replay of the run that set bestScore (empty when there is none), as Replay::encode
    // wrote it; a reset clears it with the score.
    std::string bestReplay;
    // The best of the latest day's daily run, with its replay; a reset clears it.
    DailyBest dailyBest;

private:
    DataManager();

    static constexpr std::array<std::int32_t, kSkinCount> filledSkinStates(std::int32_t state) {
        std::array<std::int32_t, kSkinCount> states{};
        states.fill(state);
        return states;
    }
    static bool isSkinIndex(int index) { return index >= 0 && index < kSkinCount; }
    bool pending() const override;
    void merge(const engine::ValueSource& file, engine::StoredValues& writes) override;
    void committed() override;

    Progress progress() const;
    void show(const Progress& progress);
    // The saves: what of the progress is to be written, at the next flush.
    void stageProgress();
    void stageStars();
    void watchStore();
    void ownFirstSkin();
    Progress readProgress(const engine::ValueSource& file) const;
    void saveProgressFields(const engine::ValueSource& file, const Progress& merged,
                            engine::StoredValues& writes);
    static bool loadSetting(std::int32_t& value, const char* key, std::int32_t defaultValue,
                            bool (*valid)(std::int32_t));
    static std::optional<std::string> decodeStoredReplay(const std::string& stored,
                                                         std::string& problem);
    bool loadPlayerId();
    bool loadBestReplay();
    static void reportOutOfRange(const std::string& key, std::int32_t value,
                                 std::int32_t defaultValue);

    std::int32_t starBalanceCheck_ = 0;
    std::int32_t gamesPlayedCheck_ = 0;
    std::int32_t bestScoreCheck_ = 0;
    std::int32_t selectedSkinCheck_ = 0;
    std::array<std::int32_t, kSkinCount> skinChecks_{};

    // What the file held when it was last read or written (the base of what this launch adds).
    Progress saved_;
    // The progress of the last save, until its write is durable; with `stagedReset_` it replaces
    // the file's, with `stagedRepair_` the file's damaged values are written over, and a whole
    // save (`stagedInFull_`) merges even when it changes nothing.
    std::optional<Progress> staged_;
    bool stagedReset_ = false;
    bool stagedRepair_ = false;
    bool stagedInFull_ = false;
    // What the last merge wrote.
    Progress written_;
    // The store the base was read from: another store (a test's, the replay judge's) starts over.
    const engine::KeyValueStore* watched_ = nullptr;

    std::unique_ptr<ChartboostEventHandler> chartboostHandler_;
    std::unique_ptr<AdColonyEventHandler> adColonyHandler_;
    std::unique_ptr<VungleEventHandler> vungleHandler_;
    std::unique_ptr<PlayGamesEventHandler> playGamesHandler_;
};
