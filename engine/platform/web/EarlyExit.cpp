// The browser build's EarlyExit: the status goes to the page's Module.onGameExit.
#include "engine/platform/EarlyExit.h"

#include <emscripten.h>

EM_JS(void, zundra_report_early_exit, (int status), {
    if (Module.onGameExit)
        Module.onGameExit(status);
});

namespace engine {

int EarlyExit::report(int status) {
    zundra_report_early_exit(status);
    return status;
}

} // namespace engine
