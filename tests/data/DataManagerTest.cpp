/*
 * Checks how saved progress is loaded, verified, repaired, merged and reset. The fixture tests run
 * on a memory store that counts writes and flushes, which shows when a load writes nothing; the
 * on-disk tests use a real SQLite file and a second connection that plays the hand editor or
 * another game. DataManager is a single instance shared by all of them, so each test installs its
 * store first and then loads, which replaces the values left in memory. Progress values are stored
 * beside a salted check, and a pair that does not match falls back to its default and is saved
 * again. The store is taken out at the end of each test.
 */
#include "data/DataManager.h"

#include "engine/base/Base64.h"
#include "engine/store/memory/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "gameplay/run/Replay.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/ServicesBridge.h"
#include "services/VungleEventHandler.h"
#include "services/protocol/PlayerIdentity.h"
#include "support/LogCapture.h"
#include "support/SqliteProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Logged after each failed check, so one failure makes two log lines.
constexpr const char* kSeparator = "=========================";

// Every test starts from an empty memory store; DataManager::loadData replaces all its members.
class DataManagerTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves to the installed store. It lets a test read
    // or alter stored values behind DataManager's back, and is good only while this store stays
    // installed.
    void SetUp() override {
        auto fresh = std::make_unique<engine::memory::KeyValueStore>();
        store = fresh.get();
        engine::KeyValueStore::install(std::move(fresh));
    }
    void TearDown() override { engine::KeyValueStore::install(nullptr); }

    // A first launch, then a clean slate for the log.
    void firstLaunch() { data->loadData(); }

    // The same object in every test: values set by one test stay in it until the next load.
    DataManager* data = DataManager::getInstance();
    engine::memory::KeyValueStore* store = nullptr;
};

TEST_F(DataManagerTest, CheckConstantsArePinned) {
    // Saved files carry these values: a change here orphans every player's progress.
    EXPECT_EQ(DataManager::getEncryptedValue(0, DataManager::kStarBalanceSalt), 696817935);
    EXPECT_EQ(DataManager::getEncryptedValue(1, DataManager::kStarBalanceSalt), 1458314930);
    EXPECT_EQ(DataManager::getEncryptedValue(-1, DataManager::kStarBalanceSalt), -64679060);
    EXPECT_EQ(DataManager::getEncryptedValue(INT32_MAX, DataManager::kGamesPlayedSalt), 942101924);
    EXPECT_EQ(DataManager::getEncryptedValue(INT32_MIN, DataManager::kBestScoreSalt), 1246850759);
    EXPECT_EQ(DataManager::getEncryptedValue(38, DataManager::kSelectedSkinSalt), 327608535);
    // The first and the last skin are pinned, together with checks for the states -1 (locked) and
    // 1 (worn).
    EXPECT_EQ(DataManager::skinSalt(0), 0x27D4EB2Fu);
    EXPECT_EQ(DataManager::skinSalt(38), 0x78A84F9Bu);
    EXPECT_EQ(DataManager::getEncryptedValue(-1, DataManager::skinSalt(0)), -58770340);
    EXPECT_EQ(DataManager::getEncryptedValue(1, DataManager::skinSalt(0)), 1769005402);
    EXPECT_EQ(DataManager::getEncryptedValue(-1, DataManager::skinSalt(38)), -1780527476);
}

TEST_F(DataManagerTest, SaltsAreNonZeroAndDistinct) {
    std::set<std::uint32_t> salts = {DataManager::kStarBalanceSalt, DataManager::kGamesPlayedSalt,
                                     DataManager::kBestScoreSalt, DataManager::kSelectedSkinSalt};
    for (int i = 0; i < DataManager::kSkinCount; ++i) {
        salts.insert(DataManager::skinSalt(i));
    }
    // 4 scalar salts and 39 skin salts make 43. A set drops duplicates, so two equal salts would
    // make it smaller.
    EXPECT_EQ(salts.size(), 43u);
    EXPECT_FALSE(salts.contains(0u));
    EXPECT_NE(DataManager::kCheckMultiplier, 0u);
    EXPECT_NE(DataManager::kCheckAddend, 0u);
}

