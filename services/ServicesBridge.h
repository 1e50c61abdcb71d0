// ServicesBridge: the one way from game code to the outside services. Static operations only; each
// hands its request to the installed plugin kit and returns at once, and the answers come back as
// events to the four handlers. It holds every placement, leaderboard and network name of the game
// and decides when the interstitial and the house ad are due and which network serves a rewarded
// video. Until a kit is installed, a kit without services (NullKit) takes the requests.
// Frame thread only. Depends on the kit, DataManager and the engine clock and random generator.
#pragma once

#include "services/kit/Kit.h"

#include <memory>
#include <string>

class AdColonyEventHandler;
class ChartboostEventHandler;
class PlayGamesEventHandler;
class VungleEventHandler;

class ServicesBridge {
public:
    // Rewarded-video network codes, shared with the Game scene.
    static constexpr int kNoVideo = 0;
    static constexpr int kVungle = 1;
    static constexpr int kAdColony = 2;
    static constexpr int kChartboost = 3;

    static constexpr const char* kLeaderboard = "ZozIvoziva";
    // The best runs of each day's daily track.
    static constexpr const char* kDailyLeaderboard = "ZozIvoziva-daily";
    static constexpr const char* kVunglePlacement = "video";
    static constexpr const char* kAdColonyZone = "v4vc";
    static constexpr const char* kChartboostReadyLocation = "Default";
    static constexpr const char* kChartboostVideoLocation = "ZND-RewardVid";
    static constexpr const char* kBannerPlacement = "mainbanner";
    static constexpr const char* kInterstitialPlacement = "gameover";
    static constexpr const char* kHouseAdPlacement = "housead";

    // The receivers of the services' events; a handler not registered is null.
    struct Listeners {
        AdColonyEventHandler* adColony = nullptr;
        ChartboostEventHandler* chartboost = nullptr;
        VungleEventHandler* vungle = nullptr;
        PlayGamesEventHandler* playGames = nullptr;
    };

    ServicesBridge() = delete;

    // Replaces the kit (null: back to a kit without services); the registered handlers are
    // registered with the new kit at once. The old kit is destroyed here, on the frame thread.
    static void installKit(std::unique_ptr<kit::Kit> kit);
    static kit::Kit& kit();

    static void initializeServices();
    // The handlers must outlive the kit (DataManager owns them for the whole process).
    static void setListenerForAllVideo(ChartboostEventHandler* chartboost,
                                       AdColonyEventHandler* adColony, VungleEventHandler* vungle,
                                       PlayGamesEventHandler* playGames);
    static const Listeners& listeners();

    static void signIn();
    static void cacheAdmobAds();
    static void cacheHouseAds();
    static void showAdmobBanner();
    static void showAdmobInterstitial();
    static void showHouseAd();

    // 0 when no network has a video ready, else the code of the network to use. The networks are
    // asked in the rotation rotationDraw % 3 picks: a draw the run makes from the game's
    // generator at its end, so every draw of a run is in one sequence.
    static int isAnyVideoReady(long rotationDraw);
    static void showRewardedVideo(int network);
    static bool isVungleReady();
    static bool isAdColonyReady();
    static bool isChartboostReady();
    static void showVungleRewardVideo();
    static void showAdColonyRewardVideo();
    static void showChartboostRewardVideo();

    static void submitScore(int score);
    // A new best of the day on the daily track that is no best of all time.
    static void submitDailyScore(int score, const std::string& replay);
    // With what the panel offers beside the boards (today's run, watching runs).
    static void openLeaderboard(kit::LeaderboardActions actions = {});
    static void unlockAchievement(const std::string& name);
    static void flurryLogEvent(const std::string& event, const std::string& value);
    static void flurryEnd();

private:
    static Listeners& registered();
    static void registerListeners(kit::Kit& kit);
};
