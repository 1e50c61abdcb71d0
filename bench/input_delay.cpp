// input_delay: how many presented frames pass between a key press and the screen showing it.
// The Game scene is played headless frame by frame in the runner's order (input, update, draw and
// present); between two frames a color key is pressed, and every frame after it is read back to
// see whether the character's skin shows the new color (a patch at its centre, nearest of the four
// palette colors). 1 means the press is visible in the next presented frame. The built-in player
// keeps the run going; presses are made early in a hop, long before it settles the landing color.
// Prints one line per
// trial and a summary. Run: bench/input_delay. Depends on the game library and SDL2_image.
#include "BenchRun.h"
#include "app/GameIdentity.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTrials = 20;
constexpr int kMaxFrames = 5;
constexpr int kPatch = 7; // half side of the patch, in pixels

void frame(const std::vector<engine::InputEvent>& input) {
    engine::Director* director = engine::Director::getInstance();
    director->handleInput(input);
    director->mainLoop(kFrame, false);
    director->drawFrame();
}

// The palette color (1..4) nearest to the mean of a patch at a design point of the last frame.
std::optional<int> colorAt(engine::View& view, engine::Vec2 at, const std::string& png) {
    if (!view.saveFrame(png)) {
        return std::nullopt;
    }
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) {
        return std::nullopt;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) {
        return std::nullopt;
    }
    const int cx = static_cast<int>(at.x);
    const int cy = rgb->h - static_cast<int>(at.y);
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = cy - kPatch; y <= cy + kPatch; ++y) {
        for (int x = cx - kPatch; x <= cx + kPatch; ++x) {
            if (x < 0 || y < 0 || x >= rgb->w || y >= rgb->h) {
                continue;
            }
            const auto* p = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch + x * 3;
            for (int c = 0; c < 3; ++c) {
                sum[c] += p[c];
            }
            n += 1;
        }
    }
    SDL_FreeSurface(rgb);
    int best = 0;
    double bestDistance = 1e18;
    for (int index = 1; index <= 4; ++index) {
        const engine::Color3B color = paletteColor(index);
        const double d[3] = {sum[0] / n - color.r, sum[1] / n - color.g, sum[2] / n - color.b};
        const double distance = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

// The middle of the character's skin picture (the node the color is drawn on).
engine::Vec2 skinCentre(const Game& game) {
    const engine::Node* skin = game.getPlayer()->getChildByName("skin");
    const engine::Rect box = (skin != nullptr ? skin : game.getPlayer())->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

engine::InputEvent key(engine::InputEventType type, int colorIndex) {
    static const engine::KeyCode kKeys[4] = {engine::KeyCode::Num1, engine::KeyCode::Num2,
                                             engine::KeyCode::Num3, engine::KeyCode::Num4};
    engine::InputEvent e;
    e.type = type;
    e.key = kKeys[colorIndex - 1];
    return e;
}

} // namespace

int main() {
    engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
    auto view = engine::HeadlessView::make(kGameDesignSize);
    if (!view) {
        std::fprintf(stderr, "input_delay: no offscreen view\n");
        return 1;
    }
    const BenchRun run = startBenchRun(*view);
    Game* game = run.game;
    engine::Director* director = engine::Director::getInstance();
    // Past the opening hop in from the top, onto the track.
    for (int i = 0; i < 300; ++i) {
        frame({});
    }
    const std::string png =
        (std::filesystem::temp_directory_path() / "zundra-input-delay.png").string();
    int nextFrame = 0;
    int trials = 0;
    for (int trial = 0; trial < kTrials && !game->isGameOver(); ++trial) {
        while (game->getHopLandingTime() - director->getActionManager().now() <
               AutoPlayer::kDecisionLead + 10 * kFrame) {
            frame({});
        }
        const int before = game->getPlayer()->getTag();
        const int wanted = before % 4 + 1;
        // The read-back must tell the colors apart: the last frame shows the old one.
        const auto shownBefore = colorAt(*view, skinCentre(*game), png);
        if (!shownBefore || *shownBefore != before) {
            std::printf("trial %d: skipped, a passing effect covers the character\n", trial + 1);
            for (int i = 0; i < 20; ++i) {
                frame({});
            }
            continue;
        }
        // Pressed between two frames: the runner delivers it with the next one.
        frame({key(engine::InputEventType::KeyDown, wanted)});
        int seenAfter = 0;
        for (int f = 1; f <= kMaxFrames && seenAfter == 0; ++f) {
            const auto shown = colorAt(*view, skinCentre(*game), png);
            if (shown && *shown == wanted) {
                seenAfter = f;
            } else {
                frame({});
            }
        }
        frame({key(engine::InputEventType::KeyUp, wanted)});
        std::printf("trial %d: color %d -> %d, visible in presented frame %d after the press\n",
                    trial + 1, before, wanted, seenAfter);
        nextFrame = seenAfter == 1 ? nextFrame + 1 : nextFrame;
        trials += 1;
        for (int i = 0; i < 20; ++i) {
            frame({});
        }
    }
    std::filesystem::remove(png);

    std::printf("input_delay: visible in the next presented frame in %d of %d presses\n", nextFrame,
                trials);
    director->reset();
    director->setView(nullptr);
    return trials > 0 && nextFrame == trials ? 0 : 1;
}
