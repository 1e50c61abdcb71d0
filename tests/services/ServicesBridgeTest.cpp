/*
 * Drives the static ServicesBridge calls against a recording kit and checks the request strings it
 * collected, so the order and wording of what the bridge asks are part of the contract. The
 * helpers set up kit, save data or clock state, clear earlier requests and make one bridge call,
 * so the list they leave belongs to that call alone. Save data and the last shown house-ad day
 * carry over between helper calls within a test, and several tests depend on that sequence.
 */
#include "ServicesFixture.h"
#include "engine/base/Random.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/PlayGamesEventHandler.h"
#include "services/VungleEventHandler.h"

#include <cstdlib>
#include <ctime>

namespace {

using Requests = std::vector<std::string>;

class ServicesBridgeTest : public ServicesFixture {
protected:
    void setReady(bool vungle, bool adColony, bool chartboost) {
        kit->setVungleReady(vungle);
        kit->setAdColonyStatus(adColony ? kit::AdColonyZoneStatus::Active
                                        : kit::AdColonyZoneStatus::Off);
        kit->setChartboostReady(chartboost);
    }

    // The base is a multiple of three, so only the remainder picks the network asked first:
    // remainder 2 passes 3000011, which divides by three leaving 2.
    int readyWithRemainder(long remainder) {
        kit->clearRequests();
        return ServicesBridge::isAnyVideoReady(3 * 1'000'003 + remainder);
    }

    // Runs a game over with this many games counted and tells whether the interstitial was asked.
    bool interstitialAfterGame(int gamesPlayed) {
        data->gamesPlayed = gamesPlayed;
        kit->clearRequests();
        ServicesBridge::showAdmobInterstitial();
        // The whole list is compared, so a second request beside the interstitial would also give
        // false.
        return requests() == Requests{"admob show gameover"};
    }

    // Leaves lastHouseAdDay as the call set it, so a later call in the same test sees the day
    // recorded by an earlier one.
    bool houseAdAt(std::int64_t epochSeconds) {
        engine::Clock::setSeed(epochSeconds);
        kit->clearRequests();
        ServicesBridge::showHouseAd();
        return requests() == Requests{"admob show housead"};
    }

    // Noon local time on a given date, so no time zone moves it to another day.
    static std::int64_t localNoon(int year, int month, int day) {
        std::tm date{};
        // std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
        date.tm_year = year - 1900;
        date.tm_mon = month - 1;
        date.tm_mday = day;
        date.tm_hour = 12;
        // A negative value lets mktime work out whether daylight saving applies; a fixed 0 would
        // move noon by an hour on summer dates.
        date.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&date));
    }
};

TEST_F(ServicesBridgeTest, InitializeServicesAsksInItsOrder) {
    ServicesBridge::initializeServices();
    EXPECT_EQ(requests(), (Requests{"flurry init", "flurry start", "playgames init", "admob init",
                                    "vungle init", "adcolony init", "chartboost init",
                                    "chartboost prefetch", "rating init"}));
}

TEST_F(ServicesBridgeTest, InitializeServicesSeedsTheGeneratorFromTheGameClock) {
    engine::Clock::setSeed(1700000000);
    ServicesBridge::initializeServices();
    engine::Random expected;
    expected.seed(1700000000);
    // Equal states show both that the seed came from the clock and that startup left the generator
    // as seeding put it, with no number drawn since.
    EXPECT_EQ(engine::Random::shared().state(), expected.state());
}

TEST_F(ServicesBridgeTest, InstalledKitLearnsTheHandlersInRegistrationOrder) {
    auto fresh = std::make_unique<kit::RecordingKit>();
    // Taken before the move, which leaves fresh null. The requests are not cleared after
    // installing, because the registration lines are what this test reads.
    kit::RecordingKit* second = fresh.get();
    ServicesBridge::installKit(std::move(fresh));
    EXPECT_EQ(second->requests(), (Requests{"adcolony listener", "chartboost listener",
                                            "vungle listener", "playgames listener"}));
    EXPECT_EQ(second->adColony(), &data->adColonyHandler());
    EXPECT_EQ(second->chartboost(), &data->chartboostHandler());
    EXPECT_EQ(second->vungle(), &data->vungleHandler());
    EXPECT_EQ(second->playGames(), &data->playGamesHandler());
}

