// Application: the base class of the app the engine runs. The runner calls its hooks: the launch
// hook once (it sets up the Director and the first scene), the first-frame hook once the first
// frame is on screen (what the first frame does not need: saved data, sound, services; headless,
// right after the launch hook, as nothing is shown), the background and foreground hooks
// on every move out of and back into the foreground, and the GL context attribute hook before
// any view exists. The app names itself and its design size once, when it is made; the engine
// knows nothing else of it. It also holds what the run gives the app: the run options, the data
// folder, and the views made for it (it owns them). One Application at a time, reached through
// getInstance() while it lives. Main thread only. Depends on engine/scene's View.
#pragma once

#include "engine/base/Size.h"
#include "engine/platform/GLContextAttrs.h"
#include "engine/platform/RunOptions.h"
#include "engine/scene/View.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What the app tells the engine of itself: its name (of its data folder, and the title and class
// of a window the engine makes for it), its design size (the frame of a headless run unless the
// run options give one, and the visible area while there is no view), its icon (a picture in
// the asset folder that a window shows; empty: none) and a command that plays it without a window,
// for the message where no window can be shown (empty: none).
struct AppIdentity {
    std::string name;
    Size designSize;
    std::string icon = {};
    std::string headlessExample = {};
};

class Application {
public:
    explicit Application(AppIdentity identity);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The Application that lives now, or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    // The key/value store and the audio engine are installed before this is called, not
    // necessarily before the launch hook.
    virtual void applicationDidShowFirstFrame() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void initGLContextAttrs() {}

    const AppIdentity& getIdentity() const { return identity_; }

    void setGLContextAttrs(const GLContextAttrs& attrs) { glContextAttrs_ = attrs; }
    const GLContextAttrs& getGLContextAttrs() const { return glContextAttrs_; }

    void setRunOptions(const RunOptions& options) { runOptions_ = options; }
    const RunOptions& getRunOptions() const { return runOptions_; }

    // Where save.db and the services' files live; not writable means the game plays unsaved.
    void setDataFolder(const std::filesystem::path& folder, bool writable);
    const std::filesystem::path& getDataFolder() const { return dataFolder_; }
    bool isDataFolderWritable() const { return dataFolderWritable_; }

    // Keeps a view alive until releaseViews() or the end of the Application.
    View* adoptView(std::unique_ptr<View> view);
    void releaseViews();

private:
    AppIdentity identity_;
    GLContextAttrs glContextAttrs_;
    RunOptions runOptions_;
    std::filesystem::path dataFolder_;
    bool dataFolderWritable_ = false;
    std::vector<std::unique_ptr<View>> views_;
};

} // namespace engine
