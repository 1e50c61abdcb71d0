/*
 * Plays the Game scene through one self-renewing timed call: look() finds the running game, lets
 * playRun() act on its state (start screen, hop in flight or game over), then schedules the next
 * look after the delay nextLookDelay() works out. The two share settledLanding_, the landing time
 * already decided on, so a hop is settled once and the next wake-up falls either before a landing
 * or just after it. Presses are made as touches dispatched to the running scene. start() sets the
 * chain going, and it ends when finishRun() sets stopped_.
 */
#include "gameplay/AutoPlayer.h"

#include "data/DataManager.h"
#include "engine/base/JsonWriter.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "services/kit/KitOverlay.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <algorithm>
#include <cstdio>

namespace {

// A touch id no mouse or finger of the platform layer uses.
constexpr int kTouchId = 97;
constexpr double kFullRange = 4294967296.0; // 2^32, the generator's range

} // namespace

AutoPlayer::AutoPlayer(double skill, int runs, std::uint32_t seed, ResultSink sink)
    : skill_(skill), runs_(runs), random_(seed), sink_(std::move(sink)),
      clock_(engine::Node::create()) {
    // A different seed from random_'s keeps the two sequences apart, so turning the decision
    // spread on does not shift the draws that decide right or wrong colors.
    leadRandom_.seed(seed ^ 0x5EEDu);
    if (!sink_) {
        sink_ = [](const RunResult& result) {
            std::printf("%s\n", toJson(result).c_str());
            std::fflush(stdout);
        };
    }
}

AutoPlayer::~AutoPlayer() {
    // The pending look captures this, so it must be cancelled before the object goes.
    engine::Director::getInstance()->getActionManager().unscheduleAllForTarget(clock_.get());
}

std::string AutoPlayer::toJson(const RunResult& result) {
    engine::JsonWriter json;
    json.beginObject();
    json.field("run", result.run);
    json.field("score", result.score);
    json.field("level", result.level);
    json.field("platforms", result.platforms);
    json.field("stars", result.stars);
    json.field("end", runEndName(result.end));
    if (!result.saved) {
        json.field("saved", false);
    }
    json.endObject();
    return json.str();
}

void AutoPlayer::start() {
    stopped_ = false;
    scheduleLook(kIdleLook);
}

double AutoPlayer::now() {
    return engine::Director::getInstance()->getActionManager().now();
}

void AutoPlayer::scheduleLook(double delay) {
    // The clock node is in no scene, so its call is never paused by a scene change.
    engine::Director::getInstance()->getActionManager().scheduleOnce(
        clock_.get(), [this] { look(); }, delay, false);
}

// With an unsettled landing at 10.5, a lead of 0.1 and the time at 10.0, the delay is 0.4; once
// settled at 10.4, it is 0.101, just past the landing. The lower bound keeps the delay positive
// when the wanted moment has already passed, for example while no new hop has replaced the old
// landing time.
double AutoPlayer::nextLookDelay(const Game* game) const {
    if (game == nullptr || !game->isStarted() || game->isGameOver()) {
        return kIdleLook;
    }
    const double time = now();
    const double landing = game->getHopLandingTime();
    const double next =
        landing != settledLanding_ ? landing - decisionLead_ : landing + kAfterLanding;
    return std::max(next - time, kAfterLanding);
}

Game* AutoPlayer::runningGame() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // During a fade the new scene is not the running one yet: wait for it.
    if (scene == nullptr || scene->getKind() != "Scene" || director->hasPendingScene()) {
        return nullptr;
    }
    return Game::running();
}

void AutoPlayer::look() {
    if (stopped_) {
        return;
    }
    Game* game = runningGame();
    if (game != game_) {
        meetGame(game);
    }
    if (game != nullptr) {
        playRun(*game);
    }
    // playRun() may have finished the last run, and then no further look may be scheduled.
    if (stopped_) {
        return;
    }
    scheduleLook(nextLookDelay(game));
}

// Also called with null when the game leaves the screen, so no press time or settled landing
// carries over to the next one. kNotPressed lies so far back that the first press waits only for
// the start delay.
void AutoPlayer::meetGame(Game* game) {
    game_ = game;
    metAt_ = now();
    settledLanding_ = -1.0;
    startPressedAt_ = kNotPressed;
    reported_ = false;
    retryPressedAt_ = kNotPressed;
}

