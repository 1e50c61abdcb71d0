#include "data/DataManager.h"

#include "data/PlayerIdentity.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Replay.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/PlayGamesEventHandler.h"
#include "services/ServicesBridge.h"
#include "services/VungleEventHandler.h"

namespace {

constexpr std::string_view kLogTag = "DataManager";

constexpr const char* kStarBalanceKey = "dat2001";
constexpr const char* kStarBalanceCheckKey = "dat2004";
constexpr const char* kGamesPlayedKey = "dat2002";
constexpr const char* kGamesPlayedCheckKey = "dat2005";
constexpr const char* kBestScoreKey = "dat2011";
constexpr const char* kBestScoreCheckKey = "dat2006";
constexpr const char* kSelectedSkinKey = "dat2008";
constexpr const char* kSelectedSkinCheckKey = "dat2009";
constexpr const char* kMusicKey = "music.dat";
constexpr const char* kSoundKey = "sound.dat";
constexpr const char* kSymbolsKey = "symbols.dat";
constexpr const char* kLastHouseAdDayKey = "lastDateHouseAd.dat";
constexpr const char* kPlayerIdKey = "player.id";
// The replay's bytes in base64: the store keeps text.
constexpr const char* kBestReplayKey = "best.replay";

// Skins are priced in steps of three: skins 3k, 3k+1 and 3k+2 cost kPriceSteps[k].
constexpr std::array<std::int32_t, 13> kPriceSteps = {10,  20,  30,  40,  50,  80, 100,
                                                      125, 150, 175, 200, 250, 300};

// "dat3" or "dat4" and the skin index in three digits. Keys are made at every load and save
// (a re-played run makes hundreds), so without printf.
std::string skinKey(char field, int index) {
    std::string key = "dat0000";
    key[3] = field;
    key[4] = static_cast<char>('0' + index / 100 % 10);
    key[5] = static_cast<char>('0' + index / 10 % 10);
    key[6] = static_cast<char>('0' + index % 10);
    return key;
}

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

// Whether the store holds the key at all: a missing key reads as whichever default is asked.
bool isStored(const std::string& key) {
    return store().getInteger(key, 0) == store().getInteger(key, 1);
}

} // namespace

DataManager* DataManager::getInstance() {
    static DataManager instance;
    return &instance;
}

DataManager::DataManager()
    : chartboostHandler_(std::make_unique<ChartboostEventHandler>()),
      adColonyHandler_(std::make_unique<AdColonyEventHandler>()),
      vungleHandler_(std::make_unique<VungleEventHandler>()),
      playGamesHandler_(std::make_unique<PlayGamesEventHandler>()) {
    ServicesBridge::setListenerForAllVideo(chartboostHandler_.get(), adColonyHandler_.get(),
                                           vungleHandler_.get(), playGamesHandler_.get());
}

DataManager::~DataManager() = default;

std::int32_t DataManager::getEncryptedValue(std::int32_t value, std::uint32_t salt) {
    // Unsigned arithmetic wraps by definition; the conversion back is modular in C++20.
    const std::uint32_t mixed = kCheckMultiplier * static_cast<std::uint32_t>(value) + kCheckAddend;
    return static_cast<std::int32_t>(salt * mixed);
}

bool DataManager::checkHash(std::int32_t value, std::int32_t check, std::uint32_t salt) {
    return check == getEncryptedValue(value, salt);
}

std::string DataManager::skinValueKey(int index) {
    return skinKey('3', index);
}

std::string DataManager::skinCheckKey(int index) {
    return skinKey('4', index);
}

std::uint32_t DataManager::skinSalt(int index) {
    return kSkinSaltBase + kSkinSaltStep * static_cast<std::uint32_t>(index);
}

bool DataManager::loadField(std::int32_t& value, std::int32_t& check, const std::string& valueKey,
                            const std::string& checkKey, std::uint32_t salt,
                            std::int32_t defaultValue, ValueRange range) {
    value = store().getInteger(valueKey, defaultValue);
    check = store().getInteger(checkKey, getEncryptedValue(0, salt));
    if (!checkHash(value, check, salt)) {
        // A save that never held the field fails its check too (a first launch's 39 skins); the
        // line says so, so that it does not read as a damaged save.
        const bool neverSaved = !isStored(valueKey) && !isStored(checkKey);
        engine::Log::info(kLogTag,
                          "HASHCHECK: FAIL: " + valueKey + (neverSaved ? " (not saved yet)" : ""));
        engine::Log::info(kLogTag, "=========================");
        value = defaultValue;
        return false;
    }
    // A matching check only says the pair was written together; the value still has to make
    // sense (a skin index, a count that can grow).
    if (!range.contains(value)) {
        reportOutOfRange(valueKey, value, defaultValue);
        value = defaultValue;
        return false;
    }
    return true;
}

