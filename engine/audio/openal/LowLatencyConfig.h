// LowLatencyConfig: asks OpenAL Soft for a short mixing period. OpenAL Soft takes its period from
// its configuration, not from ALC_REFRESH, and reads that configuration once, at its first call.
// While an instance lives, a private temporary file holding 240-frame periods (5 ms at 48 kHz),
// three of them, is named by ALSOFT_CONF (loaded after the system and user files, so it
// overrides only these keys). A player who set ALSOFT_CONF keeps their own. Construct it before
// the first OpenAL call. Depends on POSIX (mkstemp, setenv).
#pragma once

#include <string>

namespace engine::openal {

class LowLatencyConfig {
public:
    LowLatencyConfig();
    ~LowLatencyConfig();
    LowLatencyConfig(const LowLatencyConfig&) = delete;
    LowLatencyConfig& operator=(const LowLatencyConfig&) = delete;

private:
    std::string path_;
};

} // namespace engine::openal
