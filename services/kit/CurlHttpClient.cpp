#include "services/kit/CurlHttpClient.h"

#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace kit {

namespace {

struct Exchange {
    HttpResponse response;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

std::size_t takeBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto* exchange = static_cast<Exchange*>(context);
    const std::size_t bytes = size * count;
    if (exchange->response.body.size() + bytes > HttpClient::kMaxAnswerBytes) {
        exchange->tooLarge = true;
        return 0; // ends the transfer
    }
    exchange->response.body.append(data, bytes);
    return bytes;
}

std::size_t takeHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto* exchange = static_cast<Exchange*>(context);
    const std::size_t bytes = size * count;
    constexpr std::string_view kRetryAfter = "retry-after:";
    std::string line(data, bytes);
    if (line.size() > kRetryAfter.size() &&
        strncasecmp(line.c_str(), kRetryAfter.data(), kRetryAfter.size()) == 0) {
        // Seconds only; an HTTP date reads as 0 and the client's own back-off applies.
        exchange->response.retryAfterSeconds =
            std::max(0.0, std::strtod(line.c_str() + kRetryAfter.size(), nullptr));
    }
    return bytes;
}

int checkCancelled(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Exchange*>(context)->cancelled->load() ? 1 : 0;
}

} // namespace

std::unique_ptr<HttpClient> HttpClient::create(Timeouts timeouts) {
    return std::make_unique<CurlHttpClient>(timeouts);
}

CurlHttpClient::CurlHttpClient(Timeouts timeouts) : timeouts_(timeouts) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    easy_ = curl_easy_init();
}

CurlHttpClient::~CurlHttpClient() {
    if (easy_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(easy_));
    }
}

HttpResponse CurlHttpClient::get(const std::string& url) {
    return exchange(url, nullptr);
}

HttpResponse CurlHttpClient::postJson(const std::string& url, const std::string& body) {
    return exchange(url, &body);
}

HttpResponse CurlHttpClient::exchange(const std::string& url, const std::string* body) {
    Exchange exchange;
    exchange.cancelled = &cancelled_;
    auto* easy = static_cast<CURL*>(easy_);
    if (easy == nullptr || cancelled_.load()) {
        exchange.response.failure = easy == nullptr ? "libcurl could not start" : "cancelled";
        return exchange.response;
    }
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.whole.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &takeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &takeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_slist* headers = nullptr;
    if (body != nullptr) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    const CURLcode result = curl_easy_perform(easy);
    curl_slist_free_all(headers);
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        exchange.response.status = static_cast<int>(status);
    } else {
        exchange.response.body.clear();
        exchange.response.failure =
            exchange.tooLarge ? "the answer is too large" : curl_easy_strerror(result);
    }
    return exchange.response;
}

} // namespace kit
