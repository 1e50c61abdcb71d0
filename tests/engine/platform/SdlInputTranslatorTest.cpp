/*
 * Checks how raw SDL events become the engine's input events. Each test hands built SDL_Event
 * values straight to a translator, without a window or an event queue, and looks at the list that
 * comes back. The translator remembers the pressed button, the fingers that are down and whether
 * the app is in the foreground, so the order of events within a test matters. Googletest makes a
 * new fixture for each test, so none of that state carries over.
 */
#include "engine/platform/SdlInputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// A 500 x 800 window on a display of twice the density (1000 x 1600 output pixels): the design
// area is 1600 / 1136 pixels per point, centered with side bands.
class SdlInputTranslatorTest : public ::testing::Test {
protected:
    // The first size is in window points and the viewport's is in output pixels, so a mouse
    // position is doubled before it is mapped. The design area is about 901.4 pixels wide, which
    // leaves a band of about 49.3 pixels on each side.
    void SetUp() override {
        translator.setMapping({500.0f, 800.0f},
                              ShowAllViewport({640.0f, 1136.0f}, {1000.0f, 1600.0f}));
    }

    // The list is new for each call, so it holds only what this one event produced; an empty list
    // means the event was dropped.
    std::vector<InputEvent> feed(const SDL_Event& e) {
        std::vector<InputEvent> out;
        translator.translate(e, out);
        return out;
    }

    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        // The braces zero the whole event. The field which therefore stays 0 and the event is not
        // taken for one that SDL made from a touch.
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        // Only the scancode is set. The layout-dependent key symbol stays 0, so a translator that
        // read it would fail the key test.
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not in window points as
    // for the mouse.
    static SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // The scale 1600 / 1136 has no exact float value, so results are compared within a hundredth
    // of a point.
    static void expectNear(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 0.01f);
        EXPECT_NEAR(actual.y, expected.y, 0.01f);
    }

    SdlInputTranslator translator;
};

TEST_F(SdlInputTranslatorTest, WindowPointsBecomeDesignPointsWithYUp) {
    const float scale = 1600.0f / 1136.0f;             // output pixels per design point
    const float band = (1000.0f - 640.0f * scale) / 2; // output pixels left of the design area
    // The division by 2 turns output pixels into window points: the left edge of the design area
    // lies at about x 24.65 in the window. The window's top is the design area's highest y.
    expectNear(translator.windowToDesign({band / 2.0f, 0.0f}), {0.0f, 1136.0f});
    expectNear(translator.windowToDesign({250.0f, 400.0f}), {320.0f, 568.0f});
    expectNear(translator.windowToDesign({(band + 640.0f * scale) / 2.0f, 800.0f}), {640.0f, 0.0f});
    // The bands map outside the design area, where no button is.
    EXPECT_LT(translator.windowToDesign({0.0f, 400.0f}).x, 0.0f);
}

TEST_F(SdlInputTranslatorTest, MouseIsTouchZeroWhileTheLeftButtonIsDown) {
    EXPECT_TRUE(feed(mouseMotion(100, 100)).empty()) << "hovering is no touch";
    auto began = feed(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 400));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].type, InputEventType::TouchBegan);
    EXPECT_EQ(began[0].touchId, 0);
    expectNear(began[0].location, {320.0f, 568.0f});
    // A right press while the left button is held neither starts a second touch nor ends the
    // first, as the move after it shows.
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 400, SDL_BUTTON_RIGHT)).empty());
    auto moved = feed(mouseMotion(250, 200));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].type, InputEventType::TouchMoved);
    // Window y 200 is output pixel 400, which is 284 design points below the top, so y is 1136 -
    // 284 = 852.
    expectNear(moved[0].location, {320.0f, 852.0f});
    auto ended = feed(mouseButton(SDL_MOUSEBUTTONUP, 250, 200));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].type, InputEventType::TouchEnded);
    EXPECT_TRUE(feed(mouseMotion(250, 300)).empty());
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONUP, 250, 200)).empty()) << "no second end";

    SDL_Event fromTouch = mouseButton(SDL_MOUSEBUTTONDOWN, 250, 400);
    // SDL also makes mouse events out of touches and marks them with this id. Taking them as well
    // would report one press twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(feed(fromTouch).empty()) << "the finger events already carry it";
}

TEST_F(SdlInputTranslatorTest, FingersAreTouchesFromOneUpward) {
    // SDL's finger ids may be any number, so they are mapped to small touch ids. These start at 1
    // because 0 belongs to the mouse.
    auto a = feed(fingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    auto b = feed(fingerEvent(SDL_FINGERDOWN, 78, 0.5f, 0.25f));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].touchId, 1);
    EXPECT_EQ(b[0].touchId, 2);
    expectNear(a[0].location, {320.0f, 568.0f});
    expectNear(b[0].location, {320.0f, 852.0f});
    auto moved = feed(fingerEvent(SDL_FINGERMOTION, 78, 0.5f, 0.5f));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].type, InputEventType::TouchMoved);
    EXPECT_EQ(moved[0].touchId, 2);
    auto up = feed(fingerEvent(SDL_FINGERUP, 77, 0.5f, 0.5f));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, InputEventType::TouchEnded);
    EXPECT_EQ(up[0].touchId, 1);
    // Finger 77 has lifted and 78 still holds id 2, so the new finger gets the freed 1, not 3.
    EXPECT_EQ(feed(fingerEvent(SDL_FINGERDOWN, 90, 0.1f, 0.1f))[0].touchId, 1) << "ids are reused";
    EXPECT_TRUE(feed(fingerEvent(SDL_FINGERUP, 12345, 0.5f, 0.5f)).empty()) << "unknown finger";
}