// The check ties a value to its own field: 121 fails against the check of 120, and so does 120
// itself under the salt of another field. A valid pair therefore cannot be copied from one key to
// another.
TEST_F(DataManagerTest, CheckHashAcceptsOnlyTheMatchingCheck) {
    const std::uint32_t salt = DataManager::kBestScoreSalt;
    const std::int32_t check = DataManager::getEncryptedValue(120, salt);
    EXPECT_TRUE(DataManager::checkHash(120, check, salt));
    EXPECT_FALSE(DataManager::checkHash(121, check, salt));
    EXPECT_FALSE(DataManager::checkHash(120, check, DataManager::kStarBalanceSalt));
}

// The index is padded with zeros to three digits, so 7 gives dat3007 and not dat37. Changing the
// padding would leave the skins already saved under keys that are no longer read.
TEST_F(DataManagerTest, SkinKeysHaveThreeDigits) {
    EXPECT_EQ(DataManager::skinValueKey(0), "dat3000");
    EXPECT_EQ(DataManager::skinValueKey(7), "dat3007");
    EXPECT_EQ(DataManager::skinCheckKey(38), "dat4038");
}

// On an empty store the skins alone are reported, two lines each and 78 in all; the missing
// scalars take their defaults without a word. The load then stores everything, which is what keeps
// later loads silent.
TEST_F(DataManagerTest, FirstLaunchLogsEachSkinOnceSavesEverythingAndNextLaunchIsSilent) {
    LogCapture log;
    data->loadData();

    std::vector<std::string> expected;
    for (int i = 0; i < DataManager::kSkinCount; ++i) {
        expected.push_back("HASHCHECK: FAIL: " + DataManager::skinValueKey(i) + " (not saved yet)");
        expected.push_back(kSeparator);
    }
    EXPECT_EQ(log.lines(), expected);
    // A skin's state is -1 while locked, 0 when unlocked and 1 when worn. The first skin starts
    // out worn.
    EXPECT_EQ(data->skinStates[0], 1);
    for (int i = 1; i < DataManager::kSkinCount; ++i) {
        EXPECT_EQ(data->skinStates[static_cast<std::size_t>(i)], -1) << i;
    }
    EXPECT_EQ(data->starBalance, 0);
    EXPECT_EQ(data->musicOn, 1);
    EXPECT_EQ(data->soundOn, 1);
    EXPECT_EQ(data->symbolsOn, 0);
    EXPECT_EQ(store->getInteger("symbols.dat", -1), 0);
    EXPECT_EQ(data->lastHouseAdDay, -1);
    // 4 checked scalars and 39 skins, each with its check, the 4 settings, the player id, the
    // best run's replay, and the day's best (day and score with their checks, its replay).
    EXPECT_EQ(store->size(), 4u * 2 + 39u * 2 + 4u + 2u + 5u);
    EXPECT_EQ(store->getInteger("dat3000", 0), 1);

    // Counted after the first load has saved, so any write or flush by the two loads that follow
    // would show.
    const int sets = store->setCount();
    const int flushes = store->flushCount();
    data->loadData();
    data->loadData();
    EXPECT_EQ(log.lines().size(), expected.size());
    EXPECT_EQ(store->setCount(), sets);
    EXPECT_EQ(store->flushCount(), flushes);
    EXPECT_EQ(data->skinStates[0], 1);
    EXPECT_EQ(data->getCurrentUnlockedCount(), 1);
}

