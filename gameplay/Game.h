// Game: the scene on which the game is played. The start screen, the run and the game-over screen
// are three states of this one layer; it moves between them by sliding its buttons, never by
// changing scenes. One Game serves one run; retry makes a fresh one.
//
// The class is split over several sources by subject: GameScene.cpp (construction and layout),
// GameRun.cpp (start, beat loop, levels, game over, retry), GameTrack.cpp (platforms),
// GameHops.cpp (hops and the landing judgement), GameColor.cpp (color swap), GameStars.cpp (star
// pick-up and the video reward), GameEffects.cpp, GameAnimations.cpp (slides, tutorial, beat clap)
// and GameNavigation.cpp (buttons that leave the run). The numbers and choices of the track
// (tempo, kinds, tags, landing reach) are TrackRules'.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gameplay/Replay.h"
#include "gameplay/RunRecorder.h"
#include "gameplay/eMenuItemImage.h"
#include "gameplay/run/RunEnd.h"
#include "services/kit/Kit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SoundManager;

class Game : public engine::Layer {
public:
    // What the scene's run is for. The usual run; today's run on the daily track, which also
    // counts for the day's board; a past day's track played for practice, which enters no board;
    // or a run played back from its replay for watching, which changes nothing of the player's
    // (no progress, stars, achievements, best score or board) and takes no presses but the way
    // out.
    enum class Purpose { Play, Today, Practice, Watch };

    // A run to watch and the line that says whose it is.
    struct WatchedRun {
        Replay replay;
        std::string title;
    };

    static engine::Scene* createScene();
    // Today's run, or a past day's track for practice.
    static engine::Scene* createDailyScene(std::optional<std::int32_t> pastDay = std::nullopt);
    static engine::Scene* createWatchScene(WatchedRun run);
    static Game* create();

    ~Game() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Life of a run (GameRun.cpp).
    void startGame();
    void loopCall();
    void levelUpCheck();
    void gameOver();
    void hiscoreCheck();
    void retry();

    // Platform track (GameTrack.cpp).
    void spawnPlatform();
    void spawnDottedLine();

    // Hops and landing (GameHops.cpp).
    void playerFirstHop();
    void playerHop();
    void playerHighHop();
    void playerRandomJumpAnim();
    void landingCheck();

    // Color swap (GameColor.cpp).
    void swapColor(int colorIndex);
    void playerSwapColorEFX(int colorIndex);

    // Stars within a run (GameStars.cpp).
    void animateGetStar(int amount);
    void watchVideoForFreeStar();
    void videoCompleted();
    void getVideoFreeStars();
    void animateStarPop(engine::Vec2 position);
    void updateStarByOne();
    void checkAndAnimateHAsAffordableUnlock();

    // Visual effects (GameEffects.cpp).
    void platformBurstEFX(engine::Vec2 position, int colorIndex);
    void platformHighBeamEFX(engine::Vec2 position);
    void animateStarPulse();
    void spawnBGStar();
    void spawnFGStar();
    void animateGameOverBurst();
    void animateNewHiscoreNotif();
    void popText(engine::Vec2 position, const std::string& text);

    // Screen animations and tutorial (GameAnimations.cpp).
    void animateStartUI();
    void animateGameOverUI();
    void spawnTutorialText();
    void playClapSFX();

    // Navigation and outside pages (GameNavigation.cpp).
    void gotoUnlockables();
    void gotoSettings();
    void openRanking();
    void openMoreGames();
    void openFBPage();
    void shareResult();

    // Daily runs and watching (GameModes.cpp).
    void scheduleWatchedStart();
    void startWatchedRun();
    void showWatchedPress(int colorIndex);
    void leaveWatching();
    // The day, the score and the run's line of symbols to the clipboard.
    void shareDailyRun();
    // What the leaderboard panel offers from this scene: today's run and past days' tracks, the
    // player's best run and the runs of the online boards to watch.
    kit::LeaderboardActions leaderboardActions() const;
    // Today's run: keeps a best of the day and sends it, unless the best of all time was sent.
    void dailyBestCheck(bool submitted);