TEST_F(SdlInputTranslatorTest, KeysMapByPositionAndRepeatsAreDropped) {
    // A scancode names a key by its place on the keyboard, so the bindings stay put under other
    // layouts. The number pad's digits and Enter give the same codes as the main keys.
    const std::pair<SDL_Scancode, KeyCode> table[] = {
        {SDL_SCANCODE_D, KeyCode::D},
        {SDL_SCANCODE_F, KeyCode::F},
        {SDL_SCANCODE_J, KeyCode::J},
        {SDL_SCANCODE_K, KeyCode::K},
        {SDL_SCANCODE_1, KeyCode::Num1},
        {SDL_SCANCODE_KP_1, KeyCode::Num1},
        {SDL_SCANCODE_2, KeyCode::Num2},
        {SDL_SCANCODE_KP_2, KeyCode::Num2},
        {SDL_SCANCODE_3, KeyCode::Num3},
        {SDL_SCANCODE_KP_3, KeyCode::Num3},
        {SDL_SCANCODE_4, KeyCode::Num4},
        {SDL_SCANCODE_KP_4, KeyCode::Num4},
        {SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDL_SCANCODE_RETURN, KeyCode::Enter},
        {SDL_SCANCODE_KP_ENTER, KeyCode::Enter},
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_F11, KeyCode::F11},
        {SDL_SCANCODE_LEFT, KeyCode::Left},
        {SDL_SCANCODE_RIGHT, KeyCode::Right},
        {SDL_SCANCODE_UP, KeyCode::Up},
        {SDL_SCANCODE_DOWN, KeyCode::Down},
    };
    for (const auto& [code, expected] : table) {
        auto down = feed(key(SDL_KEYDOWN, code));
        auto up = feed(key(SDL_KEYUP, code));
        ASSERT_EQ(down.size(), 1u) << SDL_GetScancodeName(code);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(down[0].type, InputEventType::KeyDown);
        EXPECT_EQ(down[0].key, expected) << SDL_GetScancodeName(code);
        EXPECT_EQ(up[0].type, InputEventType::KeyUp);
        EXPECT_EQ(up[0].key, expected);
    }
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDL_SCANCODE_D, 1)).empty()) << "auto-repeat";
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDL_SCANCODE_Q)).empty()) << "keys the game has no use for";
}

TEST_F(SdlInputTranslatorTest, WheelScrollsInDesignPoints) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    // The whole count is 1 and the precise one 0.5, so the half step expected below shows that the
    // precise value is used. Its sign is turned as well.
    e.wheel.preciseY = 0.5f; // a trackpad's half notch
    e.wheel.mouseX = 250;
    e.wheel.mouseY = 400;
    auto out = feed(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::Wheel);
    expectNear(out[0].location, {320.0f, 568.0f});
    expectNear(out[0].delta, {0.0f, -0.5f * SdlInputTranslator::kWheelStep});
    // With a flipped direction SDL reports the opposite sign, so the same value must now scroll
    // the other way.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    expectNear(feed(e)[0].delta, {0.0f, 0.5f * SdlInputTranslator::kWheelStep});
}

TEST_F(SdlInputTranslatorTest, LifecycleEventsComeOncePerChange) {
    // Reduces the output to its types, so one comparison checks both how many events came and
    // which; T{} stands for none.
    const auto types = [this](const SDL_Event& e) {
        std::vector<InputEventType> t;
        for (const auto& ev : feed(e)) {
            t.push_back(ev.type);
        }
        return t;
    };
    using T = std::vector<InputEventType>;
    EXPECT_EQ(types(window(SDL_WINDOWEVENT_RESTORED)), T{}) << "already in the foreground";
    EXPECT_EQ(types(window(SDL_WINDOWEVENT_MINIMIZED)), T{InputEventType::Background});
    SDL_Event appBackground{};
    appBackground.type = SDL_APP_WILLENTERBACKGROUND;
    // Window and app events share one state: the minimised window already moved it to the
    // background, so this adds nothing. It is a flag and not a count, since a single restore
    // afterwards brings the foreground back.
    EXPECT_EQ(types(appBackground), T{}) << "already in the background";
    EXPECT_EQ(types(window(SDL_WINDOWEVENT_RESTORED)), T{InputEventType::Foreground});
    EXPECT_EQ(types(appBackground), T{InputEventType::Background});
    SDL_Event appForeground{};
    appForeground.type = SDL_APP_DIDENTERFOREGROUND;
    EXPECT_EQ(types(appForeground), T{InputEventType::Foreground});
    EXPECT_EQ(types(window(SDL_WINDOWEVENT_CLOSE)), T{InputEventType::Quit});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Unlike the background and foreground changes, a quit is reported again even when one has
    // just been sent.
    EXPECT_EQ(types(quit), T{InputEventType::Quit});
}

} // namespace
} // namespace engine
