/*
 * An atomic flag in the shared Answer decides who sends: exchange returns false only to the first
 * taker, be it a call or the destructor.
 */
#include "server/http/HttpReply.h"

HttpReply::HttpReply(std::function<void(HttpResponse)> send, HttpResponse fallback)
    : answer_(std::make_shared<Answer>()) {
    answer_->send = std::move(send);
    answer_->fallback = std::move(fallback);
}

void HttpReply::operator()(HttpResponse response) const {
    if (!answer_->sent.exchange(true)) {
        answer_->send(std::move(response));
    }
}

HttpReply::Answer::~Answer() {
    if (!sent.exchange(true)) {
        send(std::move(fallback));
    }
}