TEST_F(DataManagerTest, TamperedStarBalanceLoadsAsZeroAndIsSavedBack) {
    firstLaunch();
    data->starBalance = 50;
    data->bestScore = 7;
    data->gamesPlayed = 4;
    data->saveData();
    // Changes the value and leaves its check, which still belongs to 50.
    store->setInteger("dat2001", 999);

    LogCapture log;
    data->loadData();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"HASHCHECK: FAIL: dat2001", kSeparator}));
    // The failed pair alone goes back to its default; the other two values saved with it are kept.
    EXPECT_EQ(data->starBalance, 0);
    EXPECT_EQ(data->bestScore, 7);
    EXPECT_EQ(data->gamesPlayed, 4);
    EXPECT_EQ(store->getInteger("dat2001", -1), 0);
    EXPECT_EQ(store->getInteger("dat2004", 0),
              DataManager::getEncryptedValue(0, DataManager::kStarBalanceSalt));
    // The repair stored 0 with a matching check, so this load adds nothing to the two lines
    // already captured.
    data->loadData();
    EXPECT_EQ(log.lines().size(), 2u);
}

// One key of the best score's pair to delete, dat2011 for the value or dat2006 for the check, with
// what the next load must then do.
struct DeletionCase {
    const char* name;
    const char* deletedKey;
    std::int32_t savedBest;
    bool logged;
    std::int32_t loadedBest;
};

void PrintTo(const DeletionCase& c, std::ostream* out) {
    *out << c.name;
}

class DeletedKey : public DataManagerTest, public ::testing::WithParamInterface<DeletionCase> {};

// A missing key is no failure in itself; what counts is whether the default still agrees with what
// is left. The log capture starts after firstLaunch, which reports every skin on an empty store.
TEST_P(DeletedKey, FollowsTheMissingKeyRule) {
    const DeletionCase& c = GetParam();
    firstLaunch();
    data->bestScore = c.savedBest;
    data->saveData();
    store->erase(c.deletedKey);
    const int sets = store->setCount();

    LogCapture log;
    data->loadData();
    EXPECT_EQ(data->bestScore, c.loadedBest);
    EXPECT_EQ(log.countContaining("HASHCHECK: FAIL: dat2011"), c.logged ? 1 : 0);
    EXPECT_EQ(log.countContaining("(not saved yet)"), 0) << "its check is still there";
    EXPECT_EQ(log.lines().size(), c.logged ? 2u : 0u);
    // A failure saves the set, which stores the default with a matching check.
    EXPECT_EQ(store->setCount() > sets, c.logged);
    // A silent load writes nothing, so the deleted key stays missing; a logged one saves the set
    // and brings it back.
    EXPECT_EQ(store->contains(c.deletedKey), c.logged);
}