void DataManager::reportOutOfRange(const std::string& key, std::int32_t value,
                                   std::int32_t defaultValue) {
    engine::Log::info(kLogTag, "stored " + key + " = " + std::to_string(value) +
                                   " is out of range; using " + std::to_string(defaultValue));
}

bool DataManager::loadSetting(std::int32_t& value, const char* key, std::int32_t defaultValue,
                              bool (*valid)(std::int32_t)) {
    value = store().getInteger(key, defaultValue);
    if (valid(value)) {
        return true;
    }
    reportOutOfRange(key, value, defaultValue);
    value = defaultValue;
    return false;
}

bool DataManager::loadSettings() {
    const auto isSwitch = [](std::int32_t v) { return kSwitchRange.contains(v); };
    const auto isDayOrNever = [](std::int32_t v) { return v == -1 || (v >= 1 && v <= 31); };
    bool allValid = loadSetting(musicOn, kMusicKey, 1, isSwitch);
    allValid &= loadSetting(soundOn, kSoundKey, 1, isSwitch);
    allValid &= loadSetting(symbolsOn, kSymbolsKey, 0, isSwitch);
    allValid &= loadSetting(lastHouseAdDay, kLastHouseAdDayKey, -1, isDayOrNever);
    return allValid;
}

void DataManager::saveSettings() {
    store().setInteger(kMusicKey, musicOn);
    store().setInteger(kSoundKey, soundOn);
    store().setInteger(kSymbolsKey, symbolsOn);
    store().setInteger(kLastHouseAdDayKey, lastHouseAdDay);
    store().flush();
}

bool DataManager::loadCoin() {
    return loadField(starBalance, starBalanceCheck_, kStarBalanceKey, kStarBalanceCheckKey,
                     kStarBalanceSalt, 0);
}

void DataManager::saveCoin() {
    saveCheckedField(starBalance, starBalanceCheck_, kStarBalanceKey, kStarBalanceCheckKey,
                     kStarBalanceSalt);
    store().flush();
}

void DataManager::loadData() {
    store().reload();
    bool allPassed = loadSettings();
    allPassed &= loadCoin();
    allPassed &= loadField(gamesPlayed, gamesPlayedCheck_, kGamesPlayedKey, kGamesPlayedCheckKey,
                           kGamesPlayedSalt, 0);
    allPassed &=
        loadField(bestScore, bestScoreCheck_, kBestScoreKey, kBestScoreCheckKey, kBestScoreSalt, 0);
    allPassed &= loadField(selectedSkin, selectedSkinCheck_, kSelectedSkinKey,
                           kSelectedSkinCheckKey, kSelectedSkinSalt, 0, kSkinIndexRange);
    for (int i = 0; i < kSkinCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        allPassed &= loadField(skinStates[slot], skinChecks_[slot], skinValueKey(i),
                               skinCheckKey(i), skinSalt(i), -1, kSkinStateRange);
        // The first skin is always owned, and worn when nothing else is; not a failure.
        if (i == 0 && skinStates[0] == -1) {
            skinStates[0] = 1;
        }
    }
    allPassed &= loadPlayerId();
    allPassed &= loadBestReplay();
    allPassed &= dailyBest.load();
    if (!allPassed) {
        saveData();
    }
}

bool DataManager::loadPlayerId() {
    playerId = store().getString(kPlayerIdKey, "");
    if (PlayerIdentity::isWellFormed(playerId)) {
        return true;
    }
    // None yet is a first launch. The id is a credential: what was stored is not quoted.
    if (!playerId.empty()) {
        engine::Log::info(kLogTag, "the stored player id is not one; made a new one");
    }
    playerId = PlayerIdentity::make();
    return false;
}

bool DataManager::loadBestReplay() {
    const std::string stored = store().getString(kBestReplayKey, "");
    bestReplay.clear();
    if (stored.empty()) {
        return true;
    }
    std::string problem;
    if (stored.size() > engine::Base64::encodedSize(kMaxBestReplayBytes)) {
        problem = "it is longer than any kept run";
    } else if (std::optional<std::string> bytes = engine::Base64::decode(stored); !bytes) {
        problem = "it is not base64";
    } else if (const Replay::Decoded decoded = Replay::decode(*bytes); !decoded.replay) {
        problem = decoded.error;
    } else {
        bestReplay = std::move(*bytes);
        return true;
    }
    engine::Log::info(kLogTag, "the stored replay of the best run is dropped (" + problem + ")");
    return false;
}

