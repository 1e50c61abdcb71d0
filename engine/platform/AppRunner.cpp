#include "engine/platform/AppRunner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/audio/openal/AudioEngine.h"
#include "engine/audio/openal/DeviceOpening.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/FrameStats.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/LaterAssets.h"
#include "engine/platform/SdlVideo.h"
#include "engine/platform/WindowView.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserFrameLoop.h"
#include "engine/platform/web/LaterParts.h"
#include "engine/platform/web/PersistedStore.h"
#endif

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <time.h>
#include <vector>

namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The jitter generator's seed when the run has none: runs stay reproducible.
constexpr std::uint64_t kDefaultJitterSeed = 0x5A554E445241ull;

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

double steadySeconds() {
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

// The frame thread's own CPU time: a window frame waits in present for the display and for the
// GPU (the driver's threads under llvmpipe), which is not the frame's cost.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

InputEvent touchEvent(InputEventType type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.touchId = 0;
    e.location = at;
    return e;
}

InputEvent keyEvent(InputEventType type, KeyCode key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

// Without a sound device (already logged) the game plays silently.
void installAudio(std::unique_ptr<AudioEngine> audio) {
    if (!audio) {
        audio = std::make_unique<null::AudioEngine>();
    }
    audio->setAssetRoot(AssetPaths::getRoot());
    audio->expectLater(LaterAssets::names());
    AudioEngine::install(std::move(audio));
}

// The SQLite store copes with a damaged, busy or unusable file itself; in a folder that cannot
// be written (already reported) it reads the saved values and never writes.
void installStore(const DataFolder::Result& folder) {
    using Access = sqlite::KeyValueStore::Access;
    std::unique_ptr<KeyValueStore> store = sqlite::KeyValueStore::open(
        folder.path / "save.db", folder.writable ? Access::ReadWrite : Access::ReadOnly);
#ifdef __EMSCRIPTEN__
    store = std::make_unique<web::PersistedStore>(std::move(store));
#endif
    KeyValueStore::install(std::move(store));
}

// The earlier of a frame's end and a mark (script time, end of run). An end a rounding error
// short of the mark is moved onto it, so summed steps never leave a sliver of a frame behind.
double snapTo(double end, double mark) {
    constexpr double kSnap = 1.0e-9;
    return end + kSnap >= mark ? mark : end;
}

class RunLoop {
public:
    // `sound`: the device opening for a window run (or where it is made once the first frame is
    // shown); headless runs never touch a sound device.
    RunLoop(Application& app, const RunOptions& options, std::vector<ScriptCommand> commands,
            std::optional<openal::DeviceOpening>& sound, const DataFolder::Result& folder)
        : app_(app), options_(options), commands_(std::move(commands)), sound_(sound),
          folder_(folder), director_(*Director::getInstance()) {}

    int run() {
        if (!start()) {
            shutDown();
            return 1;
        }
        // Runner time starts with the first frame, as in headless runs.
        wallStart_ = SteadyClock::now();
#ifdef __EMSCRIPTEN__
        browserLoop();
#else
        if (options_.headless) {
            headlessLoop();
        } else {
            windowLoop();
        }
        return finish();
#endif
    }

private:
    int finish() {
        const bool written = writeExitFiles();
        shutDown();
        return failed_ || !written ? 1 : 0;
    }

    bool start() {
        director_.setDefaultDesignSize(app_.getIdentity().designSize);
        app_.initGLContextAttrs();
        if (!options_.headless) {
            // Before the launch, so that nothing starts where no window can be shown.
            screen_ = std::make_unique<SdlVideo>();
            if (!screen_->ok()) {
                const std::string& example = app_.getIdentity().headlessExample;
                Log::error("platform", "no screen to show a window on (" + screen_->error() +
                                           "); to play without one, run it headless" +
                                           (example.empty() ? std::string(" (--headless)")
                                                            : ", e.g. " + example));
                return false;
            }
        }
        if (options_.headless) {
            // Nothing is shown, so nothing waits: all of it comes before the launch, as ever.
            afterFirstFrame();
            auto headless = makeHeadlessView();
            if (!headless) {
                return false;
            }
            director_.setView(app_.adoptView(std::move(headless)));
        }
        if (!app_.applicationDidFinishLaunching()) {
            Log::error("platform", "the application did not finish launching");
            return false;
        }
        if (options_.headless) {
            app_.applicationDidShowFirstFrame();
        }
        if (director_.getView() == nullptr) {
            director_.setView(WindowView::create(app_.getIdentity().name));
        }
        view_ = director_.getView();
        return view_ != nullptr;
    }

    // What the first frame does not need comes once it is shown: the saved data's store and the
    // sound device (which has been opening on its own thread meanwhile).
    void afterFirstFrame() {
#ifdef __EMSCRIPTEN__
        // A page opens its device at once, on its one thread: so only now.
        if (!options_.headless) {
            sound_.emplace();
        }
#endif
        installAudio(sound_ ? sound_->take() : nullptr);
        installStore(folder_);
    }

    // The first frame a window run handles: once it is on screen (or hidden), the rest starts.
    void firstFrameDone() {
        if (!firstFrameDone_) {
            firstFrameDone_ = true;
            afterFirstFrame();
            app_.applicationDidShowFirstFrame();
        }
    }

    // A page has no offscreen driver: a headless run there draws into the page's canvas.
    std::unique_ptr<View> makeHeadlessView() {
#ifdef __EMSCRIPTEN__
        const AppIdentity& identity = app_.getIdentity();
        return WindowView::make(identity.name, options_.windowSize.value_or(identity.designSize),
                                false, app_.getGLContextAttrs(), identity);
#else
        return HeadlessView::make(options_.windowSize.value_or(app_.getIdentity().designSize),
                                  app_.getGLContextAttrs());
#endif
    }

    void headlessLoop() {
        while (headlessFrame()) {
        }
    }

    // One simulated frame; false once the run is over.
    bool headlessFrame() {
        pollView();
        runDueCommands();
        if (quit_ || director_.isEnded() || timeIsUp()) {
            return false;
        }
        const double baseDt = options_.fixedDt.value_or(AppRunner::kDefaultFixedDt);
        double dt = baseDt;
        if (options_.jitter > 0.0) {
            std::uniform_real_distribution<double> jitter(-options_.jitter, options_.jitter);
            dt = std::max(AppRunner::kMinFrameDt, baseDt + jitter(jitterGenerator_));
        }
        // Frames end exactly at the next script time and at the end of the run.
        double end = runnerTime_ + dt;
        if (next_ < commands_.size()) {
            end = snapTo(end, commands_[next_].time);
        }
        if (options_.seconds) {
            end = snapTo(end, *options_.seconds);
        }
        frame(end - runnerTime_, false);
        runnerTime_ = end;
        return true;
    }

#ifdef __EMSCRIPTEN__
    // In a page the browser calls each frame, and a hidden tab gets none. A window run takes
    // real time as it passes. A headless run simulates frames for a share of each browser frame
    // and shows the last: the same frames, so the same game, as natively.
    [[noreturn]] void browserLoop() {
        lastFrame_ = SteadyClock::now();
        BrowserFrameLoop::start(
            [this] {
                const bool going = options_.headless ? browserHeadlessFrame() : browserFrame();
                if (!going) {
                    BrowserFrameLoop::stop(finish());
                }
                return going;
            },
            [this](bool hidden) {
                // Simulated time waits while hidden without the app hearing of it, and so does
                // a game still waiting for what the page brings after its first frame.
                if (options_.headless || (firstFrameDrawn_ && !firstFrameDone_)) {
                    return;
                }
                if (hidden) {
                    enterBackground();
                } else {
                    enterForeground();
                    lastFrame_ = SteadyClock::now();
                }
            });
    }

    bool browserFrame() {
        // A page shows a frame only once its callback has returned: what waits for the first
        // frame to be seen starts in a callback after it, once the page has brought what that
        // work needs. Until then nothing of the game runs and no time passes for it.
        if (firstFrameDrawn_ && !firstFrameDone_) {
            if (!LaterParts::arrived()) {
                return true;
            }
            const auto waited = SteadyClock::now() - firstFrameEnd_;
            wallStart_ += waited;
            lastFrame_ += waited;
            firstFrameDone();
        }
        pollView();
        runnerTime_ = secondsSince(wallStart_);
        runDueCommands();
        if (quit_ || director_.isEnded() || timeIsUp()) {
            return false;
        }
        const auto now = SteadyClock::now();
        const double dt = std::clamp(std::chrono::duration<double>(now - lastFrame_).count(), 0.0,
                                     AppRunner::kMaxWindowDt);
        lastFrame_ = now;
        frame(dt, !background_);
        if (!firstFrameDrawn_) {
            firstFrameDrawn_ = true;
            firstFrameEnd_ = SteadyClock::now();
        }
        return true;
    }

    bool browserHeadlessFrame() {
        constexpr double kSimulationShare = 0.010; // seconds of each browser frame
        const auto begin = SteadyClock::now();
        do {
            if (!headlessFrame()) {
                return false;
            }
        } while (secondsSince(begin) < kSimulationShare);
        director_.drawFrame();
        return true;
    }
#endif

    void windowLoop() {
        FramePacer pacer(interval());
        auto last = SteadyClock::now();
        bool first = true;
        while (true) {
            // The wait for the next frame comes before its input is read, never between the
            // input and the draw.
            if (!first) {
                sleepUntil(pacer.nextPoll());
            }
            first = false;
            const double polled = steadySeconds();
            pollView();
            runnerTime_ = secondsSince(wallStart_);
            runDueCommands();
            if (quit_ || director_.isEnded() || timeIsUp()) {
                break;
            }
            const auto now = SteadyClock::now();
            const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0,
                                         AppRunner::kMaxWindowDt);
            last = now;
            if (background_) {
                // Nothing is drawn while hidden; wake now and then for input and the script.
                frame(dt, false);
                firstFrameDone();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                pacer.restart();
                continue;
            }
            pacer.setInterval(interval());
            windowFrame(dt, polled, pacer);
            firstFrameDone();
        }
    }

    // Update, draw and present one frame, timing it for the stats and the pacer. A frame that
    // shows what the display already shows is not sent: the game's time still moved on.
    void windowFrame(double dt, double polled, FramePacer& pacer) {
        deliverPending();
        const double t0 = frameClock_();
        director_.mainLoop(dt, false);
        const double t1 = frameClock_();
        director_.drawScene();
        if (!pacer.isLearning() && view_->isFrameUnchanged()) {
            view_->dropFrame();
            pacer.frameSkipped(polled);
            stats_.addFrame(t1 - t0, frameClock_() - t1, true);
            stats_.addUnchangedFrame();
            return;
        }
        if (pacer.fitsToDisplay()) {
            view_->finishFrame();
        }
        const double drawn = steadySeconds();
        view_->endFrame();
        const double t2 = frameClock_();
        pacer.frameDone(polled, drawn, steadySeconds());
        stats_.addFrame(t1 - t0, t2 - t1, true);
        if (const FrameCost* cost = view_->getFrameCost()) {
            stats_.addShownFrame(cost->screensFilled());
        }
    }

    static void sleepUntil(double seconds) {
        const double wait = seconds - steadySeconds();
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }

    double interval() const {
        const double i = director_.getAnimationInterval();
        return i > 0.0 ? i : AppRunner::kDefaultFixedDt;
    }

    bool timeIsUp() const {
        return options_.seconds && runnerTime_ >= *options_.seconds;
    }

    void pollView() {
        polled_.clear();
        view_->pollEvents(polled_);
        for (const InputEvent& e : polled_) {
            switch (e.type) {
            case InputEventType::Background:
                enterBackground();
                break;
            case InputEventType::Foreground:
                enterForeground();
                break;
            case InputEventType::Quit:
                quit_ = true;
                break;
            default:
                pending_.push_back(e);
                break;
            }
        }
    }

    void deliverPending() {
        if (!pending_.empty()) {
            director_.handleInput(pending_);
            pending_.clear();
        }
    }

    void frame(double dt, bool draw) {
        deliverPending();
        const double t0 = frameClock_();
        director_.mainLoop(dt, false);
        const double t1 = frameClock_();
        if (draw) {
            // A page's canvas keeps showing a frame that is not drawn again.
            director_.drawScene();
            if (view_->isFrameUnchanged()) {
                view_->dropFrame();
            } else {
                view_->endFrame();
            }
        }
        const double t2 = frameClock_();
        stats_.addFrame(t1 - t0, t2 - t1, draw);
    }

    void runDueCommands() {
        while (next_ < commands_.size() && commands_[next_].time <= runnerTime_ && !quit_) {
            execute(commands_[next_++]);
        }
    }

    void execute(const ScriptCommand& c) {
        switch (c.type) {
        case ScriptCommandType::Tap:
            pending_.push_back(touchEvent(InputEventType::TouchBegan, c.point));
            pending_.push_back(touchEvent(InputEventType::TouchEnded, c.point));
            break;
        case ScriptCommandType::Down:
            pending_.push_back(touchEvent(InputEventType::TouchBegan, c.point));
            break;
        case ScriptCommandType::Move:
            pending_.push_back(touchEvent(InputEventType::TouchMoved, c.point));
            break;
        case ScriptCommandType::Up:
            pending_.push_back(touchEvent(InputEventType::TouchEnded, c.point));
            break;
        case ScriptCommandType::Key:
            pending_.push_back(keyEvent(InputEventType::KeyDown, c.key));
            pending_.push_back(keyEvent(InputEventType::KeyUp, c.key));
            break;
        case ScriptCommandType::KeyDown:
            pending_.push_back(keyEvent(InputEventType::KeyDown, c.key));
            break;
        case ScriptCommandType::KeyUp:
            pending_.push_back(keyEvent(InputEventType::KeyUp, c.key));
            break;
        case ScriptCommandType::Background:
            enterBackground();
            break;
        case ScriptCommandType::Foreground:
            enterForeground();
            break;
        case ScriptCommandType::Screenshot:
            failed_ = !screenshot(c.file) || failed_;
            break;
        case ScriptCommandType::Dump:
            // The Director has said why.
            failed_ = !director_.writeSceneDump(c.file) || failed_;
            break;
        case ScriptCommandType::Quit:
            quit_ = true;
            break;
        }
    }

    void enterBackground() {
        if (!background_) {
            background_ = true;
            app_.applicationDidEnterBackground();
        }
    }

    void enterForeground() {
        if (background_) {
            background_ = false;
            app_.applicationWillEnterForeground();
        }
    }

    bool screenshot(const std::string& path) {
        return director_.drawFrameTo(path);
    }

    bool writeExitFiles() {
        bool ok = true;
        if (!options_.screenshot.empty()) {
            ok = screenshot(options_.screenshot) && ok;
        }
        if (!options_.stats.empty()) {
            ok = stats_.writeJson(options_.stats, director_.getGameTime(),
                                  secondsSince(wallStart_)) &&
                 ok;
        }
        return ok;
    }

    // Scenes go while their renderer still lives; then the views.
    void shutDown() {
        director_.reset();
        director_.setView(nullptr);
        app_.releaseViews();
    }

    Application& app_;
    const RunOptions& options_;
    std::vector<ScriptCommand> commands_;
    std::optional<openal::DeviceOpening>& sound_;
    const DataFolder::Result& folder_;
    bool firstFrameDone_ = false;
    std::size_t next_ = 0;
    Director& director_;
    // SDL's video for a window, held from before the launch to the end of the run.
    std::unique_ptr<SdlVideo> screen_;
    View* view_ = nullptr;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> polled_;
    FrameStats stats_;
    // Headless frames never wait, and the steady clock is far cheaper to read per frame.
    double (*frameClock_)() = options_.headless ? steadySeconds : threadCpuSeconds;
    SteadyClock::time_point wallStart_;
#ifdef __EMSCRIPTEN__
    SteadyClock::time_point lastFrame_;
    bool firstFrameDrawn_ = false;
    SteadyClock::time_point firstFrameEnd_;
#endif
    std::mt19937_64 jitterGenerator_{options_.seed ? static_cast<std::uint64_t>(*options_.seed)
                                                   : kDefaultJitterSeed};
    double runnerTime_ = 0.0;
    bool quit_ = false;
    bool background_ = false;
    bool failed_ = false;
};

} // namespace

