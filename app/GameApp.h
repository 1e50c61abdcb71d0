// GameApp: the one application object. The engine calls it at launch, once the first frame is
// shown, when the app moves to the background and back, and before any view exists. At launch it
// sets up the view and opens the Interim scene (which hands over to the Game scene); once that
// first frame is shown it loads the saved data and starts the services.
#pragma once

#include "app/CommandLine.h"
#include "app/Interim.h"
#include "engine/platform/Application.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/run/Replay.h"

#include <memory>
#include <optional>

class GameApp : public engine::Application {
public:
    // `watched`: the run of --watch, read from its file.
    explicit GameApp(const CommandLine& commandLine, std::optional<Replay> watched = std::nullopt);
    ~GameApp() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidShowFirstFrame() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // With --export-replay: false when there was no best run to write, or it could not be.
    bool exportSucceeded() const { return exported_; }

private:
    void installServicesKit();
    void startAutoPlayer();
    Interim::SceneMaker firstScene() const;
    void exportBestReplay();

    CommandLine commandLine_;
    std::optional<Replay> watched_;
    bool exported_ = false;
    std::unique_ptr<AutoPlayer> autoPlayer_;
};
