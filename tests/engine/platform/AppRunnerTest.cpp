/*
 * Runs whole small apps through `AppRunner::run` and checks what they saw and what the run left
 * behind. `ProbeApp` records views, stores, hooks and input with their game times; the fixture
 * supplies a temporary folder, options and input scripts. A test sets up app and options, runs to
 * the end, then reads the app's notes, the exit status and the files written. Headless runs have
 * exact times, so they are compared closely; window runs follow real time and get wide margins.
 */
#include "engine/platform/AppRunner.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/MoveActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/platform/WindowView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL_image.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <utility>

namespace engine {
namespace {

// A tiny app: one scene whose listeners note what arrives and at which game time.
class ProbeApp : public Application {
public:
    explicit ProbeApp(AppIdentity identity = {"probe", {640.0f, 1136.0f}})
        : Application(std::move(identity)) {}
    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        // Only the address is kept, to tell later whether the store was replaced between launch
        // and the first-frame hook.
        storeAtLaunch = &KeyValueStore::getInstance();
        hadViewAtLaunch = d->getView() != nullptr;
        visibleAtLaunch = d->getVisibleSize();
        // A headless run has set its view by now, so a window is made only in a window run, and
        // only if the test asks for it.
        if (makeWindow && !hadViewAtLaunch) {
            ownWindow = WindowView::create("velastrim");
            d->setView(ownWindow);
        }
        Scene* scene = Scene::create();
        TouchHandlers touch;
        touch.began = [this, d](const Touch& t) {
            // Noted at input and not at launch, because a window made by the runner does not exist
            // until launch is over.
            viewAtInput = d->getView();
            note("began", t.location, d->getGameTime());
            return true;
        };
        touch.moved = [this, d](const Touch& t) { note("moved", t.location, d->getGameTime()); };
        touch.ended = [this, d](const Touch& t) { note("ended", t.location, d->getGameTime()); };
        d->getEventDispatcher().addTouchListener(scene, touch);
        KeyHandlers keys;
        keys.pressed = [this, d](KeyCode k) {
            note("key " + std::string(keyCodeName(k)), {}, d->getGameTime());
            return false;
        };
        d->getEventDispatcher().addKeyListener(scene, keys);
        LayerColor* box = LayerColor::create({200, 80, 40, 255}, 100.0f, 100.0f);
        scene->addChild(box);
        if (moving) {
            // The box is somewhere else in each frame, so no two successive frames look alike.
            // Without this the scene stands still.
            box->runAction(RepeatForever::create(MoveBy::create(1.0, {100.0f, 0.0f})));
        }
        // Zero means that the app does not end itself; the time limit or the script has to do it.
        if (endAfter > 0.0) {
            scene->runAction(
                Sequence::create(DelayTime::create(endAfter), CallFunc::create([d] { d->end(); })));
        }
        d->runWithScene(scene);
        // Returned after the scene has been set up, so a failed launch is tried with a scene
        // already handed to the Director.
        return launchResult;
    }
    void applicationDidShowFirstFrame() override {
        ++firstFrameHooks;
        // The frame count tells when the hook came: 0 in a headless run, before any frame, and 1
        // in a window run, after the first.
        framesAtFirstFrameHook = Director::getInstance()->getTotalFrames();
        storeAtFirstFrameHook = &KeyValueStore::getInstance();
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        // The app itself halts the animation here and starts it again on its return to the
        // foreground.
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance()->startAnimation();
    }

    struct Noted {
        std::string what;
        Vec2 at;
        double time;
    };
    void note(std::string what, Vec2 at, double time) {
        noted.push_back({std::move(what), at, time});
    }

