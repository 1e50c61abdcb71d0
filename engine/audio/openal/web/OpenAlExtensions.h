// The OpenAL Soft extensions the audio engine names, for the browser build, whose OpenAL
// (emscripten's, over WebAudio) has none of them: the HRTF switch it reads (ALC_SOFT_HRTF's
// value, which emscripten's OpenAL knows), and the loopback device and device clock, which it
// lacks. OpenAlExtensions.cpp gives those calls an honest "not here": no loopback device opens,
// and the device latency is unknown. Browser build only.
#pragma once

#include <AL/alc.h>
#include <cstdint>

using ALCint64SOFT = std::int64_t;

constexpr ALCenum ALC_HRTF_SOFT = 0x1992;
constexpr ALCenum ALC_FORMAT_CHANNELS_SOFT = 0x1990;
constexpr ALCenum ALC_FORMAT_TYPE_SOFT = 0x1991;
constexpr ALCenum ALC_STEREO_SOFT = 0x1501;
constexpr ALCenum ALC_FLOAT_SOFT = 0x1406;
constexpr ALCenum ALC_DEVICE_LATENCY_SOFT = 0x1601;

extern "C" {
ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar* deviceName);
void alcRenderSamplesSOFT(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
void alcGetInteger64vSOFT(ALCdevice* device, ALCenum pname, ALCsizei size, ALCint64SOFT* values);
}
