/*
 * Reports an empty set, so no asset counts as late.
 */
#include "engine/platform/LaterAssets.h"

namespace engine {

std::set<std::string> LaterAssets::names() {
    return {};
}

} // namespace engine
