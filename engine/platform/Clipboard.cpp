/*
 * Copies text through SDL, returning false without trying until SDL video is initialised.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

namespace engine {

bool Clipboard::setText(const std::string& text) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace engine
