// CurlLibrary: libcurl, loaded the first time an HTTP client is made rather than linked. Most runs
// never reach a leaderboard server (none is configured, or it is headless play), and linking
// libcurl costs every launch its two dozen libraries: about 10 ms of start-up and 6 MB of resident
// memory here. get() loads it once (thread-safe) and gives the functions the client uses, or null,
// with one log line, where it is not installed. Native builds only. Depends on libcurl's headers
// and dlopen.
#pragma once

#include <curl/curl.h>

namespace kit {

class CurlLibrary {
public:
    static const CurlLibrary* get();

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_reset) easyReset = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

private:
    CurlLibrary() = default;
    bool load();
};

} // namespace kit
