// Fuzz target: a storm of input against the running game. A headless Director runs the real
// scenes (Interim, Game, the gallery, the settings) over a memory store and a silent audio
// backend; the fuzz bytes are a program of touches (up to three fingers, anywhere, or on a
// button of the running scene), keys, wheel turns, moves to the background and back, service
// events through the four handlers (on this thread or from another one), readiness changes of
// the video networks, scene changes and frames of any length. Each input starts from fresh saved
// data and a fresh scene. The game must never crash, and ASan and UBSan must stay silent.
// The kit is a RecordingKit, so runs are reproducible; outside pages go to an opener that does
// not exist, so no process is started.
#include "FuzzCheck.h"
#include "app/GameIdentity.h"
#include "app/Interim.h"
#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Game.h"
#include "screens/Settings.h"
#include "screens/Unlockables.h"
#include "services/AdColonyEventHandler.h"
#include "services/ChartboostEventHandler.h"
#include "services/PlayGamesEventHandler.h"
#include "services/ServicesBridge.h"
#include "services/VungleEventHandler.h"
#include "services/kit/RecordingKit.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;
using engine::Vec2;

constexpr int kMaxSteps = 600;
constexpr std::array<double, 6> kFrameSteps = {1.0 / 60, 1.0 / 144, 1.0 / 30, 0.25, 1.0, 0.0};
constexpr std::array<KeyCode, 17> kKeys = {
    KeyCode::Unknown, KeyCode::D,      KeyCode::F,    KeyCode::J,    KeyCode::K,
    KeyCode::Num1,    KeyCode::Num2,   KeyCode::Num3, KeyCode::Num4, KeyCode::Space,
    KeyCode::Enter,   KeyCode::Escape, KeyCode::F11,  KeyCode::Left, KeyCode::Right,
    KeyCode::Up,      KeyCode::Down};

// What lives for the whole fuzzing process: the view and the silent audio backend.
struct Stage {
    std::unique_ptr<engine::HeadlessView> view;
    engine::null::AudioEngine* audio = nullptr;
};

Stage& stage() {
    static Stage instance;
    return instance;
}

engine::Director& director() {
    return *engine::Director::getInstance();
}

void collectButtons(engine::Node* node, std::vector<engine::MenuItem*>& buttons) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        buttons.push_back(item);
    }
    for (const auto& child : node->getChildren()) {
        collectButtons(child.get(), buttons);
    }
}

class Storm {
public:
    explicit Storm(FuzzedDataProvider& in) : in_(in) {}

