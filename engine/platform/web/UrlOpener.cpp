// The browser build's UrlOpener: an allowed address opens in a new tab with noopener, so the
// page it shows gets no handle back to the game's. The opener program is kept for the interface
// and unused: the page is the opener.
#include "engine/platform/UrlOpener.h"

#include "engine/base/Log.h"

#include <emscripten.h>

// A blocked pop-up returns null; with noopener the browser returns null either way.
EM_JS(void, zundra_open_in_new_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

namespace engine {
namespace {

std::string& openerProgram() {
    static std::string program = "a new tab";
    return program;
}

} // namespace

void UrlOpener::setProgram(std::string program) {
    openerProgram() = std::move(program);
}

std::string UrlOpener::getProgram() {
    return openerProgram();
}

bool UrlOpener::openUrl(std::string_view url) {
    if (!isAllowedUrl(url)) {
        Log::error("platform", "refused to open an address that is not http or https");
        return false;
    }
    const std::string address(url);
    zundra_open_in_new_tab(address.c_str());
    Log::info("platform", "opening " + address + " in a new tab");
    return true;
}

} // namespace engine