    bool makeWindow = false;
    bool moving = false;
    const KeyValueStore* storeAtLaunch = nullptr;
    const KeyValueStore* storeAtFirstFrameHook = nullptr;
    int firstFrameHooks = 0;
    std::uint64_t framesAtFirstFrameHook = 0;
    // Set to false to act out a launch that fails.
    bool launchResult = true;
    bool hadViewAtLaunch = false;
    Size visibleAtLaunch;
    View* ownWindow = nullptr;
    View* viewAtInput = nullptr;
    double endAfter = 0.0;
    int backgrounds = 0;
    int foregrounds = 0;
    // Entries stay in order of arrival, and the tests rely on that when they address them by
    // index.
    std::vector<Noted> noted;
    double gameTimeAtEnd = 0.0;
};

// Each test gets a temporary folder for its data, scripts and outputs, so runs neither share saved
// data nor touch the user's own.
class AppRunnerTest : public ::testing::Test {
protected:
    RunOptions options() const {
        RunOptions o;
        o.headless = true;
        o.dataDir = dir.file("data");
        return o;
    }
    // The file name is fixed, so a second call overwrites the first script; a test can have only
    // one at a time.
    std::string script(const std::string& text) const {
        const std::string path = dir.file("script.txt");
        std::ofstream(path) << text;
        return path;
    }
    // A file that cannot be opened reads as an empty text, so the searches in it find nothing and
    // the test fails there.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir;
};

TEST_F(AppRunnerTest, HeadlessRunsGetTheStoreAndTheFirstFrameHookBeforeAnyFrame) {
    ProbeApp app;
    RunOptions o = options();
    o.seconds = 0.1;
    ASSERT_EQ(AppRunner::run(app, o), 0);
    EXPECT_EQ(app.firstFrameHooks, 1);
    EXPECT_EQ(app.framesAtFirstFrameHook, 0u);
    EXPECT_EQ(app.storeAtFirstFrameHook, app.storeAtLaunch);
}

TEST_F(AppRunnerTest, HeadlessSetsTheViewBeforeLaunchAndStopsAfterTheSeconds) {
    ProbeApp app;
    RunOptions o = options();
    o.seconds = 1.0;
    o.fixedDt = 0.1;
    o.stats = dir.file("stats.json");
    EXPECT_EQ(AppRunner::run(app, o), 0);
    EXPECT_TRUE(app.hadViewAtLaunch);
    const std::string stats = read(o.stats);
    // 1.0 s in steps of 0.1 s makes 10 frames. The comma belongs to the search, so that 100 would
    // not pass for 10.
    EXPECT_NE(stats.find("\"frames\":10,"), std::string::npos) << stats;
    EXPECT_NE(stats.find("\"game_time_s\":1,"), std::string::npos) << stats;
    for (const char* field : {"\"wall_time_s\":", "\"update_ms\":{\"p50\":", "\"draw_ms\":",
                              "\"frame_ms\":", "\"peak_rss_kb\":"}) {
        EXPECT_NE(stats.find(field), std::string::npos) << field;
    }
    EXPECT_TRUE(std::filesystem::is_directory(o.dataDir));
    EXPECT_EQ(Director::getInstance()->getView(), nullptr) << "the view is gone after the run";
}

TEST_F(AppRunnerTest, ScriptEventsArriveAtTheirExactTimesWhateverTheFrameLength) {
    const std::string path = script("0.25 tap 100 200\n"
                                    "0.4 down 10 20\n"
                                    "0.4 move 30 40\n"
                                    "0.7 up 30 40\n"
                                    "1.3 key d\n"
                                    "1.5 quit\n");
    // The longest frame, 0.5 s, spans the events at 0.25 and 0.4 s. They still have to arrive at
    // their own game times and not at the frame's end.
    for (const double dt : {1.0 / 60.0, 1.0 / 7.0, 0.5}) {
        for (const double jitter : {0.0, 0.004}) {
            SCOPED_TRACE("dt " + std::to_string(dt) + " jitter " + std::to_string(jitter));
            ProbeApp app;
            RunOptions o = options();
            o.fixedDt = dt;
            o.jitter = jitter;
            o.inputScript = path;
            ASSERT_EQ(AppRunner::run(app, o), 0);
            // Five input lines make six notes, as a tap is both a "began" and an "ended"; `quit`
            // leaves none.
            ASSERT_EQ(app.noted.size(), 6u);
            const std::pair<const char*, double> expected[] = {{"began", 0.25}, {"ended", 0.25},
                                                               {"began", 0.4},  {"moved", 0.4},
                                                               {"ended", 0.7},  {"key d", 1.3}};
            for (std::size_t i = 0; i < 6; ++i) {
                EXPECT_EQ(app.noted[i].what, expected[i].first);
                EXPECT_NEAR(app.noted[i].time, expected[i].second, 1e-9) << app.noted[i].what;
            }
            EXPECT_NEAR(app.noted[0].at.x, 100.0f, 1e-4);
            EXPECT_NEAR(app.noted[0].at.y, 200.0f, 1e-4);
            EXPECT_NEAR(app.noted[3].at.x, 30.0f, 1e-4);
        }
    }
}

TEST_F(AppRunnerTest, BackgroundStopsGameTimeButNotTheScript) {
    ProbeApp app;
    RunOptions o = options();
    o.fixedDt = 0.1;
    // Script time runs on to 4 s while game time stands still from 1 to 3 s. The tap at 3.5 s
    // therefore comes at game time 1 + 0.5 = 1.5, and the run ends at 1 + 1 = 2. The second
    // `background` finds the app there already and must not call the hook again.
    o.inputScript = script("1 background\n1.5 background\n3 foreground\n3.5 tap 5 5\n4 quit\n");
    o.stats = dir.file("stats.json");
    ASSERT_EQ(AppRunner::run(app, o), 0);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    ASSERT_EQ(app.noted.size(), 2u);
    EXPECT_NEAR(app.noted[0].time, 1.5, 1e-9) << "1 s before, 0.5 s after the background";
    EXPECT_NE(read(o.stats).find("\"game_time_s\":2,"), std::string::npos) << read(o.stats);
}

TEST_F(AppRunnerTest, DirectorEndStopsTheLoop) {
    ProbeApp app;
    // With frames of 0.1 s, 0.45 s is reached in the fifth frame, so the run stops after 5 frames,
    // long before its limit of 100 s.
    app.endAfter = 0.45;
    RunOptions o = options();
    o.fixedDt = 0.1;
    o.seconds = 100.0;
    o.stats = dir.file("stats.json");
    ASSERT_EQ(AppRunner::run(app, o), 0);
    EXPECT_NE(read(o.stats).find("\"frames\":5,"), std::string::npos) << read(o.stats);
}

TEST_F(AppRunnerTest, WritesScreenshotsAndDumpsFromTheScriptAndAtExit) {
    ProbeApp app;
    RunOptions o = options();
    o.seconds = 0.5;
    o.screenshot = dir.file("last.png");
    o.inputScript = script("0.2 screenshot " + dir.file("early.png") + "\n0.3 dump " +
                           dir.file("scene.json") + "\n");
    ASSERT_EQ(AppRunner::run(app, o), 0);
    const std::string dump = read(dir.file("scene.json"));
    // Only the opening brace is checked: a dump was written and it starts as a JSON object.
    EXPECT_EQ(dump.substr(0, 1), "{") << dump;
    for (const char* name : {"early.png", "last.png"}) {
        SDL_Surface* png = IMG_Load(dir.file(name).c_str());
        ASSERT_NE(png, nullptr) << name;
        // A headless picture has the design size of the app, one pixel to a unit.
        EXPECT_EQ(png->w, 640);
        EXPECT_EQ(png->h, 1136);
        SDL_FreeSurface(png);
    }
}

// The engine knows of the app only what it hands in: its name and design size.
TEST_F(AppRunnerTest, TheAppsNameAndDesignSizeShapeItsDataFolderAndHeadlessFrame) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because the `setenv` below may invalidate the pointer that `getenv` gave.
    const std::string keptXdg = oldXdg != nullptr ? oldXdg : "";
    setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    ProbeApp app({"probe-app", {320.0f, 480.0f}});
    RunOptions o = options();
    // An empty folder makes the runner choose one itself: the app's name under XDG_DATA_HOME,
    // which points into the temporary folder here.
    o.dataDir.clear();
    o.seconds = 0.1;
    o.screenshot = dir.file("last.png");
    const int status = AppRunner::run(app, o);
    // The environment is put back before the first check, since a failing ASSERT leaves the test
    // at once and later tests would inherit the changed value.
    if (oldXdg != nullptr) {
        setenv("XDG_DATA_HOME", keptXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/probe-app")));
    EXPECT_EQ(app.getDataFolder(), dir.file("xdg/probe-app"));
    EXPECT_EQ(app.visibleAtLaunch, Size(320.0f, 480.0f));
    SDL_Surface* png = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 320);
    EXPECT_EQ(png->h, 480);
    SDL_FreeSurface(png);
}

TEST_F(AppRunnerTest, ABadScriptStopsBeforeLaunchWithStatusTwo) {
    ProbeApp app;
    RunOptions o = options();
    // The first line is valid and would tap at time 0. That nothing is noted shows that the whole
    // script is read before the app is launched.
    o.inputScript = script("0 tap 1 2\n1 fly\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AppRunner::run(app, o), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 2: unknown command 'fly'"), std::string::npos) << err;
    EXPECT_FALSE(app.hadViewAtLaunch);
    EXPECT_TRUE(app.noted.empty());

