/*
 * Hands a pattern to the observer, if one is set, and then to the device. Setting an empty
 * function removes the observer.
 */
#include "engine/platform/Haptics.h"

#include "engine/platform/HapticDevice.h"

#include <utility>

namespace engine {

void Haptics::vibrate(const Pattern& pattern) {
    if (observer()) {
        observer()(pattern);
    }
    HapticDevice::vibrate(pattern);
}

void Haptics::setObserver(std::function<void(const Pattern&)> watcher) {
    observer() = std::move(watcher);
}

// Built on first use, so initialization order does not matter.
std::function<void(const Haptics::Pattern&)>& Haptics::observer() {
    static std::function<void(const Pattern&)> watcher;
    return watcher;
}

} // namespace engine
