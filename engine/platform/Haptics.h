// Haptics: vibration, where the device has it. A pattern is on and off times in milliseconds,
// starting with on. In a page it is the browser's navigator.vibrate (phones that offer it; others
// ignore it); natively nothing vibrates. An observer, when set, sees every request (tests).
// Frame thread only. Depends on HapticDevice.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class Haptics {
public:
    using Pattern = std::vector<int>;

    static void vibrate(const Pattern& pattern);
    static void setObserver(std::function<void(const Pattern&)> observer);

private:
    static std::function<void(const Pattern&)>& observer();
};

} // namespace engine
