// HapticDevice: the platform's own vibration, behind Haptics: nothing natively (a desktop has
// nothing to vibrate), navigator.vibrate in a page. Depends on the standard library (and, in the
// browser, on emscripten).
#pragma once

#include <vector>

namespace engine {

class HapticDevice {
public:
    // On and off times in milliseconds, starting with on.
    static void vibrate(const std::vector<int>& pattern);
};

} // namespace engine