// With 12 saved, losing the value leaves 0 against the check of 12, and losing the check leaves 12
// unproved: both fail, load as 0 and are reported under the value's key. With 0 saved, losing
// either key changes nothing, since 0 is the default.
INSTANTIATE_TEST_SUITE_P(Cases, DeletedKey,
                         ::testing::Values(DeletionCase{"ValueOfTwelve", "dat2011", 12, true, 0},
                                           DeletionCase{"ValueAtDefault", "dat2011", 0, false, 0},
                                           DeletionCase{"CheckOfTwelve", "dat2006", 12, true, 0},
                                           DeletionCase{"CheckOfZero", "dat2006", 0, false, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(DataManagerTest, ResetKeepsSwitchesAndHouseAdDayAndFirstSkinReturnsWithoutAWrite) {
    firstLaunch();
    data->musicOn = 0;
    data->soundOn = 0;
    data->symbolsOn = 1;
    data->lastHouseAdDay = 17;
    data->starBalance = 300;
    data->bestScore = 88;
    data->gamesPlayed = 9;
    // Unlocking comes first and is paid in stars, which is why the balance is set above.
    ASSERT_TRUE(data->unlockItem(4));
    ASSERT_TRUE(data->selectSkin(4));
    data->saveData();

    data->resetData();
    // The reset stores the first skin as locked like the others. It is the load below that makes
    // it worn again, in memory and without a write, as the unchanged set count shows.
    EXPECT_EQ(store->getInteger("dat3000", 0), -1);
    EXPECT_EQ(store->getInteger("dat3004", 0), -1);
    EXPECT_EQ(store->getInteger("dat2008", -1), 0);
    EXPECT_EQ(store->getInteger("music.dat", -1), 0);
    EXPECT_EQ(store->getInteger("sound.dat", -1), 0);
    EXPECT_EQ(store->getInteger("symbols.dat", -1), 1);
    EXPECT_EQ(store->getInteger("lastDateHouseAd.dat", 0), 17);

    const int sets = store->setCount();
    LogCapture log;
    data->loadData();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->setCount(), sets);
    EXPECT_EQ(data->skinStates[0], 1);
    EXPECT_EQ(data->skinStates[4], -1);
    EXPECT_EQ(data->selectedSkin, 0);
    EXPECT_EQ(data->starBalance, 0);
    EXPECT_EQ(data->bestScore, 0);
    EXPECT_EQ(data->gamesPlayed, 0);
    EXPECT_EQ(data->musicOn, 0);
    EXPECT_EQ(data->symbolsOn, 1);
    EXPECT_EQ(data->lastHouseAdDay, 17);
}

// saveCoin makes two writes and one flush, so the best score of 99 stays in memory and the store
// still holds 0. The running count is raised before each comparison, which also shows that
// loadCoin does not flush; saveData is expected to flush three times.
TEST_F(DataManagerTest, EachSaveEndsWithAFlushAndSaveCoinWritesOnlyTheBalance) {
    firstLaunch();
    int flushes = store->flushCount();
    const int sets = store->setCount();
    data->starBalance = 12;
    data->bestScore = 99;
    data->saveCoin();
    EXPECT_EQ(store->flushCount(), ++flushes);
    // The balance and its check alone.
    EXPECT_EQ(store->setCount(), sets + 2);
    EXPECT_EQ(store->getInteger("dat2001", -1), 12);
    EXPECT_EQ(store->getInteger("dat2011", -1), 0);
    EXPECT_TRUE(data->loadCoin());
    data->saveSettings();
    EXPECT_EQ(store->flushCount(), ++flushes);
    data->saveData();
    EXPECT_EQ(store->flushCount(), flushes + 3);
}

// Compares addresses: the bridge must point at the handlers held by the shared DataManager itself,
// not at copies. The hooks must be empty, so code that calls one has to allow for it not being
// set.
TEST_F(DataManagerTest, ConstructionRegistersTheFourHandlersWithEmptyHooks) {
    const ServicesBridge::Listeners& listeners = ServicesBridge::listeners();
    EXPECT_EQ(listeners.chartboost, &data->chartboostHandler());
    EXPECT_EQ(listeners.adColony, &data->adColonyHandler());
    EXPECT_EQ(listeners.vungle, &data->vungleHandler());
    EXPECT_EQ(listeners.playGames, &data->playGamesHandler());
    EXPECT_FALSE(data->chartboostHandler().rewardCallback);
    EXPECT_FALSE(data->chartboostHandler().closeCallback);
    EXPECT_FALSE(data->adColonyHandler().rewardCallback);
    EXPECT_FALSE(data->vungleHandler().rewardCallback);
    EXPECT_EQ(data->appVersion, "1.0.1A");
}

// The id belongs to the install and not to the progress, so neither a second load nor a reset may
// change it.
TEST_F(DataManagerTest, APlayerIdIsMadeAtTheFirstLaunchAndKeptThroughAReset) {
    LogCapture log;
    data->loadData();
    const std::string id = data->playerId;
    EXPECT_TRUE(PlayerIdentity::isWellFormed(id)) << id;
    EXPECT_EQ(store->getString("player.id", ""), id);
    data->loadData();
    data->resetData();
    data->loadData();
    EXPECT_EQ(data->playerId, id);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(id), std::string::npos) << "the id is a secret: " << line;
    }
    // Another install is another player.
    engine::KeyValueStore::install(std::make_unique<engine::memory::KeyValueStore>());
    // The instance still holds the old id in memory, so this also shows that an empty store leads
    // to a new id and not to the old one being written again.
    data->loadData();
    EXPECT_NE(data->playerId, id);
}

