// RunTrace: what a test sees of one run played by the built-in player, frame by frame: every
// platform when it appears and every landing that scored, with the timing the level check left.
#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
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
    int levelAfterFrame = 0;
};

struct ScoredLanding {
    int scoreBefore = 0;
    int scoreAfter = 0;
    int kindUnderPlayer = 0;
    std::string titleAfter;
    float travelTime = 0.0f;
    float beatInterval = 0.0f;
};

// The title label: the first label the scene adds, at z 99.
inline engine::Label* titleLabelOf(const Game& game) {
    for (const auto& child : game.getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get());
            label != nullptr && label->getLocalZOrder() == 99) {
            return label;
        }
    }
    return nullptr;
}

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
                platforms.push_back(
                    {platform->getTag(), platform->getPositionY() - centerY, game.getLevel()});
            }
        }
        if (game.getScore() != lastScore_) {
            landings.push_back({lastScore_, game.getScore(), kindNearestPlayer(game),
                                titleLabelOf(game)->getString(), game.getTravelTime(),
                                game.getBeatInterval()});
            lastScore_ = game.getScore();
        }
    }

    // Arms a probe at the exact time of the hop in flight: it runs right after the landing
    // judgement and notes how far the character's x is from the nearest platform's centre.
    void probeLanding(const Game& game, engine::Node* clock) {
        const double landing = game.getHopLandingTime();
        engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
        if (landing == probedLanding_ || landing < actions.now()) {
            return;
        }
        probedLanding_ = landing;
        actions.scheduleOnce(
            clock,
            [this, &game] {
                if (!game.isGameOver()) {
                    landingOffsets.push_back(offsetFromNearest(game));
                    platformHalfWidth = game.getPlatforms().front()->getContentSize().width * 0.5f;
                }
            },
            landing - actions.now(), false);
    }

    std::vector<SeenPlatform> platforms;
    std::vector<ScoredLanding> landings;
    std::vector<float> landingOffsets;
    float platformHalfWidth = 0.0f;

private:
    static float offsetFromNearest(const Game& game) {
        const float px = game.getPlayer()->getPositionX();
        float best = 1e9f;
        for (const auto& platform : game.getPlatforms()) {
            best = std::min(best, std::abs(platform->getPositionX() - px));
        }
        return best;
    }

    static int kindNearestPlayer(const Game& game) {
        const float px = game.getPlayer()->getPositionX();
        int kind = 0;
        float best = 1e9f;
        for (const auto& platform : game.getPlatforms()) {
            const float distance = std::abs(platform->getPositionX() - px);
            if (distance < best) {
                best = distance;
                kind = platform->getTag() / 10;
            }
        }
        return kind;
    }

    std::set<const engine::Sprite*> known_;
    std::vector<engine::RefPtr<engine::Sprite>> kept_;
    int lastScore_ = 0;
    double probedLanding_ = -1.0;
};

} // namespace gameplay_test
