/*
 * Plays a recorded run again in the real game scene, without effects, and reports what the game
 * itself arrives at. play first turns away replays that fail checks on their data alone, then
 * resets the shared world, opens a Game and feeds it the presses at their recorded times. Time
 * moves only when this code advances the Director or its action manager. The Director, the clock,
 * the random generator and the saved data are process-wide, so two replays must not overlap, and a
 * scene already running is lost.
 */
#include "gameplay/ReplayPlayer.h"

#include "app/GameIdentity.h"
#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/MeasuringView.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/run/DailyTrack.h"
#include "services/ServicesBridge.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <algorithm>
#include <memory>

namespace {

// Every date a re-play reads is this one, so nothing depends on the server's clock.
constexpr std::int64_t kReplayEpoch = 1'700'000'000;
// The world is advanced at most this much at a time while waiting for the end, so that a run
// that ends early stops early.
constexpr double kEndSearchStep = 1.0;
// An advance stopped short (a scene change asked for) is taken up again at most this often.
constexpr int kMaxAdvanceRetries = 16;

// Leaves accepted at its default; play sets it only on success. play also tests refusalCode to see
// whether a run was refused, so the code must not be empty.
ReplayResult refused(std::string code, std::string why) {
    ReplayResult result;
    result.refusalCode = std::move(code);
    result.refusal = std::move(why);
    return result;
}

} // namespace

void ReplayPlayer::prepareWorld(const Replay& replay) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::ReleasePool::getInstance().drain();
    if (director->getView() == nullptr) {
        // Made once and kept for the process: the Director holds views by plain pointer.
        static engine::MeasuringView measuringView(kGameDesignSize);
        director->setView(&measuringView);
    }
    engine::Clock::reset();
    // Game::init seeds the random generator from this clock, so a fixed date makes that step
    // repeatable too.
    engine::Clock::setSeed(kReplayEpoch);
    engine::KeyValueStore::install(nullptr);
    engine::AudioEngine::install(nullptr);
    ServicesBridge::installKit(nullptr);

    DataManager* data = DataManager::getInstance();
    data->resetData();
    data->bestScore = replay.bestScoreAtStart;
    // Game::init loads the data again, so the best score has to be saved and not just set in
    // memory. It decides when the best-score line appears.
    data->saveData();
}

Game* ReplayPlayer::openGame(const Replay& replay) {
    engine::Director* director = engine::Director::getInstance();
    // The clock first moves to the start on an empty time line, so a late start costs nothing.
    director->mainLoop(replay.startTime, false);
    // A daily run as practice: the day's track, and nothing sent anywhere.
    director->runWithScene(replay.day ? Game::createDailyScene(replay.day) : Game::createScene());
    // A step of no length lets the Director take up the new scene, so that it can be found below,
    // without moving the start time.
    director->mainLoop(0.0, false);
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* game = dynamic_cast<Game*>(child.get())) {
            return game;
        }
    }
    return nullptr;
}

// A time already reached skips the loop and just drains the pool. When the tries run out the clock
// may still be short of the target, so callers cannot take arrival for granted.
void ReplayPlayer::advanceTo(double time) {
    engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
    for (int i = 0; i < kMaxAdvanceRetries && actions.now() < time; ++i) {
        actions.advanceTo(time);
    }
    engine::ReleasePool::getInstance().drain();
}

ReplayResult ReplayPlayer::play(const Replay& replay, double limitSeconds) {
    if (replay.version != gameVersion()) {
        return refused(protocol::code::kWrongVersion,
                       "the replay was made by version " + replay.version +
                           " of the game; this is version " + gameVersion());
    }
    if (replay.lengthSeconds() > limitSeconds) {
        return refused(protocol::code::kTooLong, "the run is longer than the longest run accepted");
    }
    // The allowance is added on top of the rate, so a very short run with a few quick presses is
    // not refused.
    const double pressLimit = kMaxPressesPerSecond * replay.lengthSeconds() + kPressAllowance;
    if (static_cast<double>(replay.presses.size()) > pressLimit) {
        return refused(protocol::code::kTooManyPresses,
                       "the run has more presses than a player can make");
    }

    if (replay.day && replay.generatorState != daily::generatorState(*replay.day)) {
        return refused(protocol::code::kNotTheDaysTrack,
                       "the run claims the daily track of " + daily::dateText(*replay.day) +
                           " but does not start from that day's track");
    }

    prepareWorld(replay);
    Game* game = openGame(replay);
    if (game == nullptr) {
        return refused("internal", "the game scene could not be made");
    }
    // Holds the Game past any scene change, since its score and recorder are read after the run
    // has ended.
    const engine::RefPtr<Game> keep(game);
    game->setEffectsShown(false);
    // Must come after openGame, because Game::init reseeds the generator, and before startGame, so
    // the run begins from the recorded state.
    engine::Random::setState(replay.generatorState);
    game->startGame();

    ReplayResult result;
    std::vector<double> landings;
    landings.reserve(replay.presses.size());
    for (const ReplayPress& press : replay.presses) {
        advanceTo(replay.timeOf(press.tick));
        if (game->isGameOver()) {
            result = refused(protocol::code::kPressesAfterEnd,
                             "the replay has presses after its run ended");
            break;
        }
        // Read before the press is applied, so the list holds the landing each press was aimed at,
        // one entry per press and in the same order.
        landings.push_back(game->getHopLandingTime());
        game->swapColor(press.color);
    }
    const double endLimit = replay.timeOf(replay.lengthTicks) + kEndSlack;
    engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
    // From 12.0 with a limit of 13.4 the steps go to 13.0 and then 13.4. The slack lets a run end
    // slightly after its claimed length before it is refused.
    while (result.refusalCode.empty() && !game->isGameOver() && actions.now() < endLimit) {
        advanceTo(std::min(actions.now() + kEndSearchStep, endLimit));
    }
    if (result.refusalCode.empty() && !game->isGameOver()) {
        result = refused(protocol::code::kRunsLonger,
                         "the run goes on past the length the replay claims");
    }
    if (result.refusalCode.empty()) {
        result.accepted = true;
        // The results come from the game just played, and the length from its own new recording,
        // not from what the replay claims.
        result.score = game->getScore();
        result.level = game->getLevel();
        result.platforms = game->getRunPlatformCount();
        result.stars = game->getRunStarsTaken();
        result.end = game->getRunEnd();
        result.recorded = game->getRunRecorder().replay();
        result.seconds = result.recorded.lengthSeconds();
        result.pressLandings = std::move(landings);
    }
    // Refusals found during the run pass through here as well, so the scene is taken down either
    // way. The values were taken out above, before the reset.
    engine::Director::getInstance()->reset();
    engine::ReleasePool::getInstance().drain();
    return result;
}
