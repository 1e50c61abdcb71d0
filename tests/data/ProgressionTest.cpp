/*
 * Exercises the star economy of `DataManager`: skin prices, the best score, buying, wearing and
 * the hint that something can be bought. The manager is a single shared instance, so the fixture
 * installs a fresh in-memory store and reloads before each test. The tests then set balances and
 * skin states directly, call one operation and check both its result and the state left behind. In
 * `skinStates`, 0 stands for owned and 1 for worn.
 */
#include "data/DataManager.h"
#include "engine/store/memory/KeyValueStore.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

class Progression : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be in place before `loadData`. The tests count on what this gives them:
        // skin 0 owned and worn, the others locked.
        engine::KeyValueStore::install(std::make_unique<engine::memory::KeyValueStore>());
        data->loadData();
    }
    void TearDown() override { engine::KeyValueStore::install(nullptr); }

    // Owns skins 0..count-1, with skin 0 worn.
    void ownFirst(int count) {
        // Starts at 1 because skin 0 is owned already; writing 0 there would take away its worn
        // state.
        for (int i = 1; i < count; ++i) {
            data->skinStates[static_cast<std::size_t>(i)] = 0;
        }
    }

    DataManager* data = DataManager::getInstance();
};

TEST_F(Progression, PricesRiseInStepsOfThree) {
    const std::vector<std::int32_t> steps = {10,  20,  30,  40,  50,  80, 100,
                                             125, 150, 175, 200, 250, 300};
    // Integer division puts three neighbouring skins on one step: skins 0 to 2 cost 10, skin 3
    // costs 20, and skin 38 falls on step 12, the last, at 300.
    for (int i = 0; i < DataManager::kSkinCount; ++i) {
        EXPECT_EQ(DataManager::getUnlockCost(i), steps[static_cast<std::size_t>(i / 3)]) << i;
    }
}

TEST_F(Progression, HiscoreNeedsToBeatTheBest) {
    data->bestScore = 40;
    EXPECT_FALSE(data->hiscoreCheck(40));
    EXPECT_FALSE(data->hiscoreCheck(39));
    EXPECT_EQ(data->bestScore, 40);
    // The check also stores: a score that beats the best replaces it, while an equal or lower one
    // leaves it alone.
    EXPECT_TRUE(data->hiscoreCheck(41));
    EXPECT_EQ(data->bestScore, 41);
}

struct UnlockCase {
    int index;
    std::int32_t balance;
    bool bought;
    std::int32_t balanceAfter;
};

// "skin_3_with_25_stars"; indices out of range read as numbers, negative ones with "minus".
std::string describe(const UnlockCase& c) {
    // Widened to 64 bits before the sign is turned, since negating the lowest `int` would
    // overflow.
    const std::string index = c.index < 0
                                  ? "minus " + std::to_string(-static_cast<std::int64_t>(c.index))
                                  : std::to_string(c.index);
    return paramName("skin " + index + " with " + std::to_string(c.balance) + " stars");
}

// GoogleTest finds this by argument-dependent lookup and prints the case through it instead of
// dumping its bytes.
void PrintTo(const UnlockCase& c, std::ostream* out) {
    *out << describe(c);
}

class Unlock : public Progression, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, ChargesThePriceOrChangesNothing) {
    const UnlockCase& c = GetParam();
    data->starBalance = c.balance;
    // `auto` makes a copy here, so the purchase below cannot alter what it is compared with.
    const auto before = data->skinStates;
    EXPECT_EQ(data->unlockItem(c.index), c.bought);
    EXPECT_EQ(data->starBalance, c.balanceAfter);
    auto expected = before;
    if (c.bought) {
        expected[static_cast<std::size_t>(c.index)] = 0;
    }
    EXPECT_EQ(data->skinStates, expected);
    EXPECT_EQ(data->selectedSkin, 0);
}

