// RunTrace: what a test sees on screen of one run played by the built-in player, frame by frame:
// every platform when it appears, the score's label after each landing that scored, where the
// character came down and how high it was half way through each hop.
#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "gameplay/Game.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace gameplay_test {

struct SeenPlatform {
    int tag = 0;
    float rowOffset = 0.0f; // above the visible center
    int levelBeforeFrame = 0;
    int levelAfterFrame = 0;
    bool glowing = false;
};

// Where the character came down, and the centre of the platform nearest to it then.
struct LandingSpot {
    double time = 0.0;
    float y = 0.0f;
    float platformY = 0.0f;
};

// A hop from one landing to the next, with the character's height half way through it.
struct HopArc {
    double start = 0.0;
    double end = 0.0;
    float beatInterval = 0.0f;
    float midY = 0.0f;
};

struct ScoredLanding {
    int scoreBefore = 0;
    int scoreAfter = 0;
    std::string titleAfter;
};

class RunTrace {
public:
    // Call after every frame while the run goes on.
    void observe(const Game& game) {
        const engine::Director* director = engine::Director::getInstance();
        const float centerY =
            director->getVisibleOrigin().y + director->getVisibleSize().height * 0.5f;
        for (const auto& platform : game.getPlatforms()) {
            if (known_.insert(platform.get()).second) {
                kept_.push_back(platform); // so no later platform reuses a known address
                platforms.push_back({platform->getTag(), platform->getPositionY() - centerY,
                                     lastLevel_, game.getLevel(),
                                     platform->getChildByName("glow") != nullptr});
            }
        }
        lastLevel_ = game.getLevel();
        if (game.getScore() != lastScore_) {
            landings.push_back({lastScore_, game.getScore(), game.getTitleLabel()->getString()});
            lastScore_ = game.getScore();
        }
    }

    // Arms a probe at the exact time of the hop in flight: it runs right after the landing
    // judgement and notes where the character came down. A hop whose start was probed too gets a
    // probe half way through it.
    void probeLanding(const Game& game, engine::Node* clock) {
        const double landing = game.getHopLandingTime();
        engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
        if (landing == probedLanding_ || landing < actions.now()) {
            return;
        }
        const double start = probedLanding_;
        probedLanding_ = landing;
        actions.scheduleOnce(
            clock,
            [this, &game, landing] {
                if (!game.isGameOver()) {
                    spots.push_back({landing, game.getPlayer()->getPositionY(),
                                     nearestPlatform(game)->getPositionY()});
                }
            },
            landing - actions.now(), false);
        const double middle = (start + landing) / 2.0;
        if (start >= 0.0 && middle > actions.now()) {
            arcs.push_back({start, landing, game.getBeatInterval(), 0.0f});
            actions.scheduleOnce(
                clock,
                [this, &game, index = arcs.size() - 1] {
                    arcs[index].midY = game.getPlayer()->getPositionY();
                },
                middle - actions.now(), false);
        }
    }

    const LandingSpot* spotAt(double time) const {
        for (const LandingSpot& spot : spots) {
            if (spot.time == time) {
                return &spot;
            }
        }
        return nullptr;
    }

    std::vector<SeenPlatform> platforms;
    std::vector<ScoredLanding> landings;
    std::vector<LandingSpot> spots;
    std::vector<HopArc> arcs;

private:
    static const engine::Sprite* nearestPlatform(const Game& game) {
        const float px = game.getPlayer()->getPositionX();
        const engine::Sprite* nearest = nullptr;
        for (const auto& platform : game.getPlatforms()) {
            if (nearest == nullptr ||
                std::abs(platform->getPositionX() - px) < std::abs(nearest->getPositionX() - px)) {
                nearest = platform.get();
            }
        }
        return nearest;
    }

    std::set<const engine::Sprite*> known_;
    std::vector<engine::RefPtr<engine::Sprite>> kept_;
    int lastScore_ = 0;
    int lastLevel_ = 0;
    double probedLanding_ = -1.0;
};

} // namespace gameplay_test
