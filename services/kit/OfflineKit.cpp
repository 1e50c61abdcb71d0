/*
 * Plays the part of the ad, analytics and game services on the device itself. Scores, achievements
 * and analytics are kept locally, ads and boards are drawn by an overlay made on first use, and
 * listeners hear of the results through the events_ queue. Configuration may add an online
 * leaderboard; when online_ is null, the boards come from local records instead. Answers and
 * queued work can arrive after the panel has closed or the kit has gone, so they look the card up
 * again, and work on the main thread queue first checks that self_ is still alive.
 */
#include "services/kit/OfflineKit.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "gameplay/run/DailyTrack.h"
#include "services/kit/AchievementTitles.h"
#include "services/kit/LeaderboardPanel.h"
#include "services/protocol/DisplayName.h"
#include "services/protocol/PlayerIdentity.h"

namespace kit {

namespace {

constexpr const char* kVungle = "vungle";
constexpr const char* kAdColony = "adcolony";
constexpr const char* kChartboost = "chartboost";

bool endsWith(const std::string& text, std::string_view tail) {
    // The length is checked first because the subtraction below is unsigned and would wrap round
    // for a text shorter than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail.data(), tail.size()) == 0;
}

} // namespace

// The other members read settings_, not the argument, which has been moved from by then. Members
// are initialized in the order of their declaration, so settings_ must stay declared before
// config_ and analytics_.
OfflineKit::OfflineKit(Settings settings)
    : settings_(std::move(settings)), config_(KitConfig::load(settings_.configFile)),
      analytics_(settings_.dataFolder / "analytics.jsonl"),
      self_(std::make_shared<const OfflineKit*>(this)) {
    for (const std::string& network : settings_.readyVideos) {
        // Names other than these three are dropped without a word, and a network not listed in the
        // settings counts as having no video.
        if (network == kVungle || network == kAdColony || network == kChartboost) {
            readyVideos_.insert(network);
        }
    }
    startOnlineLeaderboard();
}

// Each early return leaves online_ null, which the rest of the kit reads as "offline".
void OfflineKit::startOnlineLeaderboard() {
    std::optional<std::string> server = config_.value("leaderboard", "server");
    if (!server) {
        return;
    }
    // The address is the player's setting, not a secret, but the configuration is never echoed.
    if (!server->starts_with("http://") && !server->starts_with("https://")) {
        engine::Log::error("kit", "kit configuration: leaderboard.server is not an http or https "
                                  "address; the leaderboard stays offline");
        return;
    }
    while (server->ends_with('/')) {
        server->pop_back();
    }
    // Starts from a copy of the given settings, so the retry times and the patience at exit are
    // kept and only the address and name are filled in.
    LeaderboardClient::Settings online = settings_.online;
    online.server = *server;
    if (std::optional<std::string> name = config_.value("leaderboard", "name")) {
        // A refused name costs only the name; the online board is still started.
        if (const std::string problem = DisplayName::refusal(*name); !problem.empty()) {
            engine::Log::error("kit", "kit configuration: leaderboard.name is refused (" + problem +
                                          "); a name is made from the player's id");
        } else {
            online.playerName = *name;
        }
    }
    online_ = LeaderboardClient::create(std::move(online));
    if (!online_) {
        engine::Log::info("kit", "no HTTP client on this platform; the leaderboard stays offline");
    } else if (settings_.demoPlay) {
        // The client is kept in demo play so that boards and replays can still be fetched;
        // doPlayGamesSubmitScore holds back the runs.
        engine::Log::info("kit", "demo play: its runs are not sent to the leaderboard server");
    }
}

OfflineKit::~OfflineKit() {
    // Queued events hold a bare pointer to this kit, so they must finish before its members are
    // destroyed.
    events_.waitIdle();
    if (overlay_) {
        overlay_->detach();
    }
}

KitOverlay& OfflineKit::overlay() {
    // Made on first need, so even a mere look for the open card creates the overlay. The
    // destructor tests the pointer itself to avoid that.
    if (!overlay_) {
        overlay_ = KitOverlay::create();
    }
    return *overlay_;
}

// Waits for the queue to empty after posting, so the listener has been called by the time this
// returns. Callers rely on that for order, such as "started" being reported before the video
// opens.
void OfflineKit::deliver(std::function<void()> event) {
    events_.post(std::move(event));
    events_.waitIdle();
}

AdColonyAdInfo OfflineKit::adColonyInfo(const std::string& zone, bool shown) {
    return AdColonyAdInfo{"offline video", shown, zone};
}

void OfflineKit::doFlurryLogEvent(const std::string& event, const EventParameters& parameters) {
    if (settings_.dataFolderWritable) {
        analytics_.append(event, parameters);
    }
}

void OfflineKit::doPlayGamesSignIn() {
    deliver([this] {
        if (PlayGamesListener* listener = playGamesListener()) {
            listener->onConnectionStatusChanged(kSignedIn);
        }
    });
}

void OfflineKit::doPlayGamesSubmitScore(const std::string& leaderboard, int score,
                                        const ScoredRun& run) {
    // A run is sent only with a client, outside demo play, with a replay and with a well-formed
    // player id. The score itself is not sent, and the local record below is kept in either case.
    if (online_ && !settings_.demoPlay && !run.replay.empty() &&
        PlayerIdentity::isWellFormed(run.playerId)) {
        online_->submit(run.playerId, run.replay);
    }
    // Stored under the configured identifier, the same key by which doPlayGamesShowLeaderboard
    // reads the scores back. The listener is given the caller's own name for the board.
    const bool best = records_.submitScore(config_.identifier("playgames", leaderboard), score);
    deliver([this, leaderboard, score, best] {
        if (PlayGamesListener* listener = playGamesListener()) {
            listener->onScoreSubmitted(leaderboard, score, best, best, best);
        }
    });
}

void OfflineKit::doPlayGamesShowLeaderboard(const std::string& leaderboard,
                                            const std::string& playerId,
                                            LeaderboardActions actions) {
    const std::string board = config_.identifier("playgames", leaderboard);
    // Replaces the actions of the previous panel before the handlers are built, since they are
    // made from these and some read the member again when pressed.
    panelActions_ = std::move(actions);
    // The day is fixed when the panel opens and shared with the card, so both agree on what
    // "today" is even if midnight passes while it is open.
    panelToday_ = static_cast<std::int32_t>(daily::dayAt(engine::Clock::nowSeconds()));
    LeaderboardCard::Handlers handlers;
    handlers.choose = [this, board, playerId](LeaderboardCard::Choice choice) {
        showBoard(board, playerId, choice);
    };
    handlers.watchRow = [this](const std::string& run, const std::string& title) {
        watchRow(run, title);
    };
    // The handler is set only when the game offers the action, because the card shows a button for
    // each of these handlers that is not empty.
    if (panelActions_.playDay) {
        handlers.playDay = [this](std::int32_t day) {
            leavePanelFor([play = panelActions_.playDay, day] {
                play(day);
                // An empty reason means success to leavePanelFor, so the panel closes once the run
                // has been started.
                return std::string();
            });
        };
    }
    if (panelActions_.watchOwnBest) {
        handlers.watchOwnBest = [this] { leavePanelFor(panelActions_.watchOwnBest); };
    }
    // The day is set for the all-time board as well, since the card checks and carries it
    // whichever board is chosen.
    const LeaderboardCard::Choice first{panelActions_.openOnToday ? LeaderboardCard::Board::Day
                                                                  : LeaderboardCard::Board::AllTime,
                                        panelToday_};
    overlay().openLeaderboard(LeaderboardCard::create(first, panelToday_, std::move(handlers)));
    // The card does not report its first choice, so the first board is asked for here, after the
    // card has been opened and can be found through the overlay.
    showBoard(board, playerId, first);
}

void OfflineKit::showBoard(const std::string& board, const std::string& playerId,
                           LeaderboardCard::Choice choice) {
    LeaderboardCard* card = overlay().leaderboardCard();
    if (card == nullptr) {
        return;
    }
    const bool ofDay = choice.board == LeaderboardCard::Board::Day;
    const std::string date = daily::dateText(choice.day);
    const bool today = choice.day == panelToday_;
    const std::int32_t todayBest = panelActions_.todayBest;
    // Captures its values by copy because it is also kept inside the server's callback, which
    // outlives this call. The local scores are read when it runs, so they are current at that
    // time.
    const auto withoutServer = [this, board, ofDay, date, today, todayBest](bool unreachable) {
        return ofDay ? LeaderboardPanel::offlineDay(date, today, todayBest, unreachable)
                     : LeaderboardPanel::offline(records_.bestScores(board, 10), unreachable);
    };
    if (!online_) {
        card->show(withoutServer(false));
        return;
    }
    // Replaces the previous board's rows at once, so they are not taken for the new choice while
    // the answer is on its way.
    card->show(LeaderboardPanel::connecting());
    auto shown = [this, choice, ofDay, date, today,
                  withoutServer](std::optional<protocol::Board> online) {
        // Closed by the player meanwhile, or another board chosen: this answer is for no one.
        LeaderboardCard* open = overlay().leaderboardCard();
        // If the player opens day 20000 and then steps to 19999, the answer for 20000 no longer
        // matches the card's choice and is dropped instead of covering the newer board.
        if (open == nullptr || !(open->choice() == choice)) {
            return;
        }
        if (!online) {
            // The same local words as without a server, but with a source line saying that the
            // online board did not answer.
            open->show(withoutServer(true));
        } else {
            open->show(ofDay ? LeaderboardPanel::day(*online, date, today)
                             : LeaderboardPanel::online(*online));
        }
    };
    if (ofDay) {
        online_->fetchDayBoard(choice.day, playerId, std::move(shown));
    } else {
        online_->fetchBoard(playerId, std::move(shown));
    }
}

void OfflineKit::watchRow(const std::string& run, const std::string& title) {
    LeaderboardCard* card = overlay().leaderboardCard();
    // A tap does nothing if the panel has closed, there is no client or the game gave no way to
    // watch a run.
    if (card == nullptr || !online_ || !panelActions_.watchRun) {
        return;
    }
    card->say("Fetching the run of " + title + "...");
    online_->fetchReplay(run, [this, title](std::optional<std::string> replay) {
        LeaderboardCard* open = overlay().leaderboardCard();
        if (open == nullptr) {
            return;
        }
        if (!replay) {
            // Only the source line changes, so the rows stay and the run can be tapped again.
            open->say("The run could not be fetched; try again later.");
            return;
        }
        // The action and the replay bytes are held by the queued work itself, so it depends
        // neither on this callback nor on panelActions_ staying unchanged.
        leavePanelFor([watch = panelActions_.watchRun, bytes = std::move(*replay), title] {
            return watch(bytes, title);
        });
    });
}

// Runs an action that leads from the panel into the game. The action returns an empty string when
// it worked, which closes the panel, or the reason why it did not, which is shown on the card.
void OfflineKit::leavePanelFor(std::function<std::string()> action) {
    engine::MainThreadQueue::getInstance().post(
        [this, alive = std::weak_ptr<const OfflineKit*>(self_), action = std::move(action)] {
            // The queue may outlive the kit. The weak pointer expires together with self_, so this
            // test must come before anything that uses the kit.
            if (alive.expired()) {
                return;
            }
            // Runs before the panel is closed, so that after a failure the card is still there to
            // show the reason.
            const std::string why = action();
            if (!why.empty()) {
                if (LeaderboardCard* card = overlay().leaderboardCard()) {
                    card->say("This run cannot be watched: " + why + ".");
                }
                return;
            }
            overlay().pressClose();
        });
}

void OfflineKit::doPlayGamesUnlockAchievement(const std::string& achievement) {
    const bool newly = records_.unlock(config_.identifier("playgames", achievement));
    // The toast appears only for the first unlock, while the listener below is told of repeated
    // ones too, with newly false.
    if (newly) {
        overlay().showToast("ACHIEVEMENT UNLOCKED", AchievementTitles::titleOf(achievement));
    }
    deliver([this, achievement, newly] {
        if (PlayGamesListener* listener = playGamesListener()) {
            listener->onAchievementUnlocked(achievement, newly);
        }
    });
}

void OfflineKit::doAdmobCache(const std::string& placement) {
    // Nothing is loaded; the name is only noted so that doAdmobShow will accept it. Showing does
    // not remove it, so one call is enough for several shows.
    cachedPlacements_.insert(placement);
}

void OfflineKit::doAdmobShow(const std::string& placement) {
    // As AdMob does, a placement that was never loaded shows nothing.
    if (!cachedPlacements_.contains(placement)) {
        return;
    }
    // The kind of ad follows from the end of the placement's name: "menu_banner" gives a banner,
    // "menu_full" a card.
    if (endsWith(placement, "banner")) {
        overlay().showBanner(placement);
    } else {
        overlay().showAdCard(placement, {});
    }
}

void OfflineKit::doVungleInit() {
    // Without a ready video the listener hears nothing at all, unlike doAdColonyInit, which
    // reports either state.
    if (isReady(kVungle)) {
        deliver([this] {
            if (VungleListener* listener = vungleListener()) {
                listener->onVungleCacheAvailable();
            }
        });
    }
}

bool OfflineKit::doVungleIsCacheAvailable() {
    return isReady(kVungle);
}

void OfflineKit::doVunglePlayAd(const std::string& placement) {
    if (!isReady(kVungle)) {
        return;
    }
    deliver([this] {
        if (VungleListener* listener = vungleListener()) {
            listener->onVungleStarted();
        }
    });
    // The callback receives whether the video was watched. A watched one reports viewed, reward
    // and finished in that order; one that was cut short reports only finished.
    overlay().showVideo("Vungle", [this, placement](bool watched) {
        deliver([this, placement, watched] {
            // The listener is looked up again, since it may have been changed or removed while the
            // video was playing.
            VungleListener* listener = vungleListener();
            if (listener == nullptr) {
                return;
            }
            if (watched) {
                listener->onVungleAdViewed(true);
                listener->onVungleAdReward(placement);
            }
            listener->onVungleFinished();
        });
    });
}

void OfflineKit::doAdColonyInit() {
    const bool available = isReady(kAdColony);
    // Reports the zone as available or not, so a listener also learns that there will be no video.
    deliver([this, available] {
        if (AdColonyListener* listener = adColonyListener()) {
            listener->onAdColonyChange(adColonyInfo("v4vc", false), available);
        }
    });
}

AdColonyZoneStatus OfflineKit::doAdColonyGetStatus(const std::string& /*zone*/) {
    // Readiness belongs to the whole network, so every zone gets the same answer.
    return isReady(kAdColony) ? AdColonyZoneStatus::Active : AdColonyZoneStatus::Off;
}

void OfflineKit::doAdColonyShow(const std::string& zone) {
    if (!isReady(kAdColony)) {
        return;
    }
    deliver([this, zone] {
        if (AdColonyListener* listener = adColonyListener()) {
            listener->onAdColonyStarted(adColonyInfo(zone, true));
        }
    });
    overlay().showVideo("AdColony", [this, zone](bool watched) {
        deliver([this, zone, watched] {
            AdColonyListener* listener = adColonyListener();
            if (listener == nullptr) {
                return;
            }
            const AdColonyAdInfo info = adColonyInfo(zone, true);
            // The reward comes before the finish, so a listener that closes its books on
            // "finished" has already been paid.
            if (watched) {
                listener->onAdColonyReward(info, "stars", kVideoReward, true);
            }
            listener->onAdColonyFinished(info);
        });
    });
}

bool OfflineKit::doChartboostHasAd(const std::string& /*location*/) {
    return isReady(kChartboost);
}

void OfflineKit::doChartboostShow(const std::string& location) {
    if (!isReady(kChartboost)) {
        return;
    }
    // Chartboost asks its listener first, on its own thread; the card opens on the frame thread.
    deliver([this, location, alive = std::weak_ptr<const OfflineKit*>(self_)] {
        ChartboostListener* listener = chartboostListener();
        // Only a listener that answers no stops the video; with no listener it is shown.
        if (listener != nullptr && !listener->onChartboostShouldDisplay(location)) {
            return;
        }
        // The overlay is left to the frame thread. Posting does not wait, so onChartboostDisplay
        // below may be called before the video is on screen.
        engine::MainThreadQueue::getInstance().post([this, location, alive] {
            if (alive.expired()) {
                return;
            }
            overlay().showVideo("Chartboost", [this, location](bool watched) {
                deliver([this, location, watched] {
                    ChartboostListener* target = chartboostListener();
                    if (target == nullptr) {
                        return;
                    }
                    // The reward is given only for a watched video, but the close is reported
                    // either way, so a listener can rely on it to resume.
                    if (watched) {
                        target->onChartboostReward(location, kVideoReward);
                    }
                    target->onChartboostClose(location);
                });
            });
        });
        if (listener != nullptr) {
            listener->onChartboostDisplay(location);
        }
    });
}

void OfflineKit::doChartboostCacheVideo() {
    if (isReady(kChartboost)) {
        deliver([this] {
            if (ChartboostListener* listener = chartboostListener()) {
                // Reports one fixed location, as the request names none.
                listener->onChartboostCached("Default");
            }
        });
    }
}

} // namespace kit
