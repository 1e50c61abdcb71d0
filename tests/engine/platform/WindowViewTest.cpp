/*
 * Exercises WindowView on SDL windows: title and size, shrinking to the desktop, the F11 toggle
 * and the link to an Application. The make function works without an Application, whereas create
 * returns null and logs one error until an Application object exists.
 */
#include "engine/platform/WindowView.h"

#include "engine/platform/Application.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Tests run with SDL's offscreen video driver: a real SDL window, never on a display.
TEST(WindowView, OpensTitledAndSized) {
    auto view = WindowView::make("velastrim", {360.0f, 640.0f});
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(view->getWindow()), "velastrim");
    EXPECT_EQ(view->getFrameSize(), Size(360.0f, 640.0f));
    EXPECT_FALSE(view->isFullscreen());
    view->setDesignResolutionSize(640.0f, 1136.0f, ResolutionPolicy::ShowAll);
    EXPECT_EQ(view->getVisibleSize(), Size(640.0f, 1136.0f));
}

TEST(WindowView, ShrinksToFitTheDesktopKeepingItsShape) {
    SDL_Rect usable{};
    auto view = WindowView::make("velastrim", {4000.0f, 8000.0f});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const Size frame = view->getFrameSize();
    EXPECT_LE(frame.width, static_cast<float>(usable.w));
    EXPECT_LE(frame.height, static_cast<float>(usable.h));
    // The requested 4000 x 8000 has a ratio of 0.5; cutting each side to the desktop on its own
    // would change it. The tolerance leaves room for whole-pixel sizes.
    EXPECT_NEAR(frame.width / frame.height, 0.5f, 0.01f);
}

TEST(WindowView, F11TogglesFullScreen) {
    auto view = WindowView::make("velastrim", {450.0f, 800.0f});
    ASSERT_NE(view, nullptr);
    std::vector<InputEvent> events;
    // Drains whatever opening the window queued, so that after the clear below the list holds only
    // what follows the pushed key.
    view->pollEvents(events);
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    f11.key.windowID = SDL_GetWindowID(view->getWindow());
    SDL_PushEvent(&f11);
    events.clear();
    view->pollEvents(events);
    EXPECT_TRUE(view->isFullscreen());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().key, KeyCode::F11) << "the key still reaches the game";
    // SDL_PushEvent copies the event into the queue, so the same struct can be sent twice.
    SDL_PushEvent(&f11);
    view->pollEvents(events);
    EXPECT_FALSE(view->isFullscreen());
}

class NoLaunchApp : public Application {
public:
    NoLaunchApp() : Application({"no-launch", {640.0f, 1136.0f}}) {}
    bool applicationDidFinishLaunching() override { return true; }
};

TEST(WindowView, CreateHandsTheViewToTheRunningApplication) {
    {
        LogCapture errors(LogLevel::Error);
        EXPECT_EQ(WindowView::create("velastrim"), nullptr) << "no Application runs";
        EXPECT_EQ(errors.lines().size(), 1u);
    }
    // Constructing the object is enough for create to find it; no main loop is started. The window
    // takes its size from the run options, not from the 640 x 1136 passed to the base class.
    NoLaunchApp app;
    RunOptions options;
    options.windowSize = Size(300.0f, 500.0f);
    app.setRunOptions(options);
    WindowView* view = WindowView::create("velastrim");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(300.0f, 500.0f));
}

} // namespace
} // namespace engine
