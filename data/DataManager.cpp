#include "data/DataManager.h"

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/run/Replay.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/PlayGamesEventHandler.h"
#include "services/ServicesBridge.h"
#include "services/VungleEventHandler.h"
#include "services/protocol/PlayerIdentity.h"

namespace {

constexpr std::string_view kLogTag = "DataManager";

// These strings name the values in existing saves: under a changed key the old value is no longer
// found and the default is used.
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
    // Field '3' and index 17 give "dat3017". Three digits hold indexes 0 to 999; a larger one
    // would repeat another skin's key.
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
    // The bridge gets plain pointers; the handlers stay owned by this singleton, which lives until
    // the program exits.
    ServicesBridge::setListenerForAllVideo(chartboostHandler_.get(), adColonyHandler_.get(),
                                           vungleHandler_.get(), playGamesHandler_.get());
}

// Defined here because deleting the handlers through their unique_ptr members needs their complete
// types.
DataManager::~DataManager() = default;

// The value itself is stored as it is; this result is stored beside it. The salt multiplies the
// whole mix, so a check belongs to one field, and a change to the salt or the constants makes the
// checks in existing saves fail.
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

// The salt follows from the index, so moving a skin to another index also invalidates its stored
// check.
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

// Settings have no check beside them, so a changed but valid value is accepted; false means the
// default was used.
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
    // A day of the month, or -1 for never: 0 and 32 are both refused.
    const auto isDayOrNever = [](std::int32_t v) { return v == -1 || (v >= 1 && v <= 31); };
    bool allValid = loadSetting(musicOn, kMusicKey, 1, isSwitch);
    // With && in place of &=, the first failure would leave the settings after it unread.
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

void DataManager::loadData() {
    watchStore();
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
    }
    allPassed &= loadPlayerId();
    allPassed &= loadBestReplay();
    allPassed &= dailyBest.load();
    ownFirstSkin();
    // A reset not yet written replaces what the file holds.
    const Progress file = stagedReset_ ? Progress{} : progress();
    if (staged_) {
        // A save not yet written is not lost to a load: it goes on top of what the file holds.
        staged_ = Progress::merged(file, *staged_, saved_);
        show(*staged_);
        ownFirstSkin();
    }
    saved_ = file;
    if (!allPassed) {
        stagedRepair_ = true;
        saveData();
    }
}

// False for a new id makes loadData save it, so the next launch reads the same one.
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

std::optional<std::string> DataManager::decodeStoredReplay(const std::string& stored,
                                                           std::string& problem) {
    if (stored.empty()) {
        return std::string();
    }
    if (stored.size() > engine::Base64::encodedSize(kMaxBestReplayBytes)) {
        problem = "it is longer than any kept run";
    } else if (std::optional<std::string> bytes = engine::Base64::decode(stored); !bytes) {
        problem = "it is not base64";
    } else if (const Replay::Decoded decoded = Replay::decode(*bytes); !decoded.replay) {
        problem = decoded.error;
    } else {
        return bytes;
    }
    return std::nullopt;
}

bool DataManager::loadBestReplay() {
    std::string problem;
    std::optional<std::string> bytes =
        decodeStoredReplay(store().getString(kBestReplayKey, ""), problem);
    bestReplay = bytes ? std::move(*bytes) : std::string();
    if (!bytes) {
        engine::Log::info(kLogTag,
                          "the stored replay of the best run is dropped (" + problem + ")");
    }
    return bytes.has_value();
}

// A run over the limit leaves an empty replay, not the previous run's, which would not belong to
// the new score. The limit is the one loadBestReplay applies.
void DataManager::keepBestRun(std::string replay) {
    bestReplay = replay.size() <= kMaxBestReplayBytes ? std::move(replay) : std::string();
}

void DataManager::saveData() {
    watchStore();
    saveSettings();
    saveCoin();
    stageProgress();
    store().setString(kPlayerIdKey, playerId);
    // The day's best keeps a better record of the file's (another game's, of a later day).
    store().reload();
    dailyBest.keepStored();
    dailyBest.save();
    store().flush();
}

void DataManager::saveCoin() {
    watchStore();
    stageStars();
    store().flush();
}

// The store knows only what a save has set in it; a field changed in memory alone does not show
// here.
bool DataManager::hasUnsavedProgress() {
    return store().hasUnsavedChanges();
}

