#include "server/http/HttpSession.h"

#include <algorithm>
#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/write.hpp>
#include <cctype>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

// A refused request's client gets this long to read the answer before the socket goes.
constexpr std::chrono::milliseconds kLinger{1000};
constexpr int kReadsPerTurn = 16;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Where every session of an I/O thread reads into; a session keeps only what the parser has not
// taken yet (the start of a header that is still coming).
std::array<char, 64 * 1024>& readBuffer() {
    thread_local std::array<char, 64 * 1024> buffer;
    return buffer;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "application/json; charset=utf-8" is of type "application/json", in any case.
bool isOfType(std::string_view contentType, const std::string& type) {
    std::string_view bare = contentType.substr(0, contentType.find(';'));
    while (!bare.empty() && (bare.back() == ' ' || bare.back() == '\t')) {
        bare.remove_suffix(1);
    }
    return lowerCase(bare) == lowerCase(type);
}

} // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, std::shared_ptr<HttpContext> context,
                         std::string peer)
    : socket_(std::move(socket)), deadline_(socket_.get_executor()), context_(std::move(context)),
      peer_(std::move(peer)) {}

HttpSession::~HttpSession() {
    forget();
}

void HttpSession::start() {
    {
        std::lock_guard lock(context_->mutex);
        context_->live.emplace(this, weak_from_this());
    }
    error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    socket_.non_blocking(true, ignored);
    // A new connection that says nothing is as slow as a slow header.
    awaitRequest(context_->limits.headerTime);
}

void HttpSession::stop() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
        self->stopping_ = true;
        if (self->state_ == State::Waiting || self->state_ == State::Reading ||
            self->state_ == State::Lingering) {
            self->close();
        }
    });
}

void HttpSession::awaitRequest(std::chrono::milliseconds patience) {
    state_ = State::Waiting;
    headerDone_ = false;
    parser_.reset();
    if (!pending_.empty()) {
        // The client sent the next request right behind the last one.
        state_ = State::Reading;
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(context_->limits.maxHeaderBytes));
        parser_->body_limit(context_->limits.maxBodyBytes);
        arm(context_->limits.headerTime);
        if (!feed(nullptr, 0)) {
            return;
        }
    } else {
        arm(patience);
    }
    waitReadable();
}

void HttpSession::waitReadable() {
    socket_.async_wait(asio::ip::tcp::socket::wait_read,
                       [self = shared_from_this()](const error_code& error) {
                           if (error) {
                               self->close();
                               return;
                           }
                           self->onReadable();
                       });
}

void HttpSession::onReadable() {
    std::array<char, 64 * 1024>& buffer = readBuffer();
    // A few reads at a time, so one fast sender cannot keep the thread from the others.
    for (int reads = 0; reads < kReadsPerTurn; ++reads) {
        if (state_ != State::Waiting && state_ != State::Reading && state_ != State::Lingering) {
            return;
        }
        error_code error;
        const std::size_t got = socket_.read_some(asio::buffer(buffer), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            waitReadable();
            return;
        }
        if (error) {
            // A client that hangs up between requests, or in the middle of one, is gone.
            close();
            return;
        }
        if (state_ == State::Lingering) {
            continue; // what a refused client still sends is read and dropped
        }
        if (state_ == State::Waiting) {
            state_ = State::Reading;
            parser_.emplace();
            parser_->header_limit(static_cast<std::uint32_t>(context_->limits.maxHeaderBytes));
            parser_->body_limit(context_->limits.maxBodyBytes);
            arm(context_->limits.headerTime);
        }
        if (!feed(buffer.data(), got)) {
            return;
        }
    }
    waitReadable();
}

// Gives the parser what is pending and the new bytes; false when reading stops here (the request
// is complete, refused, or the session closed).
bool HttpSession::feed(const char* data, std::size_t size) {
    std::string_view input(data, size);
    if (!pending_.empty()) {
        if (size > 0) {
            pending_.append(data, size);
        }
        input = pending_;
    }
    while (!input.empty()) {
        error_code error;
        const std::size_t used = parser_->put(asio::buffer(input.data(), input.size()), error);
        input.remove_prefix(used);
        if (error == http::error::need_more) {
            break;
        }
        if (error) {
            onParseFailure(error);
            return false;
        }
        if (!headerDone_ && parser_->is_header_done()) {
            headerDone_ = true;
            parser_->eager(true);
            if (headerRefused()) {
                return false;
            }
            arm(context_->limits.bodyTime);
            const auto expect = parser_->get()[http::field::expect];
            if (!parser_->is_done() && lowerCase(expect) == "100-continue") {
                pending_ = std::string(input);
                sendContinue();
                return false;
            }
        }
        if (parser_->is_done()) {
            pending_ = std::string(input);
            dispatch();
            return false;
        }
    }
    pending_ = std::string(input);
    return true;
}

