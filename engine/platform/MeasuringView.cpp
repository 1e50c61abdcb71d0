/*
 * Refuses to write frames for a view that draws none, logging the requested path.
 */
#include "engine/platform/MeasuringView.h"

#include "engine/base/Log.h"

namespace engine {

bool MeasuringView::saveFrame(const std::string& pngPath) {
    Log::error("view", "a measuring view draws no frame to write to " + pngPath);
    return false;
}

} // namespace engine
