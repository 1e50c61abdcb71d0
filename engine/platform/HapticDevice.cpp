/*
 * Accepts a vibration pattern and does nothing with it.
 */
#include "engine/platform/HapticDevice.h"

namespace engine {

void HapticDevice::vibrate(const std::vector<int>&) {}

} // namespace engine