TEST_F(DataManagerTest, AStoredPlayerIdThatIsNotOneIsReplacedAndSaidOnce) {
    // In order: capital letters, 31 characters, 33 characters, a g among the hex digits, and a
    // space in place of the first digit. The last two have the right length, so a test of length
    // alone would let them through.
    for (const char* bad : {"0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                            "0123456789abcdef0123456789abcdef0", "0123456789abcdeg0123456789abcdef",
                            " 123456789abcdef0123456789abcdef"}) {
        // Loads before the bad id is stored, so that the skin lines of a first launch do not end
        // up in the capture.
        firstLaunch();
        store->setString("player.id", bad);
        LogCapture log;
        data->loadData();
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"the stored player id is not one; made a new one"})
            << bad;
        EXPECT_TRUE(PlayerIdentity::isWellFormed(data->playerId));
        EXPECT_EQ(store->getString("player.id", ""), data->playerId);
    }
}

TEST_F(DataManagerTest, TheBestRunsReplayIsKeptWithTheBestScoreAndDroppedWhenDamaged) {
    Replay replay;
    replay.version = "1.0.1";
    replay.startTime = 1.5;
    replay.lengthTicks = 9'000'000;
    replay.presses = {{400'000, 2}, {1'200'000, 4}};
    const std::string bytes = replay.encode();
    firstLaunch();
    data->bestScore = 12;
    // The bytes go in with the score they belong to; the save below stores both.
    data->keepBestRun(bytes);
    data->saveData();
    // Cleared so that the next load has to bring the replay back from the store.
    data->bestReplay.clear();
    data->loadData();
    EXPECT_EQ(data->bestReplay, bytes);

    // Another game on the folder stored a better run: a save keeps it, and its replay with it.
    Replay better = replay;
    better.presses.push_back({2'000'000, 1});
    store->setString("best.replay", engine::Base64::encode(better.encode()));
    // The stored 20 counts only with a matching check, so both keys are written. It beats the 12
    // in memory, and the save must then take the replay of that run too, or score and replay would
    // be of different runs.
    store->setInteger("dat2011", 20);
    store->setInteger("dat2006", DataManager::getEncryptedValue(20, DataManager::kBestScoreSalt));
    data->saveData();
    EXPECT_EQ(data->bestScore, 20);
    EXPECT_EQ(data->bestReplay, better.encode());

    // Swaps one character for another valid one, so the text still decodes to the same length but
    // with a changed byte. Character 12 opens the fourth group of four and holds the upper six
    // bits of the tenth byte.
    std::string flipped = engine::Base64::encode(bytes);
    flipped[12] = flipped[12] == 'A' ? 'B' : 'A';
    // Four kinds of damage: text that is not Base64, Base64 of something that is not a replay, a
    // replay with one changed byte, and text one group of four characters longer than the largest
    // replay allowed.
    for (const std::string& damaged :
         {std::string("not base64!"), engine::Base64::encode("ZRPL and then nothing"), flipped,
          std::string(engine::Base64::encodedSize(DataManager::kMaxBestReplayBytes) + 4, 'A')}) {
        store->setString("best.replay", damaged);
        LogCapture log;
        data->loadData();
        ASSERT_EQ(log.lines().size(), 1u) << damaged.substr(0, 40);
        EXPECT_TRUE(log.lines()[0].starts_with("the stored replay of the best run is dropped ("));
        EXPECT_TRUE(data->bestReplay.empty());
        // The fallback "?" tells a stored empty string from a missing key: the damaged text must
        // be overwritten, not just ignored.
        EXPECT_EQ(store->getString("best.replay", "?"), "");
    }

    data->keepBestRun(bytes);
    data->resetData();
    EXPECT_TRUE(data->bestReplay.empty());
    EXPECT_EQ(store->getString("best.replay", "?"), "");
}

TEST(DataManagerOnDisk, FirstLaunchWritesEveryKeyAndRelaunchReadsWhatWasSaved) {
    TempDir dir;
    const auto file = dir.path() / "save.db";
    DataManager* data = DataManager::getInstance();
    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(file));
    data->loadData();
    // The same 97 rows as in the memory store: 8 for the checked scalars, 78 for the skins, 4
    // settings, 2 for the player id and best replay, and 5 for the day's best.
    EXPECT_EQ(SqliteProbe(file).rows("select count(*) from kv"), std::vector<std::string>{"97"});
    const std::string playerId = data->playerId;

    data->starBalance = 45;
    data->bestScore = 31;
    data->gamesPlayed = 12;
    // Unlocking this skin costs 10 stars, so the 45 set above is read back as 35.
    ASSERT_TRUE(data->unlockItem(2));
    ASSERT_TRUE(data->selectSkin(2));
    data->soundOn = 0;
    data->symbolsOn = 1;
    data->lastHouseAdDay = 23;
    data->saveData();

    // A relaunch: a new store over the same file, and memory scribbled over.
    engine::KeyValueStore::install(nullptr);
    // No field has -7 as a valid value, so one that the load fails to replace shows up in the
    // checks below.
    data->starBalance = data->bestScore = data->gamesPlayed = data->selectedSkin = -7;
    data->skinStates.fill(-7);
    data->symbolsOn = -7;
    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(file));
    LogCapture log;
    data->loadData();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(data->starBalance, 35);
    EXPECT_EQ(data->bestScore, 31);
    EXPECT_EQ(data->gamesPlayed, 12);
    EXPECT_EQ(data->selectedSkin, 2);
    // Wearing skin 2 moved the first skin from worn to unlocked, and skin 1 was never bought.
    EXPECT_EQ(data->skinStates[0], 0);
    EXPECT_EQ(data->skinStates[2], 1);
    EXPECT_EQ(data->skinStates[1], -1);
    EXPECT_EQ(data->soundOn, 0);
    EXPECT_EQ(data->musicOn, 1);
    EXPECT_EQ(data->symbolsOn, 1);
    EXPECT_EQ(data->lastHouseAdDay, 23);
    EXPECT_EQ(data->playerId, playerId);
    engine::KeyValueStore::install(nullptr);
}

