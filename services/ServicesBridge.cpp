/*
 * Game code's requests go through static calls to whichever kit is installed, while the registered
 * handlers are remembered here so that a replacement kit gets them too. Ad timing is decided from
 * the saved game count and the local day, and a rewarded video is chosen by asking the networks in
 * a rotated order until one is ready. Choosing and showing are separate steps: the code
 * isAnyVideoReady returns is meant to be passed to showRewardedVideo.
 */
#include "services/ServicesBridge.h"

#include "data/DataManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Installed.h"
#include "engine/base/Random.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/PlayGamesEventHandler.h"
#include "services/VungleEventHandler.h"
#include "services/kit/NullKit.h"

#include <array>
#include <ctime>

namespace {

using InstalledKit = engine::Installed<kit::Kit, kit::NullKit>;

// Each remainder of a draw mod 3 gives another network the first chance.
constexpr std::array<std::array<int, 3>, 3> kVideoRotation = {{
    {ServicesBridge::kVungle, ServicesBridge::kAdColony, ServicesBridge::kChartboost},
    {ServicesBridge::kChartboost, ServicesBridge::kVungle, ServicesBridge::kAdColony},
    {ServicesBridge::kAdColony, ServicesBridge::kChartboost, ServicesBridge::kVungle},
}};

// Maps a network code to its readiness query. kNoVideo and unknown codes count as not ready.
bool isNetworkReady(int network) {
    switch (network) {
    case ServicesBridge::kVungle:
        return ServicesBridge::isVungleReady();
    case ServicesBridge::kAdColony:
        return ServicesBridge::isAdColonyReady();
    case ServicesBridge::kChartboost:
        return ServicesBridge::isChartboostReady();
    default:
        return false;
    }
}

// Local time, not UTC, so the day changes at the player's midnight. Only the day of the month, 1
// to 31, is returned.
int dayOfMonthNow() {
    const auto now = static_cast<std::time_t>(engine::Clock::nowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

} // namespace

// A function-local static, built on first use with all four handlers null, so it does not depend
// on the initialization order of other files.
ServicesBridge::Listeners& ServicesBridge::registered() {
    static Listeners listeners;
    return listeners;
}

void ServicesBridge::installKit(std::unique_ptr<kit::Kit> kit) {
    if (!kit) {
        kit = std::make_unique<kit::NullKit>();
    }
    // Handlers are attached while the kit is still held here, before the move empties the pointer,
    // so the kit already has its receivers when it becomes the installed one.
    registerListeners(*kit);
    InstalledKit::install(std::move(kit));
}

kit::Kit& ServicesBridge::kit() {
    return InstalledKit::get();
}

void ServicesBridge::registerListeners(kit::Kit& target) {
    // A fresh kit has no receivers yet: only handlers that exist are registered with it.
    const Listeners& listeners = registered();
    if (listeners.adColony != nullptr) {
        target.setAdColonyListener(listeners.adColony);
    }
    if (listeners.chartboost != nullptr) {
        target.setChartboostListener(listeners.chartboost);
    }
    if (listeners.vungle != nullptr) {
        target.setVungleListener(listeners.vungle);
    }
    if (listeners.playGames != nullptr) {
        target.setPlayGamesListener(listeners.playGames);
    }
}

void ServicesBridge::setListenerForAllVideo(ChartboostEventHandler* chartboost,
                                            AdColonyEventHandler* adColony,
                                            VungleEventHandler* vungle,
                                            PlayGamesEventHandler* playGames) {
    // The handlers are stored before they go to the current kit, so a kit installed later receives
    // the same ones through registerListeners. Null pointers are passed on here too, which lets a
    // call replace a handler registered earlier with none.
    Listeners& listeners = registered();
    listeners.adColony = adColony;
    listeners.chartboost = chartboost;
    listeners.vungle = vungle;
    listeners.playGames = playGames;
    kit::Kit& services = kit();
    services.setAdColonyListener(adColony);
    services.setChartboostListener(chartboost);
    services.setVungleListener(vungle);
    services.setPlayGamesListener(playGames);
}

const ServicesBridge::Listeners& ServicesBridge::listeners() {
    return registered();
}

void ServicesBridge::initializeServices() {
    // Seeded from the game's clock, so --seed makes every draw reproducible.
    engine::Random::shared().seed(static_cast<long>(engine::Clock::nowSeconds()));
    // Order matters within a service: Flurry is initialized before it is started, and Chartboost
    // before its first video is requested.
    kit::Kit& services = kit();
    services.flurryInit();
    services.flurryStart();
    services.playGamesInit();
    services.admobInit();
    services.vungleInit();
    services.adColonyInit();
    services.chartboostInit();
    services.chartboostCacheVideo();
    services.ratingInit();
}

void ServicesBridge::signIn() {
    kit().playGamesSignIn();
}

void ServicesBridge::cacheAdmobAds() {
    kit().admobCache(kBannerPlacement);
    kit().admobCache(kInterstitialPlacement);
}

void ServicesBridge::cacheHouseAds() {
    kit().admobCache(kHouseAdPlacement);
}

void ServicesBridge::showAdmobBanner() {
    kit().admobShow(kBannerPlacement);
}

void ServicesBridge::showAdmobInterstitial() {
    // gamesPlayed already counts the run that has just ended: every third game from the third.
    const std::int32_t games = DataManager::getInstance()->gamesPlayed;
    // Shown after games 3, 6, 9 and so on. The first test keeps out 0, which also divides by 3.
    if (games > 2 && games % 3 == 0) {
        kit().admobShow(kInterstitialPlacement);
    }
}

void ServicesBridge::showHouseAd() {
    DataManager* data = DataManager::getInstance();
    // No house ad during the first three games; from the fourth on, at most one request for a
    // given day number.
    if (data->gamesPlayed < 4) {
        return;
    }
    const int day = dayOfMonthNow();
    if (day == data->lastHouseAdDay) {
        return;
    }
    // Recorded before the request, so a house ad that fails to show is not asked for again today.
    data->lastHouseAdDay = day;
    data->saveSettings();
    kit().admobShow(kHouseAdPlacement);
}

// rotationDraw must not be negative, since the remainder indexes the table. A draw of 7 leaves 1,
// so Chartboost is asked first, then Vungle, then AdColony; if Chartboost has nothing and Vungle
// is ready, the result is 1. The search stops at the first ready network.
int ServicesBridge::isAnyVideoReady(long rotationDraw) {
    const auto remainder = static_cast<std::size_t>(rotationDraw % 3);
    for (const int network : kVideoRotation[remainder]) {
        if (isNetworkReady(network)) {
            return network;
        }
    }
    return kNoVideo;
}

// Readiness is not checked again here. kNoVideo or an unknown code shows nothing, so the result of
// isAnyVideoReady can be passed straight in.
void ServicesBridge::showRewardedVideo(int network) {
    switch (network) {
    case kVungle:
        showVungleRewardVideo();
        break;
    case kAdColony:
        showAdColonyRewardVideo();
        break;
    case kChartboost:
        showChartboostRewardVideo();
        break;
    default:
        break;
    }
}

bool ServicesBridge::isVungleReady() {
    return kit().vungleIsCacheAvailable();
}

bool ServicesBridge::isAdColonyReady() {
    // Any other zone status, Loading included, counts as not ready.
    return kit().adColonyGetStatus(kAdColonyZone) == kit::AdColonyZoneStatus::Active;
}

bool ServicesBridge::isChartboostReady() {
    return kit().chartboostHasAd(kChartboostReadyLocation);
}

void ServicesBridge::showVungleRewardVideo() {
    kit().vunglePlayAd(kVunglePlacement);
}

void ServicesBridge::showAdColonyRewardVideo() {
    kit().adColonyShow(kAdColonyZone);
}

void ServicesBridge::showChartboostRewardVideo() {
    kit().chartboostShow(kChartboostVideoLocation);
}

void ServicesBridge::submitScore(int score) {
    const DataManager* data = DataManager::getInstance();
    // The replay sent is the stored best one, so DataManager must already hold the replay of this
    // score when this is called.
    kit().playGamesSubmitScore(kLeaderboard, score, {data->playerId, data->bestReplay});
}

void ServicesBridge::submitDailyScore(int score, const std::string& replay) {
    // The replay comes from the caller because a best of the day need not be the all-time best
    // that DataManager keeps.
    kit().playGamesSubmitScore(kDailyLeaderboard, score,
                               {DataManager::getInstance()->playerId, replay});
}

void ServicesBridge::openLeaderboard(kit::LeaderboardActions actions) {
    // The actions are moved into the kit, so the callbacks they carry are handed over rather than
    // copied.
    kit().playGamesShowLeaderboard(kLeaderboard, DataManager::getInstance()->playerId,
                                   std::move(actions));
}

void ServicesBridge::unlockAchievement(const std::string& name) {
    kit().playGamesUnlockAchievement(name);
}

void ServicesBridge::flurryLogEvent(const std::string& event, const std::string& value) {
    // One parameter, keyed by the event's own name.
    kit().flurryLogEvent(event, kit::EventParameters{{event, value}});
}

void ServicesBridge::flurryEnd() {
    kit().flurryEnd();
}
