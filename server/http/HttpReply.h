// HttpReply: the one answer a request gets, sent from whichever thread has it (the handler's, a
// worker's). Copies share one answer: the first call sends it, later calls do nothing, and when
// the last copy goes without having been called the request is still answered, with the
// fallback (so a job dropped on the way never leaves a client waiting). Thread-safe.
#pragma once

#include "server/http/HttpMessage.h"

#include <atomic>
#include <functional>
#include <memory>

class HttpReply {
public:
    HttpReply(std::function<void(HttpResponse)> send, HttpResponse fallback);

    void operator()(HttpResponse response) const;

private:
    struct Answer {
        std::function<void(HttpResponse)> send;
        HttpResponse fallback;
        std::atomic<bool> sent{false};
        ~Answer();
    };
    std::shared_ptr<Answer> answer_;
};