    // A script that cannot be read ends the same way, with its path in the message.
    o.inputScript = dir.file("missing.txt");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AppRunner::run(app, o), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing.txt"), std::string::npos);
}

TEST_F(AppRunnerTest, AnExitFileThatCannotBeWrittenEndsWithStatusOne) {
    ProbeApp app;
    RunOptions o = options();
    o.seconds = 0.1;
    // The folder does not exist, so the run itself goes through and only writing the picture at
    // the end fails. That gives status 1 and a single error line.
    o.screenshot = dir.file("no/such/folder/last.png");
    LogCapture errors(LogLevel::Error);
    EXPECT_EQ(AppRunner::run(app, o), 1);
    EXPECT_EQ(errors.lines().size(), 1u);
}

TEST_F(AppRunnerTest, AFailedLaunchEndsWithStatusOne) {
    ProbeApp app;
    app.launchResult = false;
    RunOptions o = options();
    o.seconds = 1.0;
    EXPECT_EQ(AppRunner::run(app, o), 1);
}

TEST_F(AppRunnerTest, TheSeedSetsTheGameClock) {
    ProbeApp app;
    RunOptions o = options();
    o.seconds = 0.5;
    o.seed = 1700000000;
    ASSERT_EQ(AppRunner::run(app, o), 0);
    EXPECT_GE(Clock::nowSeconds(), 1700000000);
    // The seeded clock has moved on by the game time played, about half a second; the upper bound
    // only rules out the system time.
    EXPECT_LT(Clock::nowSeconds(), 1700000100);
    // The seed outlives the run, so it is cleared here to keep it from the tests that follow.
    Clock::reset();
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Asking `rfind` for position 0 tests how the line starts. `stol` then skips the blanks
        // and stops before the unit, so "VmRSS:   5120 kB" gives 5120.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    // Where the file or the line is missing the result is -1, which the test's check for a
    // positive first reading catches.
    return -1;
}

