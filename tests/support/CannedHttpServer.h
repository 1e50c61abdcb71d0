// CannedHttpServer: an HTTP server on a free port of 127.0.0.1 that answers each request with the
// answer set for its method and path (the query left out), or 404, one request per connection,
// and notes what was asked: a stand-in for whatever answers where the game expects its
// leaderboard (a captive portal, a proxy, a hostile server). Test support; POSIX sockets and a
// thread of its own.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Accepts connections on a background thread and serves them one after another, so a slow client
// holds up the next. The constructor binds the listener and starts the thread, which loops in
// serve() and hands each connection to answer(). That method reads one whole request, notes it and
// writes the matching reply. The answers stay fixed after construction, so only the request list,
// shared with the test's thread, needs the mutex.
class CannedHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };

    explicit CannedHttpServer(std::map<std::string, Answer> answers) // "POST /v1/runs" -> answer
        : answers_(std::move(answers)) {
        // The port in the zeroed address stays 0, so the kernel picks a free one and getsockname()
        // reads it back. If any step fails, no thread starts and port() stays 0.
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CannedHttpServer() {
        // The thread is joined before the listener is closed, so it never polls a closed
        // descriptor. An idle loop sees the flag within about 50 ms.
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listener_ >= 0) {
            close(listener_);
        }
    }
    CannedHttpServer(const CannedHttpServer&) = delete;
    CannedHttpServer& operator=(const CannedHttpServer&) = delete;

    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // "METHOD path" of each request so far.
    std::vector<std::string> requests() const {
        // Returns a copy taken under the lock, as the server thread may be appending at the same
        // time.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The short timeout brings the loop back to check stop_, where a bare accept would
            // block until a client came.
            if (poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                answer(connection);
                close(connection);
            }
        }
    }

    void answer(int connection) {
        std::string request;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t wanted = 0;
        while (true) {
            pollfd readable{connection, POLLIN, 0};
            // A client that stays silent for 2 seconds, or closes early, gets no reply and its
            // request is not noted.
            if (poll(&readable, 1, 2000) <= 0) {
                return;
            }
            const ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got));
            // Searches all the text so far, so a blank line split between two reads is still
            // found. With headerEnd at 41 and a length of 5, wanted is 41 + 4 + 5 = 50 bytes;
            // without the header, npos fails the comparison and the body counts as 0.
            if (headerEnd == std::string::npos &&
                (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t length = request.find("Content-Length: ");
                wanted = headerEnd + 4 +
                         (length < headerEnd ? std::stoul(request.substr(length + 16)) : 0);
            }
            if (headerEnd != std::string::npos && request.size() >= wanted) {
                break;
            }
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        const std::string method = line.substr(0, line.find(' '));
        // "GET /a?n=5 HTTP/1.1" becomes the key "GET /a".
        std::string path = line.substr(method.size() + 1);
        path = path.substr(0, path.find(' '));
        path = path.substr(0, path.find('?'));
        const std::string key = method + " " + path;
        {
            // Noted before the reply goes out, so a client that has its answer also finds its
            // request in requests().
            std::lock_guard lock(mutex_);
            requests_.push_back(key);
        }
        const auto found = answers_.find(key);
        const Answer reply =
            found != answers_.end() ? found->second : Answer{404, "text/plain", ""};
        std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\n";
        if (reply.status != 204) {
            response += "Content-Type: " + reply.contentType +
                        "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
        }
        response += "Connection: close\r\n\r\n" + reply.body;
        // write() may take only part of the response, so the loop goes on from what was sent.
        for (std::size_t sent = 0; sent < response.size();) {
            const ssize_t wrote = write(connection, response.data() + sent, response.size() - sent);
            if (wrote <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(wrote);
        }
    }

    std::map<std::string, Answer> answers_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Mutable so that the const requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};
