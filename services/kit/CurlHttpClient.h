// CurlHttpClient: HttpClient on libcurl's easy interface, one handle reused for every exchange
// (so connections are kept alive between them). Signals are never used (NOSIGNAL), so it is safe
// on a thread of its own. libcurl is loaded when the first client is made (CurlLibrary). Native
// builds only. Depends on libcurl.
#pragma once

#include "services/kit/HttpClient.h"

#include <atomic>

namespace kit {

class CurlLibrary;

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient(const CurlLibrary& curl, Timeouts timeouts);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpResponse get(const std::string& url) override;
    HttpResponse postJson(const std::string& url, const std::string& body) override;
    void cancel() override { cancelled_.store(true); }

private:
    HttpResponse exchange(const std::string& url, const std::string* body);

    const CurlLibrary& curl_;
    Timeouts timeouts_;
    void* easy_ = nullptr; // CURL*, kept out of this header
    std::atomic<bool> cancelled_{false};
};

} // namespace kit
