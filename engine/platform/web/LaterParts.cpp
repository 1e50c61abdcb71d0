#include "engine/platform/web/LaterParts.h"

#include <emscripten.h>

// Set by the page once it has read the saves and placed the rest of the program.
EM_JS(int, zundra_later_parts_arrived, (), { return Module.laterPartsArrived ? 1 : 0; });

namespace engine {

bool LaterParts::arrived() {
    return zundra_later_parts_arrived() != 0;
}

} // namespace engine