int AppRunner::run(Application& app, const RunOptions& options) {
    app.setRunOptions(options);
    return run(app);
}

int AppRunner::run(Application& app) {
    const RunOptions& options = app.getRunOptions();
    Log::setEchoToStderr(options.log);
    std::vector<ScriptCommand> commands;
    if (!options.inputScript.empty()) {
        std::string error;
        auto script = InputScript::load(options.inputScript, error);
        if (!script) {
            Log::error("platform", error);
            return 2;
        }
        commands = script->getCommands();
    }
    if (options.seed) {
        Clock::setSeed(*options.seed);
    }
    if (!options.assetDir.empty()) {
        AssetPaths::setRoot(options.assetDir);
        Log::info("platform", "assets from " + options.assetDir);
    }
    DataFolder::Result folder = DataFolder::prepare(options.dataDir, app.getIdentity().name);
    const DataFolderLock lock(folder.path);
    if (lock.state() == DataFolderLock::State::HeldElsewhere) {
        Log::error("platform", "another game is running on the data folder " +
                                   folder.path.string() + "; only one game may use it at a time");
        return 1;
    }
    // Without the lock another game could save over this one's progress: this one saves nothing.
    const bool unlocked = lock.state() == DataFolderLock::State::Unavailable && folder.writable;
    if (unlocked) {
        Log::error("platform", "cannot lock the data folder " + folder.path.string() + " (" +
                                   lock.reason() + "); the game plays without saving");
        folder.writable = false;
    }
    app.setDataFolder(folder.path, folder.writable);
    // Natively the sound device opens on a thread of its own while the screen starts.
    std::optional<openal::DeviceOpening> sound;
#ifndef __EMSCRIPTEN__
    if (!options.headless) {
        sound.emplace();
    }
#endif
    int status = RunLoop(app, options, std::move(commands), sound, folder).run();
    // The last save, and the file closed, while the folder is still this game's.
    const bool saved = KeyValueStore::getInstance().flushBeforeExit(kExitSavePatience);
    KeyValueStore::install(nullptr);
    if ((!saved || unlocked) && options.headless && status == 0) {
        status = 1;
    }
    return status;
}

} // namespace engine