void DataManager::resetData() {
    watchStore();
    const Progress firstLaunch;
    show(firstLaunch);
    saved_ = firstLaunch;
    staged_ = firstLaunch;
    stagedReset_ = true;
    dailyBest.clear();
    saveSettings();
    store().setString(kPlayerIdKey, playerId);
    dailyBest.save();
    store().flush();
}

// The first skin is always owned, and worn when nothing else is; not a failure.
void DataManager::ownFirstSkin() {
    if (skinStates[0] == -1) {
        skinStates[0] = 1;
    }
}

void DataManager::watchStore() {
    // A store of its own (a test's, the replay judge's) has nothing of this one's to merge.
    if (store().getMerge() != this) {
        saved_ = Progress{};
        staged_.reset();
        stagedReset_ = false;
        stagedRepair_ = false;
        stagedInFull_ = false;
        store().setMerge(this);
    }
}

Progress DataManager::progress() const {
    Progress now;
    now.stars = starBalance;
    now.games = gamesPlayed;
    now.bestScore = bestScore;
    now.bestReplay = bestReplay;
    now.selectedSkin = selectedSkin;
    now.skins = skinStates;
    return now;
}

void DataManager::show(const Progress& progress) {
    starBalance = progress.stars;
    gamesPlayed = progress.games;
    bestScore = progress.bestScore;
    bestReplay = progress.bestReplay;
    selectedSkin = progress.selectedSkin;
    skinStates = progress.skins;
}

void DataManager::stageProgress() {
    staged_ = progress();
    // A whole save also takes in what others stored, when it has nothing of its own to write.
    stagedInFull_ = true;
}

void DataManager::stageStars() {
    if (!staged_) {
        staged_ = saved_;
    }
    staged_->stars = starBalance;
}

bool DataManager::pending() const {
    return staged_ && (stagedReset_ || stagedRepair_ || stagedInFull_ || *staged_ != saved_);
}

void DataManager::merge(const engine::ValueSource& file, engine::StoredValues& writes) {
    const Progress now = stagedReset_ ? Progress{} : readProgress(file);
    written_ = Progress::merged(now, *staged_, saved_);
    saveProgressFields(file, now, writes);
}

void DataManager::committed() {
    show(Progress::merged(written_, progress(), *staged_));
    saved_ = written_;
    staged_.reset();
    stagedReset_ = false;
    stagedRepair_ = false;
    stagedInFull_ = false;
    starBalanceCheck_ = getEncryptedValue(saved_.stars, kStarBalanceSalt);
    gamesPlayedCheck_ = getEncryptedValue(saved_.games, kGamesPlayedSalt);
    bestScoreCheck_ = getEncryptedValue(saved_.bestScore, kBestScoreSalt);
    selectedSkinCheck_ = getEncryptedValue(saved_.selectedSkin, kSelectedSkinSalt);
    for (int i = 0; i < kSkinCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        skinChecks_[slot] = getEncryptedValue(saved_.skins[slot], skinSalt(i));
    }
}

namespace {

// The file's value under a checked pair, or nothing when it fails its check or range (read as
// loadField reads it).
std::optional<std::int32_t> checkedValue(const engine::ValueSource& file, const std::string& key,
                                         const std::string& checkKey, std::uint32_t salt,
                                         std::int32_t defaultValue, DataManager::ValueRange range) {
    const std::int32_t value = file.getInteger(key, defaultValue);
    const std::int32_t check = file.getInteger(checkKey, DataManager::getEncryptedValue(0, salt));
    if (!DataManager::checkHash(value, check, salt) || !range.contains(value)) {
        return std::nullopt;
    }
    return value;
}

// Writes the pair unless the file holds it already.
void writeChecked(const engine::ValueSource& file, engine::StoredValues& writes,
                  const std::string& key, const std::string& checkKey, std::uint32_t salt,
                  std::int32_t value) {
    const std::int32_t check = DataManager::getEncryptedValue(value, salt);
    const std::optional<engine::StoredValue> storedValue = file.read(key);
    const std::optional<engine::StoredValue> storedCheck = file.read(checkKey);
    if (storedValue != engine::StoredValue{std::int64_t{value}} ||
        storedCheck != engine::StoredValue{std::int64_t{check}}) {
        writes.setInteger(key, value);
        writes.setInteger(checkKey, check);
    }
}

} // namespace

