/*
 * Accepts connections, counts them against the caps and hands each admitted one to an HttpSession
 * of its own. The accept loop, the timer and the stopping flag are used on one strand, so they
 * need no lock even with several I/O threads; the list of live sessions has a mutex in the shared
 * context. Call listen() first, then run(), which blocks until the shutdown begun by stop() ends
 * the I/O context.
 */
#include "server/http/HttpServer.h"

#include "server/http/HttpSession.h"

#include <boost/asio/post.hpp>
#include <thread>

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// Out of file descriptors: accepting again at once would only spin.
constexpr std::chrono::milliseconds kAcceptPause{100};
// How often a stopping server looks whether its sessions have gone: up to about 75 times in the
// default grace of 1.5 seconds.
constexpr std::chrono::milliseconds kStopCheck{20};

} // namespace

HttpServer::HttpServer(HttpLimits limits, HttpHooks hooks)
    : context_(std::make_shared<HttpContext>(std::move(limits), std::move(hooks))),
      strand_(asio::make_strand(io_)), acceptor_(strand_), timer_(strand_) {}

HttpServer::~HttpServer() = default;

std::string HttpServer::listen(const std::string& host, int port) {
    const std::string where = host + ":" + std::to_string(port);
    error_code error;
    tcp::resolver resolver(io_);
    const auto found = resolver.resolve(
        host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || found.empty()) {
        return "cannot listen on " + where + ": " + (error ? error.message() : "no such address");
    }
    const tcp::endpoint endpoint = *found.begin();
    acceptor_.open(endpoint.protocol(), error);
    if (!error) {
        // Lets a restarted server take its port back at once; a port another server still
        // listens on stays taken.
        acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        acceptor_.bind(endpoint, error);
    }
    if (!error) {
        acceptor_.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        error_code ignored;
        acceptor_.close(ignored);
        return "cannot listen on " + where + ": " + error.message();
    }
    // Read back from the socket, since for port 0 the system has only now chosen one.
    port_ = acceptor_.local_endpoint().port();
    return {};
}

void HttpServer::run(int threads) {
    // Posted before any thread enters io_.run(), which would return at once if it found no work.
    // The calling thread is one of the count, hence the loop from 1.
    asio::post(strand_, [this] { accept(); });
    std::vector<std::thread> more;
    for (int i = 1; i < threads; ++i) {
        more.emplace_back([this] { io_.run(); });
    }
    io_.run();
    for (std::thread& thread : more) {
        thread.join();
    }
}

void HttpServer::accept() {
    acceptor_.async_accept(
        asio::make_strand(io_), [this](const error_code& error, tcp::socket socket) {
            if (stopping_ || !acceptor_.is_open()) {
                return;
            }
            // The loop goes on from the timer here, not from the accept() at the end, so one
            // accept at most is pending. Other errors fall through and accept again at once.
            if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
                error == asio::error::no_memory) {
                context_->event(HttpEvent::OutOfDescriptors, {});
                timer_.expires_after(kAcceptPause);
                timer_.async_wait([this](const error_code& waited) {
                    if (!waited && !stopping_) {
                        accept();
                    }
                });
                return;
            }
            if (!error) {
                admit(std::move(socket));
            }
            accept();
        });
}

void HttpServer::admit(tcp::socket socket) {
    error_code error;
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error) {
        return; // gone already
    }
    // Canonical form makes an IPv4 client seen through an IPv6 socket count under the same key as
    // a plain IPv4 one, and match IPv4 proxy ranges.
    std::string peer = AddressRange::canonical(remote.address().to_string());
    const bool proxy = context_->clients.isTrustedProxy(peer);
    switch (context_->connections.admit(peer, proxy)) {
    case ConnectionCounter::Admission::Admitted:
        std::make_shared<HttpSession>(std::move(socket), context_, std::move(peer))->start();
        return;
    case ConnectionCounter::Admission::TooManyInAll:
        context_->event(HttpEvent::TooManyConnections, peer);
        break;
    case ConnectionCounter::Admission::TooManyFromAddress:
        context_->event(HttpEvent::TooManyFromAddress, peer);
        break;
    }
    socket.close(error);
}

void HttpServer::stop() {
    // Moving to the strand is what lets stop() be called from any thread; a second call finds the
    // flag set and does nothing.
    asio::post(strand_, [this] {
        if (stopping_) {
            return;
        }
        stopping_ = true;
        error_code ignored;
        acceptor_.close(ignored);
        timer_.cancel();
        // Strong references are gathered under the lock and the sessions stopped after it is
        // released, so no session code runs while the mutex is held and none vanishes halfway.
        std::vector<std::shared_ptr<HttpSession>> sessions;
        {
            std::lock_guard lock(context_->mutex);
            for (const auto& [session, handle] : context_->live) {
                if (auto alive = handle.lock()) {
                    sessions.push_back(std::move(alive));
                }
            }
        }
        for (const auto& session : sessions) {
            session->stop();
        }
        waitForTheLast(std::chrono::steady_clock::now() + context_->limits.stopGrace);
    });
}

// Until every connection has closed or the grace is over; then whatever is left is dropped
// with the I/O threads.
void HttpServer::waitForTheLast(std::chrono::steady_clock::time_point deadline) {
    bool empty = false;
    {
        std::lock_guard lock(context_->mutex);
        empty = context_->live.empty();
    }
    // Stopping the context makes io_.run() return on every thread, so run() can join them, even
    // with sessions still open once the deadline has passed.
    if (empty || std::chrono::steady_clock::now() >= deadline) {
        io_.stop();
        return;
    }
    timer_.expires_after(kStopCheck);
    // The accept timer is free for reuse: its pause was cancelled, and its handler checks
    // stopping_ in case it was already queued.
    timer_.async_wait([this, deadline](const error_code&) { waitForTheLast(deadline); });
}

std::size_t HttpServer::openConnections() const {
    return context_->connections.open();
}