    void run() {
        begin();
        for (int step = 0; step < kMaxSteps && in_.remaining_bytes() > 0; ++step) {
            act(in_.ConsumeIntegralInRange<int>(0, 13));
        }
        // Let whatever the storm started play out a little, then leave everything clean.
        director().startAnimation();
        for (int i = 0; i < 30; ++i) {
            frame(1.0 / 60);
        }
        end();
    }

private:
    void begin() {
        engine::KeyValueStore::install(nullptr);
        DataManager* data = DataManager::getInstance();
        data->loadData();
        data->starBalance = in_.ConsumeIntegralInRange<std::int32_t>(0, 6000);
        data->bestScore = in_.ConsumeIntegralInRange<std::int32_t>(0, 200);
        data->gamesPlayed = in_.ConsumeIntegralInRange<std::int32_t>(0, 12);
        auto recording = std::make_unique<kit::RecordingKit>();
        kit_ = recording.get();
        ServicesBridge::installKit(std::move(recording));
        setReadiness();
        switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            director().runWithScene(engine::TransitionFade::create(0.5, Interim::createScene()));
            break;
        case 1:
            director().runWithScene(Unlockables::createScene());
            break;
        case 2:
            director().runWithScene(Settings::createScene());
            break;
        default:
            director().runWithScene(Game::createScene());
            break;
        }
        frame(1.0 / 60);
    }

    void end() {
        director().reset();
        engine::MainThreadQueue::getInstance().clear();
        ServicesBridge::installKit(nullptr);
        stage().audio->clearPlayedEffects();
        engine::ReleasePool::getInstance().drain();
    }

    void act(int what) {
        switch (what) {
        case 0:
        case 1:
            touch(pointAnywhere());
            break;
        case 2:
        case 3:
            pressButton();
            break;
        case 4:
            key();
            break;
        case 5:
            wheel();
            break;
        case 6:
            backgroundOrForeground();
            break;
        case 7:
            serviceEvent();
            break;
        case 8:
            serviceEventsFromAnotherThread();
            break;
        case 9:
            setReadiness();
            break;
        case 10:
            changeScene();
            break;
        case 11:
            if (in_.ConsumeIntegralInRange<int>(0, 7) == 0) {
                director().drawFrame();
            }
            break;
        default:
            frames();
            break;
        }
    }

    void frame(double dt) {
        director().handleInput(input_);
        input_.clear();
        director().mainLoop(dt, false);
    }

    void frames() {
        const int count = in_.ConsumeIntegralInRange<int>(1, 40);
        const double dt = kFrameSteps[in_.ConsumeIntegralInRange<std::size_t>(0, 5)];
        for (int i = 0; i < count; ++i) {
            frame(dt);
        }
    }

    Vec2 pointAnywhere() {
        return {in_.ConsumeFloatingPointInRange<float>(-100.0f, 740.0f),
                in_.ConsumeFloatingPointInRange<float>(-100.0f, 1236.0f)};
    }

    InputEvent touchEvent(InputEventType type, Vec2 at) {
        InputEvent event;
        event.type = type;
        event.touchId = in_.ConsumeIntegralInRange<int>(0, 2);
        event.location = at;
        return event;
    }

    // One touch phase, or a whole tap; phases may come in any order.
    void touch(Vec2 at) {
        switch (in_.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            input_.push_back(touchEvent(InputEventType::TouchBegan, at));
            break;
        case 1:
            input_.push_back(touchEvent(InputEventType::TouchMoved, at));
            break;
        case 2:
            input_.push_back(touchEvent(InputEventType::TouchEnded, at));
            break;
        case 3:
            input_.push_back(touchEvent(InputEventType::TouchCancelled, at));
            break;
        default: {
            InputEvent down = touchEvent(InputEventType::TouchBegan, at);
            input_.push_back(down);
            if (in_.ConsumeBool()) {
                frame(1.0 / 60);
            }
            down.type = InputEventType::TouchEnded;
            input_.push_back(down);
            break;
        }
        }
    }

    // A touch on one of the running scene's buttons, so the storm reaches every screen.
    void pressButton() {
        std::vector<engine::MenuItem*> buttons;
        if (engine::Scene* scene = director().getRunningScene()) {
            collectButtons(scene, buttons);
        }
        if (buttons.empty()) {
            touch(pointAnywhere());
            return;
        }
        engine::MenuItem* button =
            buttons[in_.ConsumeIntegralInRange<std::size_t>(0, buttons.size() - 1)];
        touch(button->getWorldPosition());
    }

    void key() {
        InputEvent event;
        event.type = in_.ConsumeBool() ? InputEventType::KeyDown : InputEventType::KeyUp;
        event.key = kKeys[in_.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1)];
        input_.push_back(event);
        if (in_.ConsumeBool()) {
            event.type = InputEventType::KeyUp;
            input_.push_back(event);
        }
    }

    void wheel() {
        InputEvent event;
        event.type = InputEventType::Wheel;
        event.location = pointAnywhere();
        event.delta = {0.0f, in_.ConsumeFloatingPointInRange<float>(-4000.0f, 4000.0f)};
        input_.push_back(event);
    }

    // As the app does when it leaves and re-enters the foreground.
    void backgroundOrForeground() {
        if (in_.ConsumeBool()) {
            director().stopAnimation();
            engine::AudioEngine::getInstance().pauseBackgroundMusic();
        } else {
            director().startAnimation();
            engine::AudioEngine::getInstance().resumeBackgroundMusic();
        }
    }

    void setReadiness() {
        kit_->setVungleReady(in_.ConsumeBool());
        kit_->setChartboostReady(in_.ConsumeBool());
        kit_->setAdColonyStatus(
            static_cast<kit::AdColonyZoneStatus>(in_.ConsumeIntegralInRange<int>(
                0, static_cast<int>(kit::AdColonyZoneStatus::Unknown))));
    }

    // One event as a network would send it, through the handler the kit knows.
    void fire(int which, bool flag, int amount) {
        DataManager* data = DataManager::getInstance();
        const kit::AdColonyAdInfo info{"ad", flag, ServicesBridge::kAdColonyZone};
        const std::string location = ServicesBridge::kChartboostVideoLocation;
        switch (which) {
        case 0:
            data->vungleHandler().onVungleStarted();
            break;
        case 1:
            data->vungleHandler().onVungleFinished();
            break;
        case 2:
            data->vungleHandler().onVungleAdViewed(flag);
            break;
        case 3:
            data->vungleHandler().onVungleCacheAvailable();
            break;
        case 4:
            data->adColonyHandler().onAdColonyStarted(info);
            break;
        case 5:
            data->adColonyHandler().onAdColonyFinished(info);
            break;
        case 6:
            data->adColonyHandler().onAdColonyReward(info, "stars", amount, flag);
            break;
        case 7:
            data->adColonyHandler().onAdColonyChange(info, flag);
            break;
        case 8:
            data->chartboostHandler().onChartboostReward(location, amount);
            break;
        case 9:
            data->chartboostHandler().onChartboostClose(location);
            break;
        case 10:
            data->chartboostHandler().onChartboostDismiss(location);
            break;
        case 11:
            data->playGamesHandler().onConnectionStatusChanged(amount);
            break;
        default:
            data->playGamesHandler().onScoreSubmitted(ServicesBridge::kLeaderboard, amount, flag,
                                                      flag, flag);
            break;
        }
    }

    void serviceEvent() {
        const int which = in_.ConsumeIntegralInRange<int>(0, 12);
        const bool flag = in_.ConsumeBool();
        fire(which, flag, in_.ConsumeIntegral<int>());
    }

    // A burst of events from a thread of their own, as a real SDK sends them, joined before the
    // next step so that the run stays reproducible.
    void serviceEventsFromAnotherThread() {
        std::vector<std::array<int, 3>> burst(in_.ConsumeIntegralInRange<std::size_t>(1, 8));
        for (auto& event : burst) {
            event = {in_.ConsumeIntegralInRange<int>(0, 12), in_.ConsumeBool() ? 1 : 0,
                     in_.ConsumeIntegralInRange<int>(0, 100)};
        }
        std::thread sender([this, &burst] {
            for (const auto& event : burst) {
                fire(event[0], event[1] != 0, event[2]);
            }
        });
        sender.join();
    }

    void changeScene() {
        engine::Scene* scene = nullptr;
        switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            scene = Game::createScene();
            break;
        case 1:
            scene = Unlockables::createScene();
            break;
        case 2:
            scene = Settings::createScene();
            break;
        default:
            scene = Interim::createScene();
            break;
        }
        if (in_.ConsumeBool()) {
            scene =
                engine::TransitionFade::create(in_.ConsumeFloatingPointInRange(0.0, 1.0), scene);
        }
        director().replaceScene(scene);
    }

    FuzzedDataProvider& in_;
    kit::RecordingKit* kit_ = nullptr;
    std::vector<InputEvent> input_;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Never a real display or sound device, whatever the caller's environment says.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The storm never looks at pixels: without EGL the view falls back to SDL's software
    // renderer, which keeps runs fast and loads no graphics driver (Mesa leaks at exit).
    setenv("SDL_VIDEO_EGL_DRIVER", "zundra-fuzz-no-egl", 1);
    // The handlers print every event on standard output; libFuzzer reports on standard error.
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
    // Storms make errors by the thousand; libFuzzer's own report is what counts.
    engine::Log::setErrorsToStderr(false);
    engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
    engine::UrlOpener::setProgram("zundra-fuzz-no-opener");
    auto audio = std::make_unique<engine::null::AudioEngine>();
    stage().audio = audio.get();
    audio->setAssetRoot(ZUNDRA_ASSET_DIR);
    engine::AudioEngine::install(std::move(audio));
    stage().view = engine::HeadlessView::make(kGameDesignSize);
    fuzzCheck(stage().view != nullptr, "a headless view can be made");
    director().setView(stage().view.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Storm(in).run();
    return 0;
}