// An ad card over the game takes every touch; a player closes it first, as anyone would.
bool AutoPlayer::closeAdCard() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
        if (auto* overlay = dynamic_cast<kit::KitOverlay*>(child.get());
            overlay != nullptr && overlay->isModalShown() && !overlay->isVideoShown()) {
            tap(kit::KitOverlay::closeButtonPosition());
            return true;
        }
    }
    return false;
}

void AutoPlayer::playRun(Game& game) {
    const double time = now();
    if (!game.isStarted()) {
        // Pressed again should the press have been lost (something over the button).
        if (time - metAt_ >= kStartDelay && time - startPressedAt_ >= kStartDelay &&
            !closeAdCard()) {
            // Reached only if no card had to be closed. Closing one leaves the press time alone,
            // so the button is tried again at the next idle look and not a full delay later.
            startPressedAt_ = time;
            press(game.getStartButton());
        }
        return;
    }
    if (!game.isGameOver()) {
        const double landing = game.getHopLandingTime();
        if (landing != settledLanding_ && landing - time <= decisionLead_) {
            settleColor(game, landing);
        }
        return;
    }
    if (!reported_) {
        finishRun(game);
        return;
    }
    if (time - overAt_ >= kRetryDelay && time - retryPressedAt_ >= kRetryDelay && !closeAdCard()) {
        retryPressedAt_ = time;
        press(game.getRetryButton());
    }
}

void AutoPlayer::settleColor(Game& game, double landingTime) {
    // Marked before anything else, so this landing is not settled twice. The lead drawn below
    // therefore serves the next hop.
    settledLanding_ = landingTime;
    if (decisionSpread_ > 0.0) {
        std::normal_distribution<double> lead(kDecisionLead, decisionSpread_);
        decisionLead_ = std::clamp(lead(leadRandom_), kMinDecisionLead, kMaxDecisionLead);
    }
    const int current = game.getRun().playerColor();
    const int right = game.getRun().colorUnderAt(landingTime);
    // Drawn at every settled landing, even when the skill makes the outcome certain, so the
    // sequence advances one step per landing.
    const auto draw = static_cast<std::uint32_t>(random_());
    int color = right > 0 ? right : current;
    // The draw runs from 0 to 2^32 - 1, so skill 1 is never wrong and skill 0 always is. With base
    // 3 and draw % 3 equal to 2, the color is (3 + 2) % 4 + 1 = 2.
    if (static_cast<double>(draw) >= skill_ * kFullRange) {
        const int base = right > 0 ? right : current;
        // One of the three other colors: base + 1, + 2 or + 3, wrapping 4 round to 1.
        color = (base + static_cast<int>(draw % 3)) % 4 + 1;
    }
    if (color != current) {
        press(game.getColorButton(color));
    }
}

void AutoPlayer::finishRun(Game& game) {
    reported_ = true;
    overAt_ = now();
    finishedRuns_ += 1;
    // The count is raised first, so runs are numbered from 1. The sink gets the result before the
    // Director is told to end.
    sink_(RunResult{finishedRuns_, game.getScore(), game.getLevel(), game.getRunPlatformCount(),
                    game.getRunStarsTaken(), game.getRunEnd(), !DataManager::hasUnsavedProgress()});
    if (runs_ > 0 && finishedRuns_ >= runs_) {
        stopped_ = true;
        engine::Director::getInstance()->end();
    }
}

void AutoPlayer::press(engine::Node* button) {
    // A missing button is skipped, but playRun() has already noted the press time, so the next try
    // waits the full delay.
    if (button != nullptr) {
        tap(button->getWorldPosition());
    }
}

void AutoPlayer::tap(engine::Vec2 location) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    engine::InputEvent touch;
    touch.touchId = kTouchId;
    touch.location = location;
    touch.type = engine::InputEventType::TouchBegan;
    director->getEventDispatcher().dispatch(touch, scene);
    touch.type = engine::InputEventType::TouchEnded;
    director->getEventDispatcher().dispatch(touch, scene);
}