TEST_F(ServicesBridgeTest, FixedRequestsCarryTheGamesNames) {
    // Must come before submitScore, which sends the kept replay along with the score.
    data->keepBestRun("the best run's replay");
    ServicesBridge::signIn();
    ServicesBridge::cacheAdmobAds();
    ServicesBridge::cacheHouseAds();
    ServicesBridge::showAdmobBanner();
    ServicesBridge::submitScore(37);
    ServicesBridge::openLeaderboard();
    ServicesBridge::unlockAchievement("score10");
    ServicesBridge::flurryLogEvent("GAMEOVER_LEVEL", "7");
    ServicesBridge::flurryEnd();
    EXPECT_EQ(requests(), (Requests{"playgames signin", "admob cache mainbanner",
                                    "admob cache gameover", "admob cache housead",
                                    "admob show mainbanner", "playgames submit ZozIvoziva 37",
                                    "playgames leaderboard ZozIvoziva", "playgames unlock score10",
                                    "flurry log GAMEOVER_LEVEL GAMEOVER_LEVEL=7", "flurry end"}));
    // A score goes with the run behind it and the player's id, which no request line shows.
    EXPECT_EQ(kit->submittedRun().replay, "the best run's replay");
    EXPECT_EQ(kit->submittedRun().playerId, data->playerId);
    EXPECT_FALSE(data->playerId.empty());
}

// byRemainder holds the expected network code for remainders 0, 1 and 2: 1 is Vungle, 2 AdColony,
// 3 Chartboost and 0 none ready.
struct RotationCase {
    bool vungle, adColony, chartboost;
    std::array<int, 3> byRemainder;
};

TEST_F(ServicesBridgeTest, RotationGivesEachNetworkItsTurnAndPassesOnWhenNotReady) {
    // With all ready, the row shows who goes first: Vungle, Chartboost, AdColony. In the fifth row
    // AdColony is off, so remainder 2 starts there, passes on to Chartboost and gives 3, although
    // Vungle is ready too.
    const std::array<RotationCase, 6> cases = {{
        {true, true, true, {1, 3, 2}},
        {false, true, false, {2, 2, 2}},
        {true, false, false, {1, 1, 1}},
        {false, false, true, {3, 3, 3}},
        {true, false, true, {1, 3, 3}},
        {false, false, false, {0, 0, 0}},
    }};
    for (const RotationCase& c : cases) {
        setReady(c.vungle, c.adColony, c.chartboost);
        for (long remainder = 0; remainder < 3; ++remainder) {
            EXPECT_EQ(readyWithRemainder(remainder),
                      c.byRemainder[static_cast<std::size_t>(remainder)])
                << "ready " << c.vungle << c.adColony << c.chartboost << " remainder " << remainder;
        }
    }
}

TEST_F(ServicesBridgeTest, NothingReadyAsksAllThreeInTheRotationOrder) {
    setReady(false, false, false);
    EXPECT_EQ(readyWithRemainder(1), 0);
    EXPECT_EQ(requests(),
              (Requests{"chartboost ready Default", "vungle ready", "adcolony status v4vc"}));
}

TEST_F(ServicesBridgeTest, ReadinessStopsAtTheFirstReadyNetwork) {
    setReady(true, true, true);
    EXPECT_EQ(readyWithRemainder(2), 2);
    EXPECT_EQ(requests(), (Requests{"adcolony status v4vc"}));
}

TEST_F(ServicesBridgeTest, AdColonyIsReadyOnlyWhenItsZoneIsActive) {
    // A zone that is still loading counts as not ready, just like one that is off.
    for (const auto status : {kit::AdColonyZoneStatus::Invalid, kit::AdColonyZoneStatus::Off,
                              kit::AdColonyZoneStatus::Loading, kit::AdColonyZoneStatus::Unknown}) {
        kit->setAdColonyStatus(status);
        EXPECT_FALSE(ServicesBridge::isAdColonyReady());
    }
    kit->setAdColonyStatus(kit::AdColonyZoneStatus::Active);
    EXPECT_TRUE(ServicesBridge::isAdColonyReady());
}

