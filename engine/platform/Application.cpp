/*
 * Registers the newest Application as the current one and owns the views it adopts until they are
 * released.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

#include <utility>

namespace engine {
namespace {

// A function-local static is initialised on first use, so even an Application built during static
// initialisation can register.
Application*& currentApplication() {
    static Application* current = nullptr;
    return current;
}

} // namespace

Application::Application(AppIdentity identity) : identity_(std::move(identity)) {
    if (currentApplication() != nullptr) {
        Log::error("platform", "a second Application was made; the newest one is used");
    }
    currentApplication() = this;
}

Application::~Application() {
    releaseViews();
    // An older Application destroyed late must not clear a newer one's registration.
    if (currentApplication() == this) {
        currentApplication() = nullptr;
    }
}

Application* Application::getInstance() {
    return currentApplication();
}

void Application::setDataFolder(const std::filesystem::path& folder, bool writable) {
    dataFolder_ = folder;
    dataFolderWritable_ = writable;
}

View* Application::adoptView(std::unique_ptr<View> view) {
    // Taken before the move empties view; a null view is returned as null and not stored.
    View* raw = view.get();
    if (view) {
        views_.push_back(std::move(view));
    }
    return raw;
}

void Application::releaseViews() {
    // Newest first: a later view may depend on state an earlier one set up.
    while (!views_.empty()) {
        views_.pop_back();
    }
}

} // namespace engine
