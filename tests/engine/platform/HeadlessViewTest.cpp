/*
 * Exercises a view made at a fixed frame size: its mapping to design points, the late start of its
 * renderer, input delivery and saving a frame. Each test makes its own view and stops at once if
 * none comes back, since the later calls go through that pointer.
 */
#include "engine/platform/HeadlessView.h"

#include "engine/render/SdlRenderer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HeadlessView, FrameIsTheGivenSizeAndShowsTheWholeDesignArea) {
    auto view = HeadlessView::make(Size(640.0f, 1136.0f));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(640.0f, 1136.0f));
    view->setDesignResolutionSize(640.0f, 1136.0f, ResolutionPolicy::ShowAll);
    EXPECT_EQ(view->getVisibleOrigin(), Vec2(0.0f, 0.0f));
    EXPECT_EQ(view->getVisibleSize(), Size(640.0f, 1136.0f));
    view.reset();

    auto wide = HeadlessView::make(Size(1000.0f, 500.0f));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getFrameSize(), Size(1000.0f, 500.0f));
    EXPECT_EQ(wide->getVisibleSize(), Size(1000.0f, 500.0f)) << "a point a pixel until set";
    wide->setDesignResolutionSize(640.0f, 1136.0f, ResolutionPolicy::ShowAll);
    // The scale is the smaller of 1000 / 640 and 500 / 1136, about 0.44, so the height decides.
    // The bands left at the sides are not part of the visible size.
    EXPECT_EQ(wide->getVisibleSize(), Size(640.0f, 1136.0f)) << "show-all shows it all";
}

TEST(HeadlessView, StartsNoRendererUntilTheFirstFrameThenPrefersOpenGL) {
    auto view = HeadlessView::make(Size(640.0f, 1136.0f));
    ASSERT_NE(view, nullptr);
    // Asking for a texture comes before the first frame here, and even that must not start a
    // renderer.
    const auto picture = view->getRenderer().loadTexture("no-such-picture.png");
    EXPECT_EQ(view->getSdlRenderer().getBackendName(), "none");
    EXPECT_EQ(SDL_GetRenderer(view->getWindow()), nullptr);
    view->beginFrame({0, 0, 0, 255});
    view->endFrame();
    const std::string backend = view->getSdlRenderer().getBackendName();
    // Which backend starts depends on the machine, so a software fallback passes too.
    EXPECT_TRUE(backend == "opengl" || backend == "opengles2" || backend == "software") << backend;
    EXPECT_EQ(view->getFrameSize(), Size(640.0f, 1136.0f));
}

TEST(HeadlessView, DeliversInputInDesignPoints) {
    auto view = HeadlessView::make(Size(320.0f, 568.0f)); // half the design size
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(640.0f, 1136.0f, ResolutionPolicy::ShowAll);
    std::vector<InputEvent> drained;
    // Empties the queue of events that were there before, so the count of two below covers only
    // the pushed ones.
    view->pollEvents(drained);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 160;
    down.button.y = 142;
    down.button.windowID = SDL_GetWindowID(view->getWindow());
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&up);
    std::vector<InputEvent> events;
    view->pollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::TouchBegan);
    EXPECT_NEAR(events[0].location.x, 320.0f, 0.01f);
    // The scale is 0.5, so window y 142 is 284 design points below the top; y counts upward, which
    // gives 1136 - 284 = 852.
    EXPECT_NEAR(events[0].location.y, 852.0f, 0.01f);
    EXPECT_EQ(events[1].type, InputEventType::TouchEnded);
}

TEST(HeadlessView, SavesTheFrameItDrew) {
    TempDir dir;
    auto view = HeadlessView::make(Size(640.0f, 1136.0f));
    ASSERT_NE(view, nullptr);
    view->beginFrame({200, 10, 10, 255});
    view->getRenderer().fillRect({0.0f, 0.0f, 100.0f, 100.0f}, {10, 200, 10, 255});
    view->endFrame();
    ASSERT_TRUE(view->saveFrame(dir.file("frame.png")));
    EXPECT_GT(std::filesystem::file_size(dir.file("frame.png")), 100u);
}

} // namespace
} // namespace engine
