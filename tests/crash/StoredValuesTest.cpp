// Stored values are outside input: a save.db edited by hand, by another program or by an older
// version may hold any integer under any key. The real game, given such a file, must play a run
// as usual, and the bad value must take its default and be saved back (a count is never trusted
// as a size, and the leaderboard keeps its best entries only).
#ifdef ZUNDRA_EXE

#include "LoadedSave.h"
#include "support/SqliteProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kBoard = "kit.leaderboard.ZozIvoziva.";
// The score of the one run this seed plays: a new best on an empty board.
constexpr const char* kRunScore = "3";

struct StoredCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;  // key, SQL value
    std::vector<std::pair<std::string, std::string>> after; // key, value read back as text
};

void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

std::string checked(std::int32_t value, std::uint32_t salt) {
    return std::to_string(DataManager::getEncryptedValue(value, salt));
}

std::string boardKey(const std::string& field) {
    return kBoard + field;
}

class StoredValues : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValues, ABadValueTakesItsDefaultAndIsSavedBack) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    {
        SqliteProbe probe(data / "save.db");
        ASSERT_EQ(probe.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value)"), SQLITE_OK);
        for (const auto& [key, value] : GetParam().rows) {
            ASSERT_EQ(probe.exec("INSERT INTO kv VALUES('" + key + "', " + value + ")"), SQLITE_OK)
                << key;
        }
    }
    ChildProcess game({ZUNDRA_EXE, "--headless", "--autoplay=0.7", "--runs", "1", "--seed", "2",
                       "--videos", "none", "--data-dir", data.string()},
                      {dir.path() / "out.txt", dir.path() / "err.txt"});
    ASSERT_TRUE(game.started());
    ASSERT_EQ(game.wait(), 0) << readFileText(dir.path() / "err.txt");
    const std::string out = readFileText(dir.path() / "out.txt");
    ASSERT_NE(out.find(std::string(R"({"run":1,"score":)") + kRunScore + ","), std::string::npos)
        << out;
    SqliteProbe probe(data / "save.db");
    for (const auto& [key, value] : GetParam().after) {
        const auto rows = probe.rows("SELECT value FROM kv WHERE key = '" + key + "'");
        ASSERT_EQ(rows.size(), 1u) << key;
        EXPECT_EQ(rows.front(), value) << key;
    }
}

std::vector<std::pair<std::string, std::string>> longBoard(int entries) {
    std::vector<std::pair<std::string, std::string>> rows = {
        {boardKey("count"), std::to_string(entries)}};
    for (int i = 0; i < entries; ++i) {
        // Stored oldest first, as earlier versions did: the best is the last.
        rows.emplace_back(boardKey(std::to_string(i) + ".score"), std::to_string(100 + i));
        rows.emplace_back(boardKey(std::to_string(i) + ".date"), "'2024-01-01 10:00'");
    }
    return rows;
}

const auto kSelectedSkin = DataManager::kSelectedSkinSalt;
const auto kGames = DataManager::kGamesPlayedSalt;
const auto kBest = DataManager::kBestScoreSalt;

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValues,
    ::testing::Values(
        StoredCase{"BoardCountAtTheIntegerLimit",
                   {{boardKey("count"), "2147483647"}},
                   {{boardKey("count"), "1"}, {boardKey("0.score"), kRunScore}}},
        StoredCase{"BoardCountOfTenMillion",
                   {{boardKey("count"), "10000000"}},
                   {{boardKey("count"), "1"}, {boardKey("0.score"), kRunScore}}},
        StoredCase{"NegativeBoardCount",
                   {{boardKey("count"), "-5"}},
                   {{boardKey("count"), "1"}, {boardKey("0.score"), kRunScore}}},
        StoredCase{"BoardEntryWithAHugeDate",
                   {{boardKey("count"), "2"},
                    {boardKey("0.score"), "1"},
                    {boardKey("0.date"), "'2024-01-01 10:00'"},
                    {boardKey("1.score"), "2"},
                    {boardKey("1.date"), "printf('%.100000c', 'x')"}},
                   {{boardKey("count"), "2"},
                    {boardKey("0.score"), kRunScore},
                    {boardKey("1.score"), "1"}}},
        StoredCase{"BoardOfAnEarlierVersionKeepsItsBestTen",
                   longBoard(30),
                   {{boardKey("count"), "10"},
                    {boardKey("0.score"), "129"},
                    {boardKey("9.score"), "120"}}},
        StoredCase{"WornSkinOutOfRangeWithAMatchingCheck",
                   {{"dat2008", "1000"}, {"dat2009", checked(1000, kSelectedSkin)}},
                   {{"dat2008", "0"}, {"dat2009", checked(0, kSelectedSkin)}}},
        StoredCase{"GamesPlayedAtTheIntegerLimit",
                   {{"dat2002", "2147483647"}, {"dat2005", checked(2147483647, kGames)}},
                   {{"dat2002", "1"}, {"dat2005", checked(1, kGames)}}},
        StoredCase{"NegativeBestScore",
                   {{"dat2011", "-3"}, {"dat2006", checked(-3, kBest)}},
                   {{"dat2011", kRunScore}}},
        StoredCase{"SkinStateOutOfRange",
                   {{DataManager::skinValueKey(5), "7"},
                    {DataManager::skinCheckKey(5), checked(7, DataManager::skinSalt(5))}},
                   {{DataManager::skinValueKey(5), "-1"}}},
        StoredCase{"MusicSwitchOutOfRange", {{"music.dat", "5"}}, {{"music.dat", "1"}}},
        StoredCase{"SymbolSwitchOutOfRange", {{"symbols.dat", "-2"}}, {{"symbols.dat", "0"}}},
        StoredCase{"HouseAdDayOutOfRange",
                   {{"lastDateHouseAd.dat", "99"}},
                   {{"lastDateHouseAd.dat", "-1"}}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