// Notes resident memory early in the run and just before its end.
class MemoryProbeApp : public Application {
public:
    MemoryProbeApp() : Application({"memory-probe", {640.0f, 1136.0f}}) {}
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        // Delays in a sequence count from the end of the one before, hence the difference: with 1
        // and 999 s the second waits 998 s. Both times are read here, so they must be set before
        // the run.
        scene->runAction(Sequence::create(
            DelayTime::create(firstAt), CallFunc::create([this] { first = residentKilobytes(); }),
            DelayTime::create(lastAt - firstAt),
            CallFunc::create([this] { last = residentKilobytes(); })));
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    double firstAt = 0.0;
    double lastAt = 0.0;
    long first = -1;
    long last = -1;
};

// Hours of play without --stats keep nothing per frame (a million frames here).
TEST_F(AppRunnerTest, ALongRunWithoutStatsHoldsNoMemoryPerFrame) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back, so resident memory grows";
#endif
    MemoryProbeApp app;
    RunOptions o = options();
    // 1000 s in steps of 0.001 s is a million frames. The limit of 1024 kB comes to about one byte
    // a frame, so even a single stored number per frame would exceed it.
    o.fixedDt = 0.001;
    o.seconds = 1000.0;
    // The first reading waits for 1 s of game time, so that what is allocated at startup does not
    // count as growth.
    app.firstAt = 1.0;
    app.lastAt = 999.0;
    ASSERT_EQ(AppRunner::run(app, o), 0);
    ASSERT_GT(app.first, 0);
    EXPECT_LT(app.last - app.first, 1024) << "kB grown over a million frames";
}

