// What the page (and the browser tests driving it) may ask of the running game, the browser's
// counterparts of the input script's review commands: the scene graph as the `dump FILE` command
// writes it, into the page's own file system, and the game time. Exported to the page as
// Module._zundra_write_scene_dump and Module._zundra_game_time. Browser build only.
#include "engine/scene/Director.h"

#include <emscripten.h>

extern "C" {

EMSCRIPTEN_KEEPALIVE int zundra_write_scene_dump(const char* path) {
    return engine::Director::getInstance()->writeSceneDump(path) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double zundra_game_time() {
    return engine::Director::getInstance()->getGameTime();
}
}
