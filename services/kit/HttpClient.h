// HttpClient: one blocking HTTP exchange at a time, for the kit's own thread (never the frame
// thread). Only http and https addresses are followed, no redirects, and an answer larger than
// kMaxAnswerBytes is cut off as a failure. cancel() may come from any thread: the exchange in
// progress ends at once without an answer, and so does every later one. create() gives libcurl's
// (native builds; the browser's fetch is asynchronous and lives in BrowserLeaderboard).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kit {

struct HttpResponse {
    // 0 when no answer came (no connection, a timeout, a cut-off or cancelled exchange).
    int status = 0;
    std::string body;
    // From a Retry-After header in seconds, else 0.
    double retryAfterSeconds = 0.0;
    // Why no answer came, for the log.
    std::string failure;

    bool answered() const { return status != 0; }
};

class HttpClient {
public:
    static constexpr std::size_t kMaxAnswerBytes = 1 << 20;

    struct Timeouts {
        std::chrono::milliseconds connect{3000};
        std::chrono::milliseconds whole{10000};
    };

    static std::unique_ptr<HttpClient> create(Timeouts timeouts);

    virtual ~HttpClient() = default;
    virtual HttpResponse get(const std::string& url) = 0;
    virtual HttpResponse postJson(const std::string& url, const std::string& body) = 0;
    virtual void cancel() = 0;
};

} // namespace kit
