#include "engine/audio/openal/QuietDeviceProbe.h"

#include <cstdlib>

#if defined(ZUNDRA_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace engine::openal {

namespace {

#if defined(ZUNDRA_ALSA)
// ALSA's error handler takes printf-style arguments; this one drops them.
void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

} // namespace

QuietDeviceProbe::QuietDeviceProbe() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(ZUNDRA_ALSA)
    snd_lib_error_set_handler(dropAlsaError);
#endif
}

QuietDeviceProbe::~QuietDeviceProbe() {
#if defined(ZUNDRA_ALSA)
    // Errors of a device that did open are worth seeing.
    snd_lib_error_set_handler(nullptr);
#endif
}

} // namespace engine::openal