void DataManager::keepBestRun(std::string replay) {
    bestReplay = replay.size() <= kMaxBestReplayBytes ? std::move(replay) : std::string();
}

void DataManager::saveData() {
    store().reload();
    keepStoredBestScore();
    dailyBest.keepStored();
    writeAll();
}

void DataManager::keepStoredBestScore() {
    const std::int32_t stored = store().getInteger(kBestScoreKey, 0);
    const std::int32_t check =
        store().getInteger(kBestScoreCheckKey, getEncryptedValue(0, kBestScoreSalt));
    if (stored > bestScore && checkHash(stored, check, kBestScoreSalt) &&
        kCountRange.contains(stored)) {
        engine::Log::info(kLogTag, "the stored best score " + std::to_string(stored) +
                                       " is higher than " + std::to_string(bestScore) +
                                       " and is kept");
        bestScore = stored;
        // The run that set it comes with it.
        loadBestReplay();
    }
}

bool DataManager::hasUnsavedProgress() {
    return store().hasUnsavedChanges();
}

void DataManager::writeAll() {
    saveSettings();
    saveCoin();
    saveCheckedField(gamesPlayed, gamesPlayedCheck_, kGamesPlayedKey, kGamesPlayedCheckKey,
                     kGamesPlayedSalt);
    saveCheckedField(bestScore, bestScoreCheck_, kBestScoreKey, kBestScoreCheckKey, kBestScoreSalt);
    saveCheckedField(selectedSkin, selectedSkinCheck_, kSelectedSkinKey, kSelectedSkinCheckKey,
                     kSelectedSkinSalt);
    for (int i = 0; i < kSkinCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        saveCheckedField(skinStates[slot], skinChecks_[slot], skinValueKey(i).c_str(),
                         skinCheckKey(i).c_str(), skinSalt(i));
    }
    store().setString(kPlayerIdKey, playerId);
    store().setString(kBestReplayKey, engine::Base64::encode(bestReplay));
    dailyBest.save();
    store().flush();
}

void DataManager::saveCheckedField(std::int32_t value, std::int32_t& check, const char* valueKey,
                                   const char* checkKey, std::uint32_t salt) {
    store().setInteger(valueKey, value);
    check = getEncryptedValue(value, salt);
    store().setInteger(checkKey, check);
}

void DataManager::resetData() {
    bestScore = 0;
    starBalance = 0;
    gamesPlayed = 0;
    selectedSkin = 0;
    skinStates = filledSkinStates(-1);
    bestReplay.clear();
    dailyBest.clear();
    // The one save that may lower the best score: the player asked for it.
    writeAll();
}

bool DataManager::hiscoreCheck(std::int32_t score) {
    if (bestScore >= score) {
        return false;
    }
    bestScore = score;
    return true;
}

std::int32_t DataManager::getUnlockCost(int index) {
    return isSkinIndex(index) ? kPriceSteps[static_cast<std::size_t>(index / 3)] : kNoPrice;
}

int DataManager::getCurrentUnlockedCount() const {
    int owned = 0;
    for (const std::int32_t state : skinStates) {
        owned += state >= 0 ? 1 : 0;
    }
    return owned;
}

bool DataManager::unlockItem(int index) {
    if (!isSkinIndex(index)) {
        return false;
    }
    const std::int32_t price = getUnlockCost(index);
    if (starBalance < price) {
        return false;
    }
    starBalance -= price;
    skinStates[static_cast<std::size_t>(index)] = 0;
    return true;
}

bool DataManager::selectSkin(int index) {
    if (!isSkinIndex(index) || skinStates[static_cast<std::size_t>(index)] == -1) {
        return false;
    }
    for (std::int32_t& state : skinStates) {
        if (state == 1) {
            state = 0;
            break;
        }
    }
    selectedSkin = index;
    skinStates[static_cast<std::size_t>(index)] = 1;
    return true;
}

bool DataManager::hasAffordableUnlock() const {
    for (int i = 0; i < kSkinCount; ++i) {
        if (skinStates[static_cast<std::size_t>(i)] < 0) {
            return starBalance >= getUnlockCost(i);
        }
    }
    return false;
}
