// HttpServer: HTTP/1.1 for the open internet, event driven (Boost.Beast on Asio): any number of
// slow or idle clients cost a little memory each and hold no thread. Every request has deadlines
// (its headers from its first byte, then its body), a kept-alive connection waiting for its next
// request is closed after a few seconds, connections are capped in all and per address, and the
// body limit holds for chunked bodies too. A request body must be of the one media type the
// server takes. Answers go out in one write with Nagle's delay off. stop() lets answers in
// progress finish for a short grace, then closes whatever is left, whatever the clients do.
// Handlers run on the I/O threads and must not block: they answer through their HttpReply,
// from any thread, once. Depends on Boost.Beast and Asio.
#pragma once

#include "server/http/AddressRange.h"
#include "server/http/HttpMessage.h"
#include "server/http/HttpReply.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct HttpLimits {
    std::size_t maxConnections = 10'000;
    std::size_t maxConnectionsPerAddress = 128;
    std::chrono::milliseconds headerTime{10'000}; // from a request's first byte to its last header
    std::chrono::milliseconds bodyTime{10'000};   // from the last header to the body's last byte
    std::chrono::milliseconds idleTime{5'000};    // a kept-alive connection between requests
    std::chrono::milliseconds writeTime{10'000};  // an answer on its way out
    std::chrono::milliseconds stopGrace{1'500};   // answers in progress when stopping
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 384 * 1024;
    std::string bodyMediaType = "application/json";
    std::vector<AddressRange> trustedProxies;
};

// What the server turned away or cut off by itself, for logs and metrics.
enum class HttpEvent {
    TooManyConnections,
    TooManyFromAddress,
    HeaderDeadline,
    BodyDeadline,
    BadRequest,
    HeadersTooLarge,
    BodyTooLarge,
    UnsupportedMediaType,
    OutOfDescriptors,
};

struct HttpHooks {
    std::function<void(HttpRequest, HttpReply)> handle;
    // The answer to a request the server refuses by itself (400, 413, 415, 431, 500, 503).
    std::function<HttpResponse(int status)> refusal;
    // Told from the I/O threads; must be cheap.
    std::function<void(HttpEvent, const std::string& peer)> event;
};

struct HttpContext;

class HttpServer {
public:
    HttpServer(HttpLimits limits, HttpHooks hooks);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens (port 0: any free port); empty when it does, else why not.
    std::string listen(const std::string& host, int port);
    int port() const { return port_; }
    // Serves on this thread and threads - 1 more until stop() has ended every connection.
    void run(int threads);
    // From any thread, any number of times.
    void stop();
    std::size_t openConnections() const;

private:
    void accept();
    void admit(boost::asio::ip::tcp::socket socket);
    void waitForTheLast(std::chrono::steady_clock::time_point deadline);

    std::shared_ptr<HttpContext> context_;
    boost::asio::io_context io_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer timer_;
    bool stopping_ = false;
    int port_ = 0;
};
