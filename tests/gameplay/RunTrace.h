// RunTrace: what a test sees of one run played by the built-in player, frame by frame: every
// platform when it appears and every landing that scored, with the timing the level check left.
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
                platforms.push_back({platform->getTag(), platform->getPositionY() - centerY,
                                     lastLevel_, game.getLevel(),
                                     platform->getChildByName("glow") != nullptr});
            }
        }
        lastLevel_ = game.getLevel();
        for (const auto& child : game.getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
            if (sprite == nullptr || sprite->getFileName() != "spark.png") {
                continue;
            }
            if (sprite->getLocalZOrder() == 1 && firstBackgroundStarLevel < 0) {
                firstBackgroundStarLevel = game.getLevel();
            } else if (sprite->getLocalZOrder() == 100 && firstForegroundStarLevel < 0) {
                firstForegroundStarLevel = game.getLevel();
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
    // judgement and notes how far the character's x is from the nearest platform's centre, and
    // where it came down. A hop whose start was probed too gets a probe half way through it.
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
                    landingOffsets.push_back(offsetFromNearest(game));
                    platformHalfWidth = game.getPlatforms().front()->getContentSize().width * 0.5f;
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
    std::vector<float> landingOffsets;
    std::vector<LandingSpot> spots;
    std::vector<HopArc> arcs;
    float platformHalfWidth = 0.0f;
    // The level at which the first star of the background (z 1) and of the foreground (z 100)
    // field was seen; -1 while none was.
    int firstBackgroundStarLevel = -1;
    int firstForegroundStarLevel = -1;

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
    int lastLevel_ = 0;
    double probedLanding_ = -1.0;
};

} // namespace gameplay_test
