/*
 * Runs a GET or a JSON POST on one libcurl easy handle and turns the outcome into an HttpResponse.
 * Both calls go through exchange(), which sets the handle up anew, performs the transfer on the
 * calling thread and lets three callbacks fill or stop a local Exchange. A completed transfer
 * leaves a status, a failed one leaves status 0 and a reason. Because the handle is shared between
 * calls, exchanges must not overlap; cancel() just sets an atomic flag that the transfer polls.
 */
#include "services/kit/CurlHttpClient.h"

#include "services/kit/CurlLibrary.h"

#include <cstdlib>
#include <cstring>
#include <curl/curl.h>

namespace kit {

namespace {

// Lives on the stack of one exchange() call and reaches the callbacks by address, so it has to
// outlast easyPerform().
struct Exchange {
    HttpResponse response;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

// The limit is checked before appending: a body of exactly 1048576 bytes passes, one byte more
// sets tooLarge, which later picks the failure text.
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
    // libcurl does not end header data with a zero byte, so strtod needs a terminated copy.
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
    const CurlLibrary* curl = CurlLibrary::get();
    if (curl == nullptr) {
        return nullptr;
    }
    return std::make_unique<CurlHttpClient>(*curl, timeouts);
}

CurlHttpClient::CurlHttpClient(const CurlLibrary& curl, Timeouts timeouts)
    : curl_(curl), timeouts_(timeouts) {
    easy_ = curl_.easyInit();
}

CurlHttpClient::~CurlHttpClient() {
    if (easy_ != nullptr) {
        curl_.easyCleanup(static_cast<CURL*>(easy_));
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
    // Drops the previous exchange's options, such as a POST body, but keeps live connections.
    curl_.easyReset(easy);
    curl_.easySetopt(easy, CURLOPT_URL, url.c_str());
    curl_.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    curl_.easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.whole.count()));
    curl_.easySetopt(easy, CURLOPT_WRITEFUNCTION, &takeBody);
    curl_.easySetopt(easy, CURLOPT_WRITEDATA, &exchange);
    curl_.easySetopt(easy, CURLOPT_HEADERFUNCTION, &takeHeader);
    curl_.easySetopt(easy, CURLOPT_HEADERDATA, &exchange);
    curl_.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
    curl_.easySetopt(easy, CURLOPT_XFERINFODATA, &exchange);
    // Without this libcurl would not call checkCancelled.
    curl_.easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_slist* headers = nullptr;
    if (body != nullptr) {
        headers = curl_.slistAppend(headers, "Content-Type: application/json");
        curl_.easySetopt(easy, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer instead of copying, so the body must stay unchanged until
        // easyPerform() returns.
        curl_.easySetopt(easy, CURLOPT_POSTFIELDS, body->data());
        curl_.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    const CURLcode result = curl_.easyPerform(easy);
    curl_.slistFreeAll(headers);
    if (result == CURLE_OK) {
        // An HTTP error such as 404 also lands here with its body, since libcurl counts it as a
        // completed transfer.
        long status = 0;
        curl_.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        exchange.response.status = static_cast<int>(status);
    } else {
        // A partial body may have arrived before the failure; it is dropped so that it cannot pass
        // for an answer.
        exchange.response.body.clear();
        exchange.response.failure =
            exchange.tooLarge ? "the answer is too large" : curl_.easyStrerror(result);
    }
    return exchange.response;
}

} // namespace kit
