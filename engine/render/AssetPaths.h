// AssetPaths: where the pictures, sounds and fonts live. One root folder for the whole process,
// set at start-up; file names given by the game are resolved against it. Thread-safe.
// Absolute names are left as they are. Depends on the standard library only.
#pragma once

#include <string>

namespace engine {

class AssetPaths {
public:
    static void setRoot(std::string root);
    static std::string getRoot();
    // root + "/" + file, or file itself when it is absolute or no root is set.
    static std::string resolve(const std::string& file);
};

} // namespace engine
