// QuietDeviceProbe: keeps the sound libraries from writing to standard error while OpenAL Soft
// looks for a device. On a machine without a sound card, OpenAL Soft's own "AL lib: (EE)" lines
// and ALSA's "ALSA lib ..." lines would reach the player before the game's one line that sound is
// off. OpenAL Soft's log level is set to silent unless the player set ALSOFT_LOGLEVEL (it reads it
// once, at its first call); ALSA's error handler is quiet while an instance lives. Construct it
// before the first OpenAL call. Depends on POSIX (setenv) and ALSA where it is built with it.
#pragma once

namespace engine::openal {

class QuietDeviceProbe {
public:
    QuietDeviceProbe();
    ~QuietDeviceProbe();
    QuietDeviceProbe(const QuietDeviceProbe&) = delete;
    QuietDeviceProbe& operator=(const QuietDeviceProbe&) = delete;
};

} // namespace engine::openal