TEST(DataManagerOnDisk, HandEditedFileLoadsAsTheRulesSay) {
    TempDir dir;
    const auto file = dir.path() / "save.db";
    DataManager* data = DataManager::getInstance();
    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(file));
    data->loadData();
    data->starBalance = 70;
    data->bestScore = 19;
    data->saveData();
    // The store is taken out before the edit and a new one opened after it, as when a player edits
    // the file between two launches.
    engine::KeyValueStore::install(nullptr);
    SqliteProbe(file).exec("update kv set value = 5000 where key = 'dat2001'");

    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(file));
    LogCapture log;
    data->loadData();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"HASHCHECK: FAIL: dat2001", kSeparator}));
    EXPECT_EQ(data->starBalance, 0);
    EXPECT_EQ(data->bestScore, 19);
    EXPECT_EQ(SqliteProbe(file).rows("select value from kv where key = 'dat2001'"),
              std::vector<std::string>{"0"});
    engine::KeyValueStore::install(nullptr);
}

// Another program (an older game, a copy of the save) writes a better best score while this
// game runs: the game's next save keeps it. Only the player's own reset lowers it.
TEST(DataManagerOnDisk, ASaveNeverLowersTheStoredBestScore) {
    TempDir dir;
    const auto file = dir.path() / "save.db";
    DataManager* data = DataManager::getInstance();
    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(file));
    data->loadData();
    data->bestScore = 49;
    data->saveData();
    // The other program's score has its proper check, so it counts as a real best and not as an
    // edit.
    const auto check = DataManager::getEncryptedValue(73, DataManager::kBestScoreSalt);
    SqliteProbe(file).exec("update kv set value = 73 where key = 'dat2011';"
                           "update kv set value = " +
                           std::to_string(check) + " where key = 'dat2006'");
    // This game's own new best, 60, is lower than what is stored now.
    data->bestScore = 60;
    data->starBalance = 5;
    data->saveData();
    // The save compares with the file before it writes: 73 there beats the 60 in memory, and
    // memory takes it over too. The star balance of 5 is written by the same save.
    EXPECT_EQ(data->bestScore, 73);
    EXPECT_EQ(SqliteProbe(file).rows("select value from kv where key in ('dat2011', 'dat2001') "
                                     "order by key"),
              (std::vector<std::string>{"5", "73"}));

    // A stored score that fails its check is no best score.
    SqliteProbe(file).exec("update kv set value = 90 where key = 'dat2011'");
    // The stored 90 still has the check of 73, so it is ignored and the 73 in memory stands.
    data->saveData();
    EXPECT_EQ(data->bestScore, 73);

    data->resetData();
    EXPECT_EQ(SqliteProbe(file).rows("select value from kv where key = 'dat2011'"),
              std::vector<std::string>{"0"});
    engine::KeyValueStore::install(nullptr);
}

