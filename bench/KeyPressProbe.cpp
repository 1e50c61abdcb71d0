/*
 * Runs the real game and times color key presses from the push to the frame that shows them.
 * ProbeApp wraps the window in an ObservedView whose hooks follow each frame: polled notes the
 * keys read, beforePresent compares the game's state and pixels with the awaited press, and
 * presented reports the outcome with its time. The pressing thread calls choose(), which sees the
 * game only through two atomics that beforePresent updates. When the app ends, run() stops the
 * presser and copies its results out.
 */
#include "KeyPressProbe.h"

#include "BenchRun.h"
#include "ObservedView.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/platform/AppRunner.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "gameplay/Game.h"
#include "gameplay/PaletteColor.h"

#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr int kPatch = 4;             // half side of the probed patch, in pixels
constexpr double kSafeLanding = 0.25; // seconds before a landing the built-in player answers

// The palette color (1..4) nearest to the mean of a patch of the frame being drawn; 0 when it
// cannot be read.
int colorAt(engine::WindowView& window, engine::Vec2 design) {
    SDL_Renderer* renderer = SDL_GetRenderer(window.getWindow());
    const engine::Vec2 p = window.getSdlRenderer().getViewport().designToPixel(design);
    // The patch reaches kPatch pixels to each side of the centre pixel, so it is 9 by 9, or 81
    // pixels. Averaging them keeps a single odd pixel from deciding the color.
    const SDL_Rect patch{static_cast<int>(p.x) - kPatch, static_cast<int>(p.y) - kPatch,
                         2 * kPatch + 1, 2 * kPatch + 1};
    std::vector<Uint32> pixels(static_cast<std::size_t>(patch.w * patch.h));
    if (renderer == nullptr || SDL_RenderReadPixels(renderer, &patch, SDL_PIXELFORMAT_ARGB8888,
                                                    pixels.data(), patch.w * 4) != 0) {
        return 0;
    }
    double sum[3] = {0, 0, 0};
    for (const Uint32 px : pixels) {
        // In ARGB8888 red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        sum[0] += (px >> 16) & 0xFF;
        sum[1] += (px >> 8) & 0xFF;
        sum[2] += px & 0xFF;
    }
    const auto n = static_cast<double>(pixels.size());
    int best = 0;
    double bestDistance = 1e18;
    for (int index = 1; index <= 4; ++index) {
        const engine::Color3B c = paletteColor(index);
        const double d[3] = {sum[0] / n - c.r, sum[1] / n - c.g, sum[2] / n - c.b};
        // The squared distance is enough to find the nearest color, so no root is taken.
        const double distance = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

// The game only while a run is under way, otherwise null: before the start and after game over
// there is no hop to time a press against.
Game* gameInRun() {
    if (engine::Director::getInstance()->getRunningScene() == nullptr) {
        return nullptr;
    }
    Game* game = Game::running();
    return game != nullptr && game->isStarted() && !game->isGameOver() ? game : nullptr;
}

// Design coordinates of the point to probe: the middle of the "skin" child, or of the player node
// itself when it has no such child.
engine::Vec2 skinCentre(const Game& game) {
    const engine::Node* skin = game.getPlayer()->getChildByName("skin");
    const engine::Rect box = (skin != nullptr ? skin : game.getPlayer())->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

// 0 stands for a key that is no color key, matching the presser's use of 0 for no color.
int colorOfKey(engine::KeyCode key) {
    switch (key) {
    case engine::KeyCode::Num1:
        return 1;
    case engine::KeyCode::Num2:
        return 2;
    case engine::KeyCode::Num3:
        return 3;
    case engine::KeyCode::Num4:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// The game with its window wrapped in an ObservedView that reports to the presser; the presser
// starts once the window exists.
class KeyPressProbe::ProbeApp final : public GameApp {
public:
    ProbeApp(const CommandLine& commandLine, KeyPressProbe& probe)
        : GameApp(commandLine), probe_(probe),
          presser_(probe.options_.presser, [this] { return choose(); }) {}
    // The pressing thread reads pressable_ and shownColor_, which are declared after presser_ and
    // so destroyed before it. Stopping here ends the thread while both still exist.
    ~ProbeApp() override { presser_.stop(); }

    bool applicationDidFinishLaunching() override {
        auto window = engine::WindowView::make(getIdentity().name, {450.0f, 800.0f}, false,
                                               getGLContextAttrs());
        if (!window) {
            return false;
        }
        ObservedView::Hooks hooks;
        hooks.polled = [this](const std::vector<engine::InputEvent>& events) { polled(events); };
        hooks.beforePresent = [this](engine::WindowView& w) { beforePresent(w); };
        hooks.presented = [this] { presented(); };
        // The wrapped view is installed before the base class launches, so the hooks are in place
        // from the first frame.
        engine::Director::getInstance()->setView(
            adoptView(std::make_unique<ObservedView>(std::move(window), std::move(hooks))));
        const bool launched = GameApp::applicationDidFinishLaunching();
        // Starting this early is harmless: pressable_ is false until a run is under way, so
        // choose() returns 0 and the presser keeps waiting.
        presser_.start();
        return launched;
    }

    void applicationDidShowFirstFrame() override {
        GameApp::applicationDidShowFirstFrame();
        // The toggle flips the switch, so without this test music that was already off would be
        // turned on.
        if (probe_.options_.musicOff && DataManager::getInstance()->musicOn != 0) {
            SoundManager::getInstance()->toggleBGMVol();
        }
    }

    KeyPresser& presser() { return presser_; }

private:
    // The pressing thread: a color other than the character's, while a press can be shown.
    int choose() const { return pressable_ ? shownColor_.load() % 4 + 1 : 0; }

    void polled(const std::vector<engine::InputEvent>& events) {
        // One time serves the whole batch, and the frame's work is measured from it as well.
        lastPoll_ = KeyPresser::now();
        for (const engine::InputEvent& e : events) {
            if (e.type == engine::InputEventType::KeyDown && colorOfKey(e.key) != 0) {
                presser_.noteRead(colorOfKey(e.key), lastPoll_);
            }
        }
    }

    void beforePresent(engine::WindowView& window) {
        // Taken before the pixels are read back below, so the probe's own readback is not counted
        // as the frame's work.
        probe_.work_.add(1000.0 * (KeyPresser::now() - lastPoll_));
        Game* game = gameInRun();
        const double toLanding =
            game == nullptr ? 0.0
                            : game->getHopLandingTime() -
                                  engine::Director::getInstance()->getActionManager().now();
        // A hop landing in 0.30 s allows a press, one landing in 0.20 s does not. Without a run
        // toLanding is 0, which also forbids it.
        pressable_ = toLanding > kSafeLanding;
        if (game != nullptr) {
            // The player's tag holds its color number. Without a run the old value stays, which
            // does no harm since pressable_ is then false.
            shownColor_ = game->getPlayer()->getTag();
        }
        const int awaited = presser_.awaited();
        handled_ = awaited != 0 && game != nullptr && game->getPlayer()->getTag() == awaited;
        // handled_ is tested first: it guarantees that game is not null, and it limits the slow
        // pixel readback to frames where an awaited press has already changed the state.
        showing_ = handled_ && colorAt(window, skinCentre(*game)) == awaited;
    }

    void presented() {
        const double t = KeyPresser::now();
        if (lastPresented_ > 0.0) {
            probe_.intervals_.add(1000.0 * (t - lastPresented_));
        }
        lastPresented_ = t;
        // Both flags describe the frame just presented, as beforePresent set them; the time is
        // taken after the present returned.
        presser_.framePresented(showing_, handled_, t);
    }

    KeyPressProbe& probe_;
    KeyPresser presser_;
    // These two are shared with the pressing thread and therefore atomic; the members below belong
    // to the frame loop alone.
    std::atomic<bool> pressable_{false};
    std::atomic<int> shownColor_{1};
    bool showing_ = false;
    bool handled_ = false;
    double lastPoll_ = 0.0;
    double lastPresented_ = 0.0;
};

int KeyPressProbe::missedFrames() const {
    // With a median of 16.7 ms the limit is about 25 ms, so an interval of 33 ms counts. A longer
    // gap still counts once, however many refreshes it spans.
    const double limit = 1.5 * intervals_.median();
    int missed = 0;
    for (const double interval : intervals_.values()) {
        missed += interval > limit ? 1 : 0;
    }
    return missed;
}

KeyPressProbe::KeyPressProbe(Options options) : options_(std::move(options)) {}

int KeyPressProbe::run() {
    std::string error;
    const std::string dataDir = options_.dataDir.string();
    std::optional<CommandLine> commandLine =
        CommandLine::parse({"--window", "450x800", "--autoplay=1", "--seed", "1700000000",
                            "--data-dir", dataDir, "--seconds", "600"},
                           error);
    if (!commandLine) {
        std::fprintf(stderr, "key press probe: %s\n", error.c_str());
        return 2;
    }
    commandLine->run.assetDir = ZUNDRA_ASSET_DIR;
    ProbeApp app(*commandLine, *this);
    const int status = engine::AppRunner::run(app);
    // The presser's thread must have ended before its results are read. They are copied because
    // app is destroyed on return.
    app.presser().stop();
    presses_ = app.presser().presses();
    unseen_ = app.presser().unseen();
    return status;
}
