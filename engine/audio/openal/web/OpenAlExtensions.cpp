/*
 * Defines the extension calls as stubs: no device opens, nothing is rendered, and each requested
 * value is -1.
 */
#include "engine/audio/openal/web/OpenAlExtensions.h"

extern "C" {

ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar*) {
    return nullptr;
}

void alcRenderSamplesSOFT(ALCdevice*, ALCvoid*, ALCsizei) {}

void alcGetInteger64vSOFT(ALCdevice*, ALCenum, ALCsizei size, ALCint64SOFT* values) {
    for (ALCsizei i = 0; i < size; ++i) {
        values[i] = -1;
    }
}
}