// A checked pair as another game writes it.
std::string storeChecked(const char* key, const char* checkKey, std::uint32_t salt,
                         std::int32_t value) {
    // Writes value and check together, since a value alone would fail on load. Both keys must
    // exist already, because an update adds no row. Each statement ends in a semicolon so that
    // several pairs can be joined into one call.
    return "update kv set value = " + std::to_string(value) + " where key = '" + key +
           "'; update kv set value = " +
           std::to_string(DataManager::getEncryptedValue(value, salt)) + " where key = '" +
           checkKey + "';";
}

// Another writer adds to the stars and games between this game's load and its saves, once while
// a save of this game cannot be written: every addition is kept, on both sides.
TEST(DataManagerOnDisk, CountersAddUpWithAnotherWriterAndASaveThatWaited) {
    TempDir dir;
    const auto file = dir.path() / "save.db";
    DataManager* data = DataManager::getInstance();
    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(file));
    data->loadData();
    data->starBalance = 10;
    data->gamesPlayed = 2;
    // Memory and file now agree on 10 stars and 2 games; what either side adds from here is
    // counted from these.
    data->saveData();

    const auto stars = [](std::int32_t value) {
        return storeChecked("dat2001", "dat2004", DataManager::kStarBalanceSalt, value);
    };
    const auto games = [](std::int32_t value) {
        return storeChecked("dat2002", "dat2005", DataManager::kGamesPlayedSalt, value);
    };
    // Kept as one named connection, because the transaction below has to stay open over several
    // calls.
    SqliteProbe other(file);
    ASSERT_EQ(other.exec(stars(13) + games(3)), SQLITE_OK);
    data->starBalance += 4;
    data->saveCoin();
    // The save adds this game's own gain to what it finds: 13 stored plus the 4 gained since 10
    // makes 17. The other writer's third game is taken into memory as well.
    EXPECT_EQ(data->starBalance, 17);
    EXPECT_EQ(data->gamesPlayed, 3);

    // Takes SQLite's write lock, so the save below cannot be written and its one added game has to
    // wait.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    data->gamesPlayed += 1;
    data->saveData();
    EXPECT_TRUE(DataManager::hasUnsavedProgress());
    ASSERT_EQ(other.exec(stars(20) + games(5) + "COMMIT"), SQLITE_OK);
    // The load finds 5 games in the file and adds the one still waiting, which gives 6. No stars
    // were waiting, so the stored 20 is taken as it is.
    data->loadData();
    EXPECT_EQ(data->gamesPlayed, 6) << "a save that waits is not lost to a load";
    // With the lock gone this save gets through, and nothing is left waiting. The file then holds
    // 6 games and not 7, so the waiting game was added once.
    data->saveData();
    EXPECT_FALSE(DataManager::hasUnsavedProgress());
    EXPECT_EQ(other.rows("select value from kv where key in ('dat2001', 'dat2002') order by key"),
              (std::vector<std::string>{"20", "6"}));
    EXPECT_EQ(data->starBalance, 20);
    engine::KeyValueStore::install(nullptr);
}

} // namespace
