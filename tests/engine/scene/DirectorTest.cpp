/*
 * Drives the director frame by frame and checks when scenes change, what is drawn and what time
 * callbacks see. Scenes write their hooks into a journal with the time of each, so a single
 * comparison covers both order and timing. The fixture puts scene A on stage and empties the
 * journal before each test; the tests then ask for a change, step frames of chosen lengths and
 * read the journal, the fake renderer's calls or the director's state. The director is one shared
 * instance, so settings a test changes on it have to be put back.
 */
#include "SceneFixture.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Inside a callback this is the callback's own due time, not the end of the frame; the journal
// entries depend on that.
double now() {
    return Director::getInstance()->getActionManager().now();
}

// A scene that writes its hooks, with the time, into a shared journal.
class JournalScene : public Scene {
public:
    static JournalScene* create(std::string name, std::vector<std::string>* log) {
        auto* scene = new JournalScene(std::move(name), log);
        return finishCreate(scene, scene->init());
    }
    void onEnter() override {
        // In each hook the base runs first, so the note is written after the base's work for that
        // step is done.
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("leaving");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    void cleanup() override {
        Scene::cleanup();
        note("cleanup");
    }

private:
    JournalScene(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    void note(const char* hook) {
        std::ostringstream line;
        // Default stream formatting keeps six significant digits, which hides tiny rounding errors
        // in the time: a sum just off 0.3 still prints as "0.3" and the exact string comparisons
        // hold.
        line << name_ << "." << hook << "@" << now();
        log_->push_back(line.str());
    }
    std::string name_;
    // Borrowed, not owned. The journal must outlive the scene, since leaving the stage still
    // writes to it.
    std::vector<std::string>* log_;
};

class DirectorTest : public testing::SceneFixture {
protected:
    void SetUp() override {
        director()->reset();
        director()->setView(&view);
        first = JournalScene::create("A", &log);
        first->addChild(Sprite::create("a.png"));
        director()->runWithScene(first.get());
        // Lets A enter without moving time, so delays in the tests count from 0. Its entry hooks
        // are then wiped from the journal.
        frame();
        log.clear();
    }
    void TearDown() override {
        first.reset();
        SceneFixture::TearDown();
    }
    std::vector<std::string> log;
    RefPtr<JournalScene> first;
};

TEST_F(DirectorTest, FadeTransitionRunsItsHalvesAndHooksAtExactTimes) {
    JournalScene* second = JournalScene::create("B", &log);
    second->addChild(Sprite::create("b.png"));
    first->scheduleOnce(
        [second] { Director::getInstance()->replaceScene(TransitionFade::create(1.0, second)); },
        0.3);
    // The change falls at 0.3, inside this frame of 0.5, so the fade has already run for 0.2 when
    // the frame is drawn.
    frame(0.5, true);
    EXPECT_EQ(log, (std::vector<std::string>{"A.leaving@0.3", "B.enter@0.3"}));
    auto* transition = dynamic_cast<TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(transition, nullptr);
    // 0.2 s into the first half: the old scene under a black cover of 0.4.
    ASSERT_EQ(view.renderer.calls.size(), 2u);
    EXPECT_EQ(view.renderer.calls[0].what, "a.png");
    EXPECT_EQ(view.renderer.calls[1].what, "fill");
    // Each half of the fade lasts 0.5 s, so the cover is at 0.2 / 0.5 = 0.4, and 0.4 * 255 = 102.
    EXPECT_EQ(view.renderer.calls[1].color, Color4B(0, 0, 0, 102));

    frame(0.4, true); // 0.6 s in: the new scene under a fading cover
    ASSERT_EQ(view.renderer.calls.size(), 2u);
    EXPECT_EQ(view.renderer.calls[0].what, "b.png");
    // The second half began at 0.5 s, so 0.1 of its 0.5 s is gone and the cover is down to 0.8:
    // 0.8 * 255 = 204.
    EXPECT_EQ(view.renderer.calls[1].color, Color4B(0, 0, 0, 204));

    // Brings the time to 1.5, past the fade's end at 0.3 + 1.0 = 1.3. The hooks carry 1.3, not
    // 1.5, and the old scene exits only now, long after the new one entered.
    frame(0.6, true);
    EXPECT_EQ(log, (std::vector<std::string>{"A.leaving@0.3", "B.enter@0.3", "A.exit@1.3",
                                             "A.cleanup@1.3", "B.entered@1.3"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(view.renderer.drawnNames(), (std::vector<std::string>{"b.png"}));
}

TEST_F(DirectorTest, InputWaitsOutTheTransition) {
    JournalScene* second = JournalScene::create("B", &log);
    Menu* menu = Menu::create();
    int presses = 0;
    MenuItemImage* item =
        MenuItemImage::create("btn.png", "btn.png", [&presses](MenuItem*) { ++presses; });
    item->setPosition(100, 100);
    menu->addChild(item);
    second->addChild(menu);
    director()->replaceScene(TransitionFade::create(0.5, second));
    frame(0.1);
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(presses, 0);
    // The fade has now had 0.6 s of its 0.5 s, so the same tap that was ignored before reaches the
    // button.
    frame(0.5);
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(DirectorTest, ReplacementWaitsForTheFrameEndButStartsAtItsExactTime) {
    JournalScene* second = JournalScene::create("B", &log);
    Node* mover = Node::create();
    second->addChild(mover);
    mover->runAction(MoveBy::create(1.0, {100.0f, 0.0f}));
    Scene* runningInCallback = nullptr;
    first->scheduleOnce(
        [&] {
            Director::getInstance()->replaceScene(second);
            // Read straight after the request to show that the callback still sees the old scene
            // as the running one.
            runningInCallback = Director::getInstance()->getRunningScene();
        },
        0.25);
    frame(0.5);
    EXPECT_EQ(runningInCallback, first.get());
    EXPECT_EQ(director()->getRunningScene(), second);
    // Without a transition the old scene is left and cleaned up before the new one enters, the
    // reverse of the fade, where both are on stage for a while.
    EXPECT_EQ(log, (std::vector<std::string>{"A.leaving@0.25", "A.exit@0.25", "A.cleanup@0.25",
                                             "B.enter@0.25", "B.entered@0.25"}));
    // The new scene gets the rest of the frame: 0.5 - 0.25 = 0.25 s of a move of 100 per second
    // gives 25.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 25.0f);
}

TEST_F(DirectorTest, ANewChangeCutsARunningTransitionShort) {
    JournalScene* second = JournalScene::create("B", &log);
    // Held by a RefPtr because a frame passes before the director is given this scene, and a frame
    // drains the release pool that would otherwise be its only owner.
    const RefPtr<JournalScene> third(JournalScene::create("C", &log));
    director()->replaceScene(TransitionFade::create(1.0, second));
    frame(0.2);
    director()->replaceScene(third.get());
    frame(0.1);
    EXPECT_EQ(director()->getRunningScene(), third.get());
    // The unfinished fade is completed first, so A exits and B is told it has entered before B is
    // left in turn. All of it is stamped 0.2, when the change was asked for, not 0.3, when the
    // frame ended.
    EXPECT_EQ(log,
              (std::vector<std::string>{"A.leaving@0", "B.enter@0", "A.exit@0.2", "A.cleanup@0.2",
                                        "B.entered@0.2", "B.leaving@0.2", "B.exit@0.2",
                                        "B.cleanup@0.2", "C.enter@0.2", "C.entered@0.2"}));
}

// A seeded clock read inside a callback tells that callback's exact time, not the frame's end, so
// dates and seeds the game takes from it do not depend on the frame rate.
TEST_F(DirectorTest, TheClockReadsTheExactTimeOfEachCallback) {
    // Two ordinary frame rates and one very long step. With 0.7 the callback due at 0.999 falls
    // well inside the second frame, which ends at 1.4, so reading the frame's end would fail
    // clearly.
    for (double step : {1.0 / 30, 1.0 / 144, 0.7}) {
        director()->reset();
        Clock::reset();
        Clock::setSeed(1000);
        RefPtr<Scene> stage = Scene::create();
        director()->runWithScene(stage.get());
        std::vector<double> readings;
        stage->scheduleOnce([&readings] { readings.push_back(Clock::now()); }, 0.999);
        stage->scheduleOnce([&readings] { readings.push_back(Clock::now()); }, 2.25);
        // The limit stops a callback that never fires from hanging the test. Even the shortest
        // step gets there: 400 / 144 is about 2.78 s, beyond the 2.25 needed.
        for (int i = 0; i < 400 && readings.size() < 2; ++i) {
            frame(step);
        }
        ASSERT_EQ(readings.size(), 2u) << "step " << step;
        EXPECT_NEAR(readings[0], 1000.999, 1e-9) << "step " << step;
        EXPECT_NEAR(readings[1], 1002.25, 1e-9) << "step " << step;
        EXPECT_NEAR(Clock::now(), 1000.0 + director()->getGameTime(), 1e-9);
    }
    // Takes the seed off again so that it does not carry over into later tests.
    Clock::reset();
}

// A change asked for inside a callback happens at that exact time: within the same long frame
// the scene that was left runs nothing after it, and the new one starts there.
TEST_F(DirectorTest, ASceneLeftInACallbackRunsNothingAfterIt) {
    std::vector<double> ticks;
    // Schedules itself again from inside its own call, 0.1 after the time it ran. It captures
    // itself by reference, so the variable has to stay alive while the scene can still call it.
    std::function<void()> tick = [&] {
        ticks.push_back(now());
        first->scheduleOnce(tick, 0.1);
    };
    first->scheduleOnce(tick, 0.1);
    RefPtr<JournalScene> second = JournalScene::create("B", &log);
    first->scheduleOnce([&] { director()->replaceScene(second.get()); }, 0.25);
    frame(1.0);
    // Ticks come at 0.1 and 0.2. The next is due at 0.3, within the same frame but after the
    // change at 0.25, so it must not run.
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(ticks[1], 0.2, 1e-9);
    EXPECT_EQ(director()->getRunningScene(), second.get());
    EXPECT_EQ(log, (std::vector<std::string>{"A.leaving@0.25", "A.exit@0.25", "A.cleanup@0.25",
                                             "B.enter@0.25", "B.entered@0.25"}));
}

TEST_F(DirectorTest, StoppedAnimationAdvancesNothing) {
    int calls = 0;
    first->scheduleOnce([&calls] { ++calls; }, 0.1);
    // Adds 10 where the timer adds 1, so the total tells which of the two ran: 0 while stopped, 11
    // once both have run.
    MainThreadQueue::getInstance().post([&calls] { calls += 10; });
    director()->stopAnimation();
    frame(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_DOUBLE_EQ(director()->getGameTime(), 0.0);
    director()->startAnimation();
    frame(0.2);
    EXPECT_EQ(calls, 11);
    director()->end();
    frame(0.2);
    EXPECT_TRUE(director()->isEnded());
    // The frame after end() adds nothing, so the time stays at the 0.2 of the one frame that ran.
    EXPECT_NEAR(director()->getGameTime(), 0.2, 1e-12);
}

TEST_F(DirectorTest, VisibleAreaComesFromTheViewOrTheDesignSize) {
    view.visibleOrigin = Vec2(0, 20);
    view.visibleSize = Size(640, 1096);
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 20));
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 1096));
    director()->setView(nullptr);
    EXPECT_EQ(director()->getVisibleSize(), Size()) << "no design size handed in";
    director()->setDefaultDesignSize(Size(480, 800));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(director()->getVisibleSize(), Size(480, 800));
    EXPECT_EQ(director()->getWinSize(), Size(480, 800));
    // Puts the shared director back as it was, with no default size and the fake view attached,
    // before the fixture is torn down.
    director()->setDefaultDesignSize(Size());
    director()->setView(&view);
}

TEST_F(DirectorTest, FramesDrainTheReleasePoolAndDrawBetweenBeginAndEnd) {
    const std::uint64_t frames = director()->getTotalFrames();
    // Attached to nothing, so it stays in the release pool until a frame drains it.
    Node::create();
    EXPECT_GT(ReleasePool::getInstance().size(), 0u);
    frame(0.016, true);
    EXPECT_EQ(ReleasePool::getInstance().size(), 0u);
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);
    EXPECT_EQ(view.frames, 1);
    EXPECT_FALSE(view.inFrame);
    director()->drawFrame(); // a screenshot frame: time stands still
    EXPECT_EQ(view.frames, 2);
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);
}

TEST_F(DirectorTest, AScreenshotIsReadFromItsOwnFrameBeforeItIsPresented) {
    EXPECT_TRUE(director()->drawFrameTo("shot.png"));
    ASSERT_EQ(view.saved.size(), 1u);
    EXPECT_EQ(view.saved[0].path, "shot.png");
    EXPECT_TRUE(view.saved[0].inFrame) << "read after the frame was presented";
    EXPECT_GT(view.saved[0].drawCalls, 0u) << "read before the scene was drawn";
    // Exactly one frame was presented for the screenshot; the fixture's own frame in SetUp did not
    // draw.
    EXPECT_EQ(view.frames, 1);
}

TEST_F(DirectorTest, SceneDumpNamesEveryField) {
    Sprite* player = Sprite::create("player.png");
    player->setName("player");
    player->setTag(3);
    player->setPosition(320, 718);
    player->setColor(Color3B(208, 200, 177));
    player->runAction(MoveBy::create(5.0, {1.0f, 0.0f}));
    first->addChild(player, 5);
    Label* title = Label::createWithTTF("ZUNDRA", "eurof35.ttf", 108);
    title->setAnchorPoint(Vec2(0.5f, 1.0f));
    title->setPosition(320, 1086);
    first->addChild(title, 99);
    const std::string json = director()->sceneDumpJson();
    // The box follows from the default 64 x 64 picture centred on the position: 320 - 32 = 288 and
    // 718 - 32 = 686.
    for (const char* field :
         {"\"kind\":\"Scene\"", "\"name\":\"player\"", "\"tag\":3", "\"z\":5",
          "\"position\":[320,718]", "\"bbox\":[288,686,64,64]", "\"scale\":[1,1]", "\"rotation\":0",
          "\"opacity\":255", "\"color\":[208,200,177]", "\"visible\":true",
          "\"file\":\"player.png\"", "\"text\":\"ZUNDRA\"", "\"actions\":1", "\"children\":["}) {
        EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
    }
    // Children in draw order: the picture of a.png (z 0), the player (5), the title (99).
    EXPECT_LT(json.find("a.png"), json.find("player.png"));
    EXPECT_LT(json.find("player.png"), json.find("ZUNDRA"));
    const std::string path = ::testing::TempDir() + "/dump.json";
    ASSERT_TRUE(director()->writeSceneDump(path));
    std::ifstream in(path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file ends with a newline that the returned string does not have.
    EXPECT_EQ(written, json + "\n");
    EXPECT_FALSE(director()->writeSceneDump("/nonexistent-folder/dump.json"));
}

} // namespace
} // namespace engine