// The window loop paces real time; SDL's offscreen driver stands in for a display.
TEST_F(AppRunnerTest, WindowModeUsesTheAppsWindowOrMakesOne) {
    for (const bool appMakesWindow : {true, false}) {
        SCOPED_TRACE(appMakesWindow ? "the app's window" : "the runner's window");
        ProbeApp app;
        app.makeWindow = appMakesWindow;
        RunOptions o = options();
        o.headless = false;
        o.seconds = 0.5;
        o.stats = dir.file("stats.json");
        // The point is the middle of the 640 by 1136 design size.
        o.inputScript = script("0.1 tap 320 568\n");
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(AppRunner::run(app, o), 0);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(app.hadViewAtLaunch) << "a window run makes its view after launch";
        ASSERT_EQ(app.noted.size(), 2u);
        // The view is checked for null in both modes, as the second one has no window of the app's
        // to compare with.
        ASSERT_NE(app.viewAtInput, nullptr);
        if (appMakesWindow) {
            EXPECT_EQ(app.viewAtInput, app.ownWindow);
        }
        // A headless run would finish sooner; a window run may not be shorter than the seconds
        // asked for.
        EXPECT_GE(wall, 0.5);
        // The first frame needs none of it: the saved data's store comes once it is shown.
        EXPECT_EQ(app.firstFrameHooks, 1);
        EXPECT_EQ(app.framesAtFirstFrameHook, 1u);
        // The launch sees one store and the hook another, so an app must not hold on to the store
        // it got at launch in a window run.
        EXPECT_NE(app.storeAtFirstFrameHook, app.storeAtLaunch);
        // Real time, so a stall on a loaded machine may hold the tap back a few frames.
        EXPECT_NEAR(app.noted[0].time, 0.1, 0.2) << "real time, to within a few frames";
        const std::string stats = read(o.stats);
        EXPECT_NE(stats.find("\"drawn_frames\":"), std::string::npos) << stats;
        // The search above is satisfied by any count; this one rules out a run that drew nothing.
        EXPECT_EQ(stats.find("\"drawn_frames\":0,"), std::string::npos) << stats;
    }
}

// A frame that would show what the window shows is not drawn again, and one that would not is;
// input and the game's time do not depend on it.
TEST_F(AppRunnerTest, AWindowDrawsAgainOnlyWhatChanged) {
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "a box moving" : "a box standing still");
        ProbeApp app;
        app.moving = moving;
        RunOptions o = options();
        o.headless = false;
        o.seconds = 1.5;
        o.stats = dir.file("stats.json");
        // Late in the run, when a still scene has long stopped being presented: the tap has to
        // arrive all the same.
        o.inputScript = script("1.2 tap 320 568\n");
        ASSERT_EQ(AppRunner::run(app, o), 0);
        ASSERT_EQ(app.noted.size(), 2u);
        EXPECT_NEAR(app.noted[0].time, 1.2, 0.2);
        const std::string stats = read(o.stats);
        const auto field = [&stats](const std::string& name) {
            const auto at = stats.find("\"" + name + "\":");
            // The 3 stands for the two quotes and the colon around the name, so `atoi` starts at
            // the number and stops at whatever follows it. A missing field gives -1, which fails
            // the check on `presented` below.
            return at == std::string::npos ? -1 : std::atoi(stats.c_str() + at + name.size() + 3);
        };
        const int presented = field("presented_frames");
        const int unchanged = field("unchanged_frames");
        ASSERT_GE(presented, 1) << stats;
        if (moving) {
            // A single skipped frame would be a visible stutter here, as the box has moved each
            // time.
            EXPECT_EQ(unchanged, 0) << stats;
        } else {
            // Learning the display's pace presents every frame; after it, nothing changes.
            EXPECT_GT(unchanged, presented) << stats;
        }
    }
}

} // namespace
} // namespace engine