// What the file holds now, read silently: a value that fails its check here was damaged after
// this launch read it, and counts as what this launch read then.
Progress DataManager::readProgress(const engine::ValueSource& file) const {
    Progress now;
    now.stars =
        checkedValue(file, kStarBalanceKey, kStarBalanceCheckKey, kStarBalanceSalt, 0, kCountRange)
            .value_or(saved_.stars);
    now.games =
        checkedValue(file, kGamesPlayedKey, kGamesPlayedCheckKey, kGamesPlayedSalt, 0, kCountRange)
            .value_or(saved_.games);
    now.bestScore =
        checkedValue(file, kBestScoreKey, kBestScoreCheckKey, kBestScoreSalt, 0, kCountRange)
            .value_or(saved_.bestScore);
    now.selectedSkin = checkedValue(file, kSelectedSkinKey, kSelectedSkinCheckKey,
                                    kSelectedSkinSalt, 0, kSkinIndexRange)
                           .value_or(saved_.selectedSkin);
    for (int i = 0; i < kSkinCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        now.skins[slot] =
            checkedValue(file, skinValueKey(i), skinCheckKey(i), skinSalt(i), -1, kSkinStateRange)
                .value_or(saved_.skins[slot]);
    }
    if (now.skins[0] == -1) {
        now.skins[0] = 1;
    }
    // The run's replay is read only when the best score is not the one this launch knows.
    if (now.bestScore == saved_.bestScore && !stagedRepair_) {
        now.bestReplay = saved_.bestReplay;
    } else {
        std::string problem;
        now.bestReplay =
            decodeStoredReplay(file.getString(kBestReplayKey, ""), problem).value_or("");
    }
    return now;
}

void DataManager::saveProgressFields(const engine::ValueSource& file, const Progress& now,
                                     engine::StoredValues& writes) {
    const Progress& out = written_;
    writeChecked(file, writes, kStarBalanceKey, kStarBalanceCheckKey, kStarBalanceSalt, out.stars);
    writeChecked(file, writes, kGamesPlayedKey, kGamesPlayedCheckKey, kGamesPlayedSalt, out.games);
    writeChecked(file, writes, kBestScoreKey, kBestScoreCheckKey, kBestScoreSalt, out.bestScore);
    writeChecked(file, writes, kSelectedSkinKey, kSelectedSkinCheckKey, kSelectedSkinSalt,
                 out.selectedSkin);
    for (int i = 0; i < kSkinCount; ++i) {
        writeChecked(file, writes, skinValueKey(i), skinCheckKey(i), skinSalt(i),
                     out.skins[static_cast<std::size_t>(i)]);
    }
    // The replay is long: compared with the stored text only when that was read.
    const std::string encoded = engine::Base64::encode(out.bestReplay);
    const bool replayRead = stagedReset_ || stagedRepair_ || now.bestScore != saved_.bestScore;
    if (replayRead ? file.read(kBestReplayKey) != engine::StoredValue{encoded}
                   : out.bestReplay != now.bestReplay) {
        writes.setString(kBestReplayKey, encoded);
    }
}

// A tie is no new best. On true, bestReplay still holds the earlier run until keepBestRun is
// called.
bool DataManager::hiscoreCheck(std::int32_t score) {
    if (bestScore >= score) {
        return false;
    }
    bestScore = score;
    return true;
}

// Skin 7 is in step 7 / 3 = 2 and costs 30. The 13 steps reach up to skin 38, so more skins need
// more steps.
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
    // A balance equal to the price is enough: 30 stars buy skin 7 and leave 0.
    if (starBalance < price) {
        return false;
    }
    starBalance -= price;
    // 0 is owned but not worn; selectSkin makes it 1.
    skinStates[static_cast<std::size_t>(index)] = 0;
    return true;
}

bool DataManager::selectSkin(int index) {
    if (!isSkinIndex(index) || skinStates[static_cast<std::size_t>(index)] == -1) {
        return false;
    }
    // The worn skin is released before the new one is marked. The other way round, the loop could
    // meet the new mark first and clear it, leaving the old one worn.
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
            // Prices never fall as the index rises, so the first skin not owned is among the
            // cheapest left and decides alone. With skins 0 to 4 owned, 25 stars cover skin 5 at
            // 20; with skin 5 owned too, skin 6 at 30 is out of reach.
            return starBalance >= getUnlockCost(i);
        }
    }
    // Reached only when every skin is owned.
    return false;
}