    // Read-only views for the built-in player, tests and tools.
    Purpose getPurpose() const { return purpose; }
    bool isWatching() const { return purpose == Purpose::Watch; }
    // The daily track's day this scene plays, if it plays one.
    std::optional<std::int32_t> getTrackDay() const { return trackDay; }
    bool isStarted() const { return started; }
    bool isGameOver() const { return gameIsOver; }
    int getScore() const { return score; }
    int getLevel() const { return level; }
    engine::Sprite* getPlayer() const { return player; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getPlatforms() const { return platforms; }
    eMenuItemImage* getColorButton(int colorIndex) const;
    engine::MenuItemImage* getStartButton() const { return startButton; }
    engine::MenuItemImage* getRetryButton() const { return retryButton; }
    float getTravelTime() const { return travelTime; }
    float getBeatInterval() const { return beatInterval; }
    int getRunPlatformCount() const { return runPlatformCount; }
    int getRunStarsTaken() const { return runStarsTaken; }
    RunEnd getRunEnd() const { return runEnd; }
    // Game time at which the hop in flight lands (the Director's action clock); 0 before the run.
    double getHopLandingTime() const { return hopLandingTime; }
    // What decides this scene's run, written down as it is played (see Replay).
    const RunRecorder& getRunRecorder() const { return runRecorder; }
    // Off: the effects draw their random numbers and show nothing (a run played again unseen).
    void setEffectsShown(bool shown) { effectsShown = shown; }
    bool areEffectsShown() const { return effectsShown; }

    // The engine tag of the star scroll action, so a taken star stops scrolling.
    static constexpr int kStarScrollTag = 9987;
    // The engine tag of the star's endless bob.
    static constexpr int kStarBobTag = 9988;

private:
    Game() = default;

    void buildLabels();
    void buildBackground();
    void buildPlayer();
    void buildButtons();
    void buildStarCounter();
    void buildModeLine();
    void buildWatchControls();
    void updateModeLine();
    void installRewardHooks();
    void bindKeys();
    engine::MenuItemImage* addButton(const std::string& picture, engine::Vec2 position);

    // Layout terms: O, S and C of the visible area, read afresh from the engine each time.
    static engine::Vec2 visibleOrigin();
    static engine::Size visibleSize();
    static engine::Vec2 visibleCenter();

    // The landed-platform clean-up and the end-of-track callback of a platform.
    void clearPlatformDecorations(engine::Sprite* platform);
    void removePlatform(engine::Sprite* platform);

    // Hops: the landing spot at a lift above the platform rows, the hop's jump and landing
    // callback, and the end of the run from the landing judgement.
    engine::Vec2 landingSpot(float lift) const;
    void runHop(double duration, float lift, float height);
    void endRun(RunEnd end);

    // Stars: the pick-up test after each landing and the video offer on the game-over screen.
    void starPickupTest();
    // The pick-up star's bob, started afresh with each run so that where the star floats at a
    // landing does not depend on how long the start screen was shown.
    void startStarBob();
    void offerVideo();

    // The character's skin child, which carries the player's color on screen.
    engine::Node* playerSkin() const;

    // Run state.
    int32_t score = 0;
    int32_t level = 0;
    int32_t previousLevel = 0;
    bool started = false;
    bool gameIsOver = false;
    bool newBestShown = false;
    bool effectsShown = true;
    int32_t videoProvider = 0;
    bool videoWatched = false;
    RunEnd runEnd = RunEnd::None;
    int32_t runStarsTaken = 0;
    // The best score the run started with: it places the dotted line and sets off the fireworks.
    int32_t runBest = 0;
    Purpose purpose = Purpose::Play;
    std::optional<std::int32_t> trackDay;
    // A daily run's fireworks draw from a generator of their own (see Replay).
    std::uint64_t fireworksState = 0;
    WatchedRun watched;
    double hopStartTime = 0.0;
    double hopLandingTime = 0.0;
    RunRecorder runRecorder;

    // Timing.
    float scrollDistance = 0.0f;
    float travelTime = 0.0f;
    float beatInterval = 0.0f;

    // Track bookkeeping.
    int32_t lastPlatformColor = 0;
    int32_t platformRowToggle = 0;
    int32_t hopSideToggle = 0;
    int32_t loopPlatformCount = 0;
    int32_t runPlatformCount = 0;
    int32_t starCountdown = 0;

    // Collections, each holding a counted reference to its nodes.
    std::vector<engine::RefPtr<engine::Sprite>> platforms;
    std::vector<engine::RefPtr<engine::Sprite>> backgroundStars;
    std::vector<engine::RefPtr<engine::Sprite>> platformGlows;

    // Nodes and other references; the scene graph owns the nodes.
    SoundManager* soundManager = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* backgroundOverlay = nullptr;
    engine::Sprite* player = nullptr;
    std::string skinImageName;
    engine::Sprite* pickupStar = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Label* bestScoreLabel = nullptr;
    engine::Label* starCountLabel = nullptr;
    engine::Sprite* starIcon = nullptr;
    // The day and the countdown to the next day's track, or whose run is watched; null otherwise.
    engine::Label* modeLine = nullptr;
    engine::Menu* menu = nullptr;
    std::array<eMenuItemImage*, 4> colorButtons{};
    engine::MenuItemImage* startButton = nullptr;
    engine::MenuItemImage* retryButton = nullptr;
    engine::MenuItemImage* videoButton = nullptr;
    engine::MenuItemImage* rankingButton = nullptr;
    engine::MenuItemImage* unlockablesButton = nullptr;
    engine::MenuItemImage* likeButton = nullptr;
    engine::MenuItemImage* settingsButton = nullptr;
    engine::MenuItemImage* moreGamesButton = nullptr;
    engine::MenuItemImage* shareButton = nullptr;
};
