// GameApp: the one application object. The engine calls it at launch, when the app moves to the
// background and back, and before any view exists; it sets up the view, loads the saved data,
// starts the services and opens the Interim scene, which hands over to the Game scene.
#pragma once

#include "app/CommandLine.h"
#include "engine/platform/Application.h"
#include "gameplay/AutoPlayer.h"

#include <memory>

class GameApp : public engine::Application {
public:
    explicit GameApp(const CommandLine& commandLine);
    ~GameApp() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    void installServicesKit();
    void startAutoPlayer();

    CommandLine commandLine_;
    std::unique_ptr<AutoPlayer> autoPlayer_;
};