TEST_F(ServicesBridgeTest, RewardedVideoGoesToItsNetworksPlacement) {
    ServicesBridge::showRewardedVideo(1);
    ServicesBridge::showRewardedVideo(2);
    ServicesBridge::showRewardedVideo(3);
    EXPECT_EQ(requests(), (Requests{"vungle show video", "adcolony show v4vc",
                                    "chartboost show ZND-RewardVid"}));
}

TEST_F(ServicesBridgeTest, RewardedVideoOutsideTheCodesAsksNothing) {
    // 0 is also what isAnyVideoReady returns when no network is ready, so its result can be passed
    // on unchecked.
    for (const int network : {0, -1, 4, 100}) {
        ServicesBridge::showRewardedVideo(network);
    }
    EXPECT_TRUE(requests().empty());
}

TEST_F(ServicesBridgeTest, InterstitialAfterEveryThirdGame) {
    for (int games = 0; games <= 7; ++games) {
        // Zero is divisible by three as well, yet no interstitial may appear before a game has
        // been counted.
        EXPECT_EQ(interstitialAfterGame(games), games == 3 || games == 6) << "games " << games;
    }
    EXPECT_TRUE(interstitialAfterGame(9));
}

TEST_F(ServicesBridgeTest, InterstitialWaitsForThreeNewGamesAfterAReset) {
    data->gamesPlayed = 6;
    data->resetData();
    data->loadData();
    // Stops the test here if the count survived, since the checks below only mean something when
    // counting starts from zero.
    ASSERT_EQ(data->gamesPlayed, 0);
    EXPECT_FALSE(interstitialAfterGame(1));
    EXPECT_FALSE(interstitialAfterGame(2));
    EXPECT_TRUE(interstitialAfterGame(3));
}

TEST_F(ServicesBridgeTest, HouseAdNeedsFourGames) {
    data->gamesPlayed = 3;
    EXPECT_FALSE(houseAdAt(localNoon(2026, 3, 14)));
    // A refused ad must leave the day unset; recording 14 here would block the ad expected below
    // on the same date.
    EXPECT_EQ(data->lastHouseAdDay, -1);
    data->gamesPlayed = 4;
    EXPECT_TRUE(houseAdAt(localNoon(2026, 3, 14)));
}

TEST_F(ServicesBridgeTest, HouseAdOncePerDayNumberAndTheDayIsSavedAtOnce) {
    data->gamesPlayed = 4;
    const int flushesBefore = store->flushCount();
    EXPECT_TRUE(houseAdAt(localNoon(2026, 3, 14)));
    EXPECT_EQ(data->lastHouseAdDay, 14);
    // The fallback of -1 keeps a missing key from passing as a saved day.
    EXPECT_EQ(store->getInteger("lastDateHouseAd.dat", -1), 14);
    EXPECT_GT(store->flushCount(), flushesBefore);

    // 13:00 and then 10:00 on the same date: an earlier clock time is refused too, so the day
    // decides and not the time elapsed.
    EXPECT_FALSE(houseAdAt(localNoon(2026, 3, 14) + 3600));
    EXPECT_FALSE(houseAdAt(localNoon(2026, 3, 14) - 7200));
    EXPECT_TRUE(houseAdAt(localNoon(2026, 3, 15)));
    // Only the day number is compared: the same number a month later shows nothing.
    EXPECT_FALSE(houseAdAt(localNoon(2026, 4, 15)));
}

TEST_F(ServicesBridgeTest, HouseAdDaySurvivesAReset) {
    data->gamesPlayed = 10;
    EXPECT_TRUE(houseAdAt(localNoon(2026, 5, 2)));
    data->resetData();
    data->loadData();
    // Brings the count back up to the four games needed, so the refusal below can only come from
    // the remembered day.
    data->gamesPlayed = 4;
    EXPECT_FALSE(houseAdAt(localNoon(2026, 5, 2)));
}

} // namespace