// A request refused on its headers alone: its body is never read.
bool HttpSession::headerRefused() {
    const auto& request = parser_->get();
    const bool hasBody = parser_->chunked() || parser_->content_length().value_or(0) > 0;
    if ((request.method() == http::verb::post || hasBody) &&
        !isOfType(request[http::field::content_type], context_->limits.bodyMediaType)) {
        version_ = request.version();
        refuse(415, HttpEvent::UnsupportedMediaType);
        return true;
    }
    return false;
}

void HttpSession::sendContinue() {
    asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](const error_code& error, std::size_t) {
                          if (error) {
                              self->close();
                              return;
                          }
                          if (self->feed(nullptr, 0)) {
                              self->waitReadable();
                          }
                      });
}

void HttpSession::dispatch() {
    auto& message = parser_->get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    const std::string_view target = message.target();
    const std::size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) {
        request.query = std::string(target.substr(question + 1));
    }
    std::vector<std::string_view> forwardedFor;
    for (const auto& field : message) {
        request.headers.emplace_back(lowerCase(field.name_string()), std::string(field.value()));
        if (request.headers.back().first == "x-forwarded-for") {
            forwardedFor.push_back(field.value());
        }
    }
    request.client = context_->clients.of(peer_, forwardedFor);
    request.body = std::move(message.body());
    request.peer = peer_;
    version_ = message.version();
    keepAlive_ = message.keep_alive();
    parser_.reset();
    servedOne_ = true;
    state_ = State::Handling;
    ++deadlineRound_; // an answer takes as long as the work behind it; the queues bound that
    deadline_.cancel();

    HttpReply reply(
        [self = shared_from_this()](HttpResponse answer) {
            asio::post(self->socket_.get_executor(), [self, answer = std::move(answer)]() mutable {
                self->send(std::move(answer), true);
            });
        },
        context_->hooks.refusal(503));
    try {
        context_->hooks.handle(std::move(request), reply);
    } catch (const std::exception&) {
        // A handler that fails answers this request, not the process's end.
        reply(context_->hooks.refusal(500));
    }
}

void HttpSession::send(HttpResponse answer, bool keepOpen) {
    if (state_ != State::Handling) {
        return; // closed meanwhile
    }
    state_ = State::Writing;
    Response& response = response_.emplace(static_cast<http::status>(answer.status), version_);
    if (!answer.contentType.empty()) {
        response.set(http::field::content_type, answer.contentType);
    }
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : answer.headers) {
        response.set(name, value);
    }
    response.body() = std::move(answer.body);
    response.keep_alive(keepOpen && keepAlive_ && !stopping_);
    response.prepare_payload();
    arm(context_->limits.writeTime);
    // Header and body leave in one gathered write, so no answer waits on the client's
    // delayed acknowledgement of its first part.
    http::async_write(socket_, response,
                      [self = shared_from_this()](const error_code& error, std::size_t) {
                          self->onWritten(error);
                      });
}

void HttpSession::onWritten(error_code error) {
    if (error || state_ != State::Writing) {
        close();
        return;
    }
    const bool again = response_->keep_alive();
    response_.reset();
    if (!again) {
        lingerThenClose();
        return;
    }
    awaitRequest(context_->limits.idleTime);
}

void HttpSession::refuse(int status, HttpEvent what) {
    context_->event(what, peer_);
    parser_.reset();
    pending_.clear();
    state_ = State::Handling;
    send(context_->hooks.refusal(status), false);
}

void HttpSession::onParseFailure(error_code error) {
    if (error == http::error::header_limit) {
        refuse(431, HttpEvent::HeadersTooLarge);
    } else if (error == http::error::body_limit) {
        refuse(413, HttpEvent::BodyTooLarge);
    } else {
        refuse(400, HttpEvent::BadRequest);
    }
}

void HttpSession::arm(std::chrono::milliseconds within) {
    deadline_.expires_after(within);
    deadline_.async_wait(
        [self = shared_from_this(), round = ++deadlineRound_](const error_code& error) {
            if (!error && round == self->deadlineRound_) {
                self->onDeadline();
            }
        });
}

void HttpSession::onDeadline() {
    if (state_ == State::Reading) {
        context_->event(headerDone_ ? HttpEvent::BodyDeadline : HttpEvent::HeaderDeadline, peer_);
    } else if (state_ == State::Waiting && !servedOne_) {
        // A connection that never sent a byte of its first request.
        context_->event(HttpEvent::HeaderDeadline, peer_);
    }
    close();
}

// Stops sending, then reads and drops what the client still sends for a moment, so that
// closing does not reset the connection before the client has read the answer.
void HttpSession::lingerThenClose() {
    state_ = State::Lingering;
    pending_.clear();
    pending_.shrink_to_fit();
    error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    if (stopping_) {
        close();
        return;
    }
    arm(kLinger);
    waitReadable();
}

void HttpSession::close() {
    if (state_ == State::Closed) {
        return;
    }
    state_ = State::Closed;
    ++deadlineRound_;
    error_code ignored;
    deadline_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    forget();
}

void HttpSession::forget() {
    if (!counted_) {
        return;
    }
    counted_ = false;
    context_->connections.release(peer_);
    std::lock_guard lock(context_->mutex);
    context_->live.erase(this);
}
