// HttpSession: one client connection of HttpServer, from accept to close, on a strand of its
// own: wait for a request (a kept-alive connection only so long), read its headers and then its
// body, each against its deadline, hand it to the handler, write the answer in one go, and read
// the next one. A refused request is answered and the connection closed once the client had a
// moment to read the answer. Bytes are read only when the socket has some, into a buffer of the
// I/O thread, so a connection keeps no more memory than the part of a request it has sent.
// Depends on Boost.Beast and Asio.
#pragma once

#include "server/http/ClientAddress.h"
#include "server/http/ConnectionCounter.h"
#include "server/http/HttpServer.h"
#include "server/http/RequestBody.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

class HttpSession;

// What the server and all its sessions share; sessions keep it alive while they live.
struct HttpContext {
    HttpContext(HttpLimits limits_, HttpHooks hooks_)
        : limits(std::move(limits_)), hooks(std::move(hooks_)), clients(limits.trustedProxies),
          connections(limits.maxConnections, limits.maxConnectionsPerAddress) {}

    void event(HttpEvent what, const std::string& peer) const {
        if (hooks.event) {
            hooks.event(what, peer);
        }
    }

    const HttpLimits limits;
    const HttpHooks hooks;
    const ClientAddress clients;
    ConnectionCounter connections;
    std::mutex mutex;
    std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> live;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // The socket's connection is already counted for peer in the context's connections.
    HttpSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<HttpContext> context,
                std::string peer);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start();
    // From any thread: closes at once when no request is being answered, else after the answer.
    void stop();

private:
    enum class State { Waiting, Reading, Handling, Writing, Lingering, Closed };
    using Parser = boost::beast::http::request_parser<RequestBody>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void awaitRequest(std::chrono::milliseconds patience);
    void waitReadable();
    void onReadable();
    bool feed(const char* data, std::size_t size);
    bool headerRefused();
    void sendContinue();
    void dispatch();
    void send(HttpResponse answer, bool keepOpen);
    void onWritten(boost::system::error_code error);
    void refuse(int status, HttpEvent what);
    void onParseFailure(boost::system::error_code error);
    void arm(std::chrono::milliseconds within);
    void onDeadline();
    void lingerThenClose();
    void close();
    void forget();

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer deadline_;
    unsigned deadlineRound_ = 0;
    std::string pending_; // bytes read and not yet taken by the parser
    std::optional<Parser> parser_;
    std::optional<Response> response_;
    std::shared_ptr<HttpContext> context_;
    std::string peer_;
    State state_ = State::Waiting;
    bool headerDone_ = false;
    bool servedOne_ = false;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool stopping_ = false;
    bool counted_ = true;
};
