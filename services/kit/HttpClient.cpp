#include "services/kit/HttpClient.h"

namespace kit {

#if defined(__EMSCRIPTEN__)
// The browser build has no HTTP client yet: the leaderboard stays offline there.
std::unique_ptr<HttpClient> HttpClient::create(Timeouts /*timeouts*/) {
    return nullptr;
}
#endif

} // namespace kit
