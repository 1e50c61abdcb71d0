// OfflineKit: the default kit, which plays every service locally. The leaderboard and the
// achievements are kept in save.db (OfflineRecords) and shown in-game: the leaderboard panel and
// an achievement toast. Analytics events are appended to analytics.jsonl in the data folder. Ad
// placements appear as stand-in cards above the running scene (KitOverlay): a placement whose
// name ends in "banner" as the banner band, any other as a full-screen card with a close button;
// a placement shows only once it was cached. A rewarded video is a 5 s stand-in card with a
// countdown and a close button; watched to the end it sends that network's reward events in the
// network's order, closed early only its close event. Which networks have a video ready comes
// from the settings (--videos). With a leaderboard server in kit.conf ("leaderboard.server =
// http://host:port", and the name shown there as "leaderboard.name"), every submitted score's run
// also goes to that server (LeaderboardClient), unless it is demo play, and the panel shows the
// online board when the server answers, the offline one otherwise; without one, nothing goes to
// the network. Every event
// is delivered on the kit's own thread, as a real SDK would, while the frame thread waits for it.
// Requests: frame thread only. Depends on Kit, KitConfig, KitOverlay, AchievementTitles,
// OfflineRecords, OnlineLeaderboard, AnalyticsLog, EventThread and the engine's main-thread queue.
#pragma once

#include "engine/base/RefPtr.h"
#include "services/kit/AnalyticsLog.h"
#include "services/kit/EventThread.h"
#include "services/kit/Kit.h"
#include "services/kit/KitConfig.h"
#include "services/kit/KitOverlay.h"
#include "services/kit/LeaderboardClient.h"
#include "services/kit/OfflineRecords.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit {

class OfflineKit final : public Kit {
public:
    struct Settings {
        // Where analytics.jsonl is written.
        std::filesystem::path dataFolder;
        // False: events are not written (the folder's failure has been reported already).
        bool dataFolderWritable = true;
        // Networks with a video ready: "vungle", "adcolony", "chartboost"; "none" or empty: none.
        std::vector<std::string> readyVideos{"vungle", "adcolony", "chartboost"};
        // The kit configuration; a missing file is an empty one.
        std::filesystem::path configFile;
        // How the online leaderboard waits and retries (tests shorten them).
        LeaderboardClient::Settings online;
        // Demo play (the built-in player, a script): its runs stay on the device, never sent
        // nor queued; what a person's play left waiting still goes.
        bool demoPlay = false;
    };

    static constexpr int kSignedIn = 1;
    static constexpr int kVideoReward = 30;

    explicit OfflineKit(Settings settings);
    ~OfflineKit() override;

    // The overlay, created on first use.
    KitOverlay& overlay();
    // Blocks until every event posted so far has been delivered (tests).
    void waitForEvents() { events_.waitIdle(); }
    OfflineRecords& records() { return records_; }
    // Null without a leaderboard server.
    LeaderboardClient* onlineLeaderboard() { return online_.get(); }

protected:
    void doFlurryLogEvent(const std::string& event, const EventParameters& parameters) override;
    void doPlayGamesSignIn() override;
    void doPlayGamesSubmitScore(const std::string& leaderboard, int score,
                                const ScoredRun& run) override;
    void doPlayGamesShowLeaderboard(const std::string& leaderboard, const std::string& playerId,
                                    LeaderboardActions actions) override;
    void doPlayGamesUnlockAchievement(const std::string& achievement) override;
    void doAdmobCache(const std::string& placement) override;
    void doAdmobShow(const std::string& placement) override;
    void doVungleInit() override;
    bool doVungleIsCacheAvailable() override;
    void doVunglePlayAd(const std::string& placement) override;
    void doAdColonyInit() override;
    AdColonyZoneStatus doAdColonyGetStatus(const std::string& zone) override;
    void doAdColonyShow(const std::string& zone) override;
    bool doChartboostHasAd(const std::string& location) override;
    void doChartboostShow(const std::string& location) override;
    void doChartboostCacheVideo() override;

private:
    bool isReady(const std::string& network) const { return readyVideos_.contains(network); }
    // Posts the event to the kit thread and waits until it has been delivered, so that whatever a
    // receiver posts back reaches the game on the next frame, however fast the machine: simulated
    // runs stay reproducible.
    void deliver(std::function<void()> event);
    static AdColonyAdInfo adColonyInfo(const std::string& zone, bool shown);
    void startOnlineLeaderboard();
    // The leaderboard panel's board of the card's choice, and the watching of one of its runs.
    void showBoard(const std::string& board, const std::string& playerId,
                   LeaderboardCard::Choice choice);
    void watchRow(const std::string& run, const std::string& title);
    // Does what the panel led to, outside any of the panel's own calls, and closes the panel;
    // when the action answers why it cannot be done, the panel stays and says it.
    void leavePanelFor(std::function<std::string()> action);

    Settings settings_;
    std::set<std::string> readyVideos_;
    KitConfig config_;
    AnalyticsLog analytics_;
    OfflineRecords records_;
    std::set<std::string> cachedPlacements_;
    engine::RefPtr<KitOverlay> overlay_;
    std::unique_ptr<LeaderboardClient> online_;
    // What the open leaderboard panel offers; its day is today's by the game's clock.
    LeaderboardActions panelActions_;
    std::int32_t panelToday_ = 0;
    // Lets a call posted back to the frame thread know the kit still exists.
    std::shared_ptr<const OfflineKit*> self_;
    // Last: destroyed first, so no event runs on a half-destroyed kit.
    EventThread events_;
};

} // namespace kit
