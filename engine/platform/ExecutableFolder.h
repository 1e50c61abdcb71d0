// ExecutableFolder: the folder of the running program, so an installed game finds its files
// relative to itself wherever its prefix was moved. Depends on SDL2 (no SDL_Init needed).
#pragma once

#include <filesystem>

namespace engine {

class ExecutableFolder {
public:
    // Empty when the platform cannot tell.
    static std::filesystem::path get();
};

} // namespace engine
