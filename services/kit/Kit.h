// Kit: the plugin kit between the game and the outside services (Flurry, Google Play Games,
// AdMob, Vungle, AdColony, Chartboost, the rating prompt), one call per request. Every request is
// written to the platform log as one line "kit: <request> <args>" with the game's own names, never
// a service key or identifier, then handed to the implementation. Requests come from the frame
// thread and return at once; answers come later as events to the registered listeners, on a
// thread of the kit's choosing. Readiness queries answer at once. Depends on the engine log.
#pragma once

#include "services/kit/AdColonyListener.h"
#include "services/kit/ChartboostListener.h"
#include "services/kit/PlayGamesListener.h"
#include "services/kit/VungleListener.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kit {

using EventParameters = std::map<std::string, std::string>;

// The run behind a submitted score, for a leaderboard that checks scores by playing them again:
// who played it (the player's id, a secret never logged) and the run's replay bytes.
struct ScoredRun {
    std::string playerId;
    std::string replay;
};

// What the game offers from its leaderboard panel beside the boards. Each action runs on the frame
// thread, outside the panel's own calls, and the panel then closes; one that answers why it
// cannot be done leaves the panel open and says so. One left empty is not offered.
struct LeaderboardActions {
    // The panel opens on today's board of the daily track rather than the game's.
    bool openOnToday = false;
    // The player's best of today's run, for the panel without a server.
    std::int32_t todayBest = 0;
    // Today's run, or a past day's track for practice.
    std::function<void(std::int32_t day)> playDay;
    std::function<std::string()> watchOwnBest;
    // A run of an online board: its replay's bytes and the line that names it. Both watchers
    // answer why the game cannot watch the run (another version's, say), or nothing when it is on
    // its way there.
    std::function<std::string(const std::string& replay, const std::string& title)> watchRun;
};

class Kit {
public:
    virtual ~Kit() = default;
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    // Listeners: the receivers must outlive the kit, or be unregistered with null first.
    void setAdColonyListener(AdColonyListener* listener);
    void setChartboostListener(ChartboostListener* listener);
    void setVungleListener(VungleListener* listener);
    void setPlayGamesListener(PlayGamesListener* listener);

    // Flurry analytics.
    void flurryInit();
    void flurryStart();
    void flurryLogEvent(const std::string& event, const EventParameters& parameters);
    void flurryEnd();

    // Google Play Games.
    void playGamesInit();
    void playGamesSignIn();
    void playGamesSubmitScore(const std::string& leaderboard, int score, const ScoredRun& run = {});
    // The player's id lets an online board show the player's own rank.
    void playGamesShowLeaderboard(const std::string& leaderboard, const std::string& playerId = {},
                                  LeaderboardActions actions = {});
    void playGamesUnlockAchievement(const std::string& achievement);

    // AdMob placements.
    void admobInit();
    void admobCache(const std::string& placement);
    void admobShow(const std::string& placement);

    // Rewarded-video networks.
    void vungleInit();
    bool vungleIsCacheAvailable();
    void vunglePlayAd(const std::string& placement);

    void adColonyInit();
    AdColonyZoneStatus adColonyGetStatus(const std::string& zone);
    void adColonyShow(const std::string& zone);

    void chartboostInit();
    bool chartboostHasAd(const std::string& location);
    void chartboostShow(const std::string& location);
    void chartboostCacheVideo();

    // The rating prompt.
    void ratingInit();

protected:
    Kit() = default;

    AdColonyListener* adColonyListener() const { return adColony_.load(); }
    ChartboostListener* chartboostListener() const { return chartboost_.load(); }
    VungleListener* vungleListener() const { return vungle_.load(); }
    PlayGamesListener* playGamesListener() const { return playGames_.load(); }

    // Sees every request line (without the "kit: " prefix) after it was logged.
    virtual void noteRequest(std::string_view /*request*/) {}

    virtual void doFlurryInit() {}
    virtual void doFlurryStart() {}
    virtual void doFlurryLogEvent(const std::string& /*event*/,
                                  const EventParameters& /*parameters*/) {}
    virtual void doFlurryEnd() {}
    virtual void doPlayGamesInit() {}
    virtual void doPlayGamesSignIn() {}
    virtual void doPlayGamesSubmitScore(const std::string& /*leaderboard*/, int /*score*/,
                                        const ScoredRun& /*run*/) {}
    virtual void doPlayGamesShowLeaderboard(const std::string& /*leaderboard*/,
                                            const std::string& /*playerId*/,
                                            LeaderboardActions /*actions*/) {}
    virtual void doPlayGamesUnlockAchievement(const std::string& /*achievement*/) {}
    virtual void doAdmobInit() {}
    virtual void doAdmobCache(const std::string& /*placement*/) {}
    virtual void doAdmobShow(const std::string& /*placement*/) {}
    virtual void doVungleInit() {}
    virtual bool doVungleIsCacheAvailable() { return false; }
    virtual void doVunglePlayAd(const std::string& /*placement*/) {}
    virtual void doAdColonyInit() {}
    virtual AdColonyZoneStatus doAdColonyGetStatus(const std::string& /*zone*/) {
        return AdColonyZoneStatus::Unknown;
    }
    virtual void doAdColonyShow(const std::string& /*zone*/) {}
    virtual void doChartboostInit() {}
    virtual bool doChartboostHasAd(const std::string& /*location*/) { return false; }
    virtual void doChartboostShow(const std::string& /*location*/) {}
    virtual void doChartboostCacheVideo() {}
    virtual void doRatingInit() {}

private:
    void request(std::string_view line);

    std::atomic<AdColonyListener*> adColony_{nullptr};
    std::atomic<ChartboostListener*> chartboost_{nullptr};
    std::atomic<VungleListener*> vungle_{nullptr};
    std::atomic<PlayGamesListener*> playGames_{nullptr};
};

} // namespace kit
