// The browser build's HapticDevice: navigator.vibrate where the browser has it (most phones'
// browsers; not Safari), and nothing where it has not.
#include "engine/platform/HapticDevice.h"

#include <emscripten.h>

EM_JS(void, zundra_vibrate, (const int* pattern, int count), {
    if (!navigator.vibrate)
        return;
    const times = [];
    for (let i = 0; i < count; i++)
        times.push(HEAP32[(pattern >> 2) + i]);
    try {
        navigator.vibrate(times);
    } catch (e) {
        // a browser that refuses it (no user gesture yet) leaves the game as it is
    }
});

namespace engine {

void HapticDevice::vibrate(const std::vector<int>& pattern) {
    zundra_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

} // namespace engine
