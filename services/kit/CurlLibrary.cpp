/*
 * Opens libcurl at run time and fills a table of function pointers from it, once per process. The
 * first get() runs load(), which opens the library, looks up each function and starts libcurl
 * globally; later calls return the same result, so a failure is not retried.
 */
#include "services/kit/CurlLibrary.h"

#include "engine/base/Log.h"

#include <dlfcn.h>
#include <string>

namespace kit {
namespace {

// The soname of the libcurl the game is built against (Debian's libcurl4).
constexpr const char* kSoname = "libcurl.so.4";

// Stores the symbol's address with the type of the member it fills; a missing symbol leaves null
// there and returns false.
template <typename Function> bool resolve(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

} // namespace

const CurlLibrary* CurlLibrary::get() {
    // Initialisation of a local static runs once even when threads race, and the others wait for
    // it to finish.
    static const CurlLibrary* const library = [] {
        static CurlLibrary loaded;
        return loaded.load() ? &loaded : nullptr;
    }();
    return library;
}

bool CurlLibrary::load() {
    // Kept loaded for the rest of the process: its handles may be in use until the end.
    void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        engine::Log::error("kit", std::string("cannot load ") + kSoname + " (" +
                                      (why != nullptr ? why : "unknown") +
                                      "); the leaderboard stays offline");
        return false;
    }
    // The chain stops at the first missing function, so the later pointers stay null.
    const bool complete = resolve(library, "curl_global_init", globalInit) &&
                          resolve(library, "curl_easy_init", easyInit) &&
                          resolve(library, "curl_easy_cleanup", easyCleanup) &&
                          resolve(library, "curl_easy_reset", easyReset) &&
                          resolve(library, "curl_easy_setopt", easySetopt) &&
                          resolve(library, "curl_easy_perform", easyPerform) &&
                          resolve(library, "curl_easy_getinfo", easyGetinfo) &&
                          resolve(library, "curl_easy_strerror", easyStrerror) &&
                          resolve(library, "curl_slist_append", slistAppend) &&
                          resolve(library, "curl_slist_free_all", slistFreeAll);
    if (!complete) {
        engine::Log::error("kit", std::string(kSoname) +
                                      " lacks a function the game uses; the leaderboard stays "
                                      "offline");
        // Pointers already resolved are dangling after this, which is why get() hands out null
        // instead of the table.
        dlclose(library);
        return false;
    }
    return globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

} // namespace kit
