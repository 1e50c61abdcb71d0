// The browser build's LaterAssets: the names the page lists in Module.laterAssets, and the page's
// call that says one of them has arrived (exported as Module._zundra_assets_arrived).
#include "engine/platform/LaterAssets.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <cstdlib>
#include <emscripten.h>
#include <sstream>

EM_JS(char*, zundra_later_asset_names, (),
      { return allocateUTF8((Module.laterAssets || []).join("\n")); });

namespace engine {

std::set<std::string> LaterAssets::names() {
    char* joined = zundra_later_asset_names();
    std::istringstream lines(joined);
    std::free(joined);
    std::set<std::string> names;
    for (std::string name; std::getline(lines, name);) {
        if (!name.empty()) {
            names.insert(name);
        }
    }
    return names;
}

} // namespace engine

// The page has put the file in place of its stand-in (a picture) or where nothing was (music).
extern "C" EMSCRIPTEN_KEEPALIVE void zundra_assets_arrived(const char* file) {
    engine::AudioEngine::getInstance().fileArrived(file);
    if (engine::View* view = engine::Director::getInstance()->getView()) {
        view->getRenderer().reloadTexture(file);
    }
}
