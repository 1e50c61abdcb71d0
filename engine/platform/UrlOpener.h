// UrlOpener: opens a web address in the system browser. Only well-formed http/https addresses
// (printable ASCII, a plain host with an optional port) are accepted; they are handed to the
// opener program (xdg-open) as one argument through posix_spawnp, never through a shell. The
// child's output goes to /dev/null and a background thread reaps it, so no zombie is left.
// POSIX only. Depends on engine/base (Log).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class UrlOpener {
public:
    // True when the opener was started; a refused address or a failed start logs one line.
    static bool openUrl(std::string_view url);
    // Only http:// or https:// with a host, printable ASCII, no spaces or control characters.
    static bool isAllowedUrl(std::string_view url);
    // The program looked up in PATH (default "xdg-open"); tests put a recorder in its place.
    static void setProgram(std::string program);
    static std::string getProgram();
};

} // namespace engine