// The price comes off the balance: skin 3 costs 20, so 25 stars leave 5. One star short, at 9 or
// 299, buys nothing and costs nothing. Skin 38 is the last valid index, so 39 and -1 are refused
// however many stars there are.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unlock,
    ::testing::Values(UnlockCase{1, 10, true, 0}, UnlockCase{1, 9, false, 9},
                      UnlockCase{3, 25, true, 5}, UnlockCase{38, 300, true, 0},
                      UnlockCase{38, 299, false, 299}, UnlockCase{-1, 1000, false, 1000},
                      UnlockCase{39, 1000, false, 1000},
                      UnlockCase{std::numeric_limits<int>::min(), 1000, false, 1000},
                      UnlockCase{std::numeric_limits<int>::max(), 1000, false, 1000}),
    [](const auto& c) { return describe(c.param); });

TEST_F(Progression, OutOfRangeIndicesHaveNoPrice) {
    for (const int index :
         {-1, 39, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(DataManager::getUnlockCost(index), DataManager::kNoPrice) << index;
    }
}

TEST_F(Progression, SelectMovesTheSingleWornSkin) {
    data->skinStates[5] = 0;
    EXPECT_TRUE(data->selectSkin(5));
    EXPECT_EQ(data->selectedSkin, 5);
    EXPECT_EQ(data->skinStates[0], 0);
    EXPECT_EQ(data->skinStates[5], 1);

    // Choosing the skin already worn succeeds and changes nothing.
    const auto worn = data->skinStates;
    EXPECT_TRUE(data->selectSkin(5));
    EXPECT_EQ(data->skinStates, worn);

    EXPECT_TRUE(data->selectSkin(0));
    EXPECT_EQ(data->selectedSkin, 0);
    EXPECT_EQ(data->skinStates[0], 1);
    EXPECT_EQ(data->skinStates[5], 0);
}

TEST_F(Progression, SelectRefusesLockedAndOutOfRangeSkins) {
    const auto before = data->skinStates;
    // Skin 7 is in range but locked; the others are outside the table. Both kinds are refused
    // without taking off the worn skin.
    for (const int index : {7, -1, 39, std::numeric_limits<int>::max()}) {
        EXPECT_FALSE(data->selectSkin(index)) << index;
    }
    EXPECT_EQ(data->skinStates, before);
    EXPECT_EQ(data->selectedSkin, 0);
}

struct AffordCase {
    const char* name;
    int owned; // skins 0..owned-1 owned
    std::int32_t balance;
    bool affordable;
};

void PrintTo(const AffordCase& c, std::ostream* out) {
    *out << c.name;
}

class Affordable : public Progression, public ::testing::WithParamInterface<AffordCase> {};

TEST_P(Affordable, LooksAtTheLowestLockedSkin) {
    const AffordCase& c = GetParam();
    ownFirst(c.owned);
    // With skins 0 to 2 owned the lowest locked one is skin 3, at 20 stars: 19 do not suffice, 20
    // do. With all 39 owned nothing is left to buy, whatever the balance.
    data->starBalance = c.balance;
    EXPECT_EQ(data->hasAffordableUnlock(), c.affordable);
    EXPECT_EQ(data->getCurrentUnlockedCount(), c.owned);
}

INSTANTIATE_TEST_SUITE_P(Cases, Affordable,
                         ::testing::Values(AffordCase{"FreshNine", 1, 9, false},
                                           AffordCase{"FreshTen", 1, 10, true},
                                           AffordCase{"ThirdLockedNineteen", 3, 19, false},
                                           AffordCase{"ThirdLockedTwenty", 3, 20, true},
                                           AffordCase{"LastLocked299", 38, 299, false},
                                           AffordCase{"LastLocked300", 38, 300, true},
                                           AffordCase{"AllOwned", 39, 100000, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Progression, AffordabilityIgnoresCheaperSkinsAlreadyOwnedOutOfOrder) {
    // Skin 1 locked, skin 2 owned: the lowest locked one decides.
    data->skinStates[2] = 0;
    data->starBalance = 10;
    EXPECT_TRUE(data->hasAffordableUnlock());
    EXPECT_EQ(data->getCurrentUnlockedCount(), 2);
}

} // namespace
