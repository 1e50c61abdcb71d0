/*
 * Copies SDL's base path into a filesystem path, so SDL's own string can be freed here.
 */
#include "engine/platform/ExecutableFolder.h"

#include <SDL.h>

namespace engine {

std::filesystem::path ExecutableFolder::get() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return {};
    }
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
}

} // namespace engine
