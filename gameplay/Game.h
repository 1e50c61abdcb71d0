// Game: the scene on which the game is played. The start screen, the run and the game-over screen
// are three states of this one layer; it moves between them by sliding its buttons, never by
// changing scenes. One Game serves one run; retry makes a fresh one.
//
// The run itself is its RunModel: every decision (where and what each platform is, which hop
// follows, whether a landing scores, misses or ends the run, a star taken, every random draw) is
// the model's. The scene asks the model at the moments its own actions give (a hop's landing, the
// beat, a platform's end of track, a star field's next star, a press) and shows what the model
// says happened: sprites, actions, sounds and labels. Each of the model's timers has one action
// here that hands it back when it ends.
//
// The class is split over several sources by subject: GameScene.cpp (construction and layout),
// GameRun.cpp (start, beat loop, game over, retry, and where the model's events are shown),
// GameTrack.cpp (platforms), GameHops.cpp (hops and the landing judgement), GameColor.cpp (color
// swap), GameStars.cpp (star pick-up and the video reward), GameEffects.cpp, GameAnimations.cpp
// (slides, tutorial, beat clap) and GameNavigation.cpp (buttons that leave the run).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gameplay/eMenuItemImage.h"
#include "gameplay/run/RunModel.h"
#include "services/kit/Kit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
    // The Game layer of the Director's running scene, or null (another scene, or none).
    static Game* running();

    ~Game() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Life of a run (GameRun.cpp).
    void startGame();
    void loopCall();
    void gameOver();
    void hiscoreCheck();
    void retry();

    // Platform track (GameTrack.cpp).
    void spawnPlatform();
    void spawnDottedLine(float travelTime);

    // Hops and landing (GameHops.cpp). The hops log "GATE 3" (normal) and "GATE 2" (high) and do
    // nothing outside a run.
    void playerFirstHop();
    void playerHop();
    void playerHighHop();
    void playerRandomJumpAnim(int flourish, float beatInterval);
    void landingCheck();

    // Color swap (GameColor.cpp).
    void swapColor(int colorIndex);
    void playerSwapColorEFX(int colorIndex);

    // Stars within a run (GameStars.cpp).
    void animateGetStar(int amount, engine::Random& beamDraws);
    void watchVideoForFreeStar();
    void videoCompleted();
    void getVideoFreeStars();
    void animateStarPop(engine::Vec2 position);
    void updateStarByOne();
    void checkAndAnimateHAsAffordableUnlock();

    // Visual effects (GameEffects.cpp), each drawing its random numbers from a copy of the
    // generator where the run set them aside for it, as many as the run set aside.
    void platformBurstEFX(engine::Vec2 position, int colorIndex, engine::Random& draws);
    void platformHighBeamEFX(engine::Vec2 position, engine::Random& draws);
    void animateStarPulse(int score);
    void spawnBGStar();
    void spawnFGStar();
    void showFieldStar(const FieldStarMade& star, engine::Random& draws);
    void animateGameOverBurst(engine::Random& draws);
    void animateNewHiscoreNotif(engine::Random& draws, float travelTime);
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
    const RunModel& getRun() const { return run; }
    bool isStarted() const { return run.isStarted(); }
    bool isGameOver() const { return run.isGameOver(); }
    int getScore() const { return run.score(); }
    int getLevel() const { return run.level(); }
    engine::Sprite* getPlayer() const { return player; }
    // The platforms' sprites, oldest first, as the run's track holds them.
    const std::vector<engine::RefPtr<engine::Sprite>>& getPlatforms() const { return platforms; }
    eMenuItemImage* getColorButton(int colorIndex) const;
    engine::MenuItemImage* getStartButton() const { return startButton; }
    engine::MenuItemImage* getRetryButton() const { return retryButton; }
    engine::MenuItemImage* getVideoButton() const { return videoButton; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getBestScoreLabel() const { return bestScoreLabel; }
    engine::Label* getStarCountLabel() const { return starCountLabel; }
    engine::Sprite* getPickupStar() const { return pickupStar; }
    float getTravelTime() const { return run.travelTime(); }
    float getBeatInterval() const { return run.beatInterval(); }
    int getRunPlatformCount() const { return run.runPlatformCount(); }
    int getRunStarsTaken() const { return run.runStarsTaken(); }
    RunEnd getRunEnd() const { return run.runEnd(); }
    // Game time at which the hop in flight lands (the Director's action clock); 0 before the run.
    double getHopLandingTime() const { return run.hopLandingTime(); }
    // What decides this scene's run, written down as it is played (see Replay).
    const RunRecorder& getRunRecorder() const { return run.recorder(); }

    // The engine tag of the star scroll action, so a taken star stops scrolling.
    static constexpr int kStarScrollTag = 9987;
    // The engine tag of the star's endless bob.
    static constexpr int kStarBobTag = 9988;

private:
    Game();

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
    // The exact game time of the moment (the action clock).
    static double now();

    // Shows what the model says happened, event by event (GameRun.cpp).
    void show(const RunEvents& events);
    // The action that mirrors one of the model's timers hands it back at its exact time.
    void fireTimer(RunTimerId timer);
    void showPlatform(const PlatformMade& made);
    void armBeat(const BeatArmed& beat);
    void showHop(const HopStarted& hop);
    void showLanding(const PlatformLanded& landed);
    void showStarTaken(const StarTaken& taken);
    void showColorSwap(const ColorSwapped& swap);
    engine::Sprite* platformSprite(int id) const;

    // The landed-platform clean-up and the end-of-track callback of a platform.
    void clearPlatformDecorations(engine::Sprite* platform);
    void removePlatform(engine::Sprite* platform, int id);

    // Hops: a hop of the run's, or the line that says it was refused outside a run; the hop's
    // jump and the action that ends it in the landing judgement.
    void askHop(bool (RunModel::*hop)(double, RunEvents&), const char* refused);
    void runHop(const HopStarted& hop, float height);

    // The pick-up star's bob, started afresh with each run so that where the star floats at a
    // landing does not depend on how long the start screen was shown.
    void startStarBob();
    void offerVideo();

    // The character's skin child, which carries the player's color on screen.
    engine::Node* playerSkin() const;

    // The run, drawing from the process-wide generator.
    RunModel run;

    // What the scene shows beside the run.
    Purpose purpose = Purpose::Play;
    std::optional<std::int32_t> trackDay;
    WatchedRun watched;
    int32_t videoProvider = 0;
    long videoRotationDraw = 0;
    bool videoWatched = false;

    // Collections, each holding a counted reference to its nodes.
    std::vector<engine::RefPtr<engine::Sprite>> platforms;
    std::unordered_map<int, engine::Sprite*> platformsById;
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
