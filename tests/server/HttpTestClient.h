// HttpTestClient: a plain HTTP/1.1 client for the server tests, on a blocking socket to
// 127.0.0.1: one kept-alive connection (made again when the server closed it), whole requests or
// raw bytes, and answers read as the server framed them (Content-Length). Every wait has a
// limit, so a server that never answers fails the test instead of hanging it.
#pragma once

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

// One parsed answer. A status of 0 stands for every way of having none, such as no connection, a
// wait that ran out or a malformed head, so callers can test the object itself. header() compares
// names exactly, so ask in lower case; a missing field and an empty one both come back as an empty
// string.
struct HttpAnswer {
    int status = 0;                             // 0: no answer
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    explicit operator bool() const { return status != 0; }
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class HttpTestClient {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    explicit HttpTestClient(int port, std::chrono::milliseconds patience = std::chrono::seconds(30),
                            const std::string& fromAddress = "")
        : port_(port), patience_(patience), from_(fromAddress) {}
    ~HttpTestClient() { disconnect(); }
    // The destructor closes fd_, so a copy would close the same descriptor twice.
    HttpTestClient(const HttpTestClient&) = delete;
    HttpTestClient& operator=(const HttpTestClient&) = delete;

    HttpAnswer get(const std::string& path, const Headers& headers = {}) {
        return request("GET", path, "", headers);
    }
    HttpAnswer post(const std::string& path, const std::string& body,
                    const std::string& contentType = "application/json", Headers headers = {}) {
        // An empty contentType leaves the field out altogether.
        if (!contentType.empty()) {
            headers.emplace_back("Content-Type", contentType);
        }
        return request("POST", path, body, headers);
    }
    HttpAnswer request(const std::string& method, const std::string& path, const std::string& body,
                       const Headers& headers = {}) {
        std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (const auto& [name, value] : headers) {
            text += name + ": " + value + "\r\n";
        }
        // An empty POST still states a length of 0, so the server can tell that no body follows.
        if (!body.empty() || method == "POST") {
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        }
        text += "\r\n" + body;
        // A kept-alive connection the server has since closed is made again once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // connected() only knows that this side still holds a descriptor. A close by the
            // server shows up in send() or read(), which is why the loop has a second attempt. A
            // read that times out also leads to it, so the same bytes can go out twice and the
            // call can outlast one patience.
            if (!connected() && !connect()) {
                return {};
            }
            if (send(text)) {
                HttpAnswer answer = read();
                if (answer || attempt == 1) {
                    return answer;
                }
            }
            disconnect();
        }
        return {};
    }

    bool connect() {
        // Drops the previous descriptor first, so connect() can be called repeatedly without
        // leaking one.
        disconnect();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!from_.empty()) {
            // Picks the source address the server will see, for example 127.0.0.2. The port stays
            // 0 from the zero initialisation, so the kernel chooses it.
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from_.c_str(), &local.sin_addr);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            disconnect();
            return false;
        }
        // Sends small writes at once instead of holding them back to be merged with later ones.
        const int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Bytes left from the previous connection must not be taken for the start of an answer on
        // this one.
        received_.clear();
        return true;
    }
    bool connected() const { return fd_ >= 0; }
    // Leaves received_ alone, so bytes that came before the close can still be read.
    void disconnect() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }

    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // write to a closed connection into an error return; otherwise SIGPIPE could end the
            // test process.
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }

    // One answer from the connection, or none when it closes or the patience runs out.
    HttpAnswer read() {
        std::size_t end = std::string::npos;
        while ((end = received_.find("\r\n\r\n")) == std::string::npos) {
            if (!receiveMore()) {
                return {};
            }
        }
        HttpAnswer answer = head(received_.substr(0, end));
        if (!answer) {
            return {};
        }
        const std::size_t length = contentLength(answer);
        // Head, blank line and body make up the answer: a 34-byte head with Content-Length 2 needs
        // 34 + 4 + 2 = 40 bytes. If the wait fails, nothing is erased, so a later read() starts
        // again from the same bytes.
        while (received_.size() < end + 4 + length) {
            if (!receiveMore()) {
                return {};
            }
        }
        answer.body = received_.substr(end + 4, length);
        // Anything past this answer stays for the next read().
        received_.erase(0, end + 4 + length);
        if (answer.header("connection") == "close") {
            disconnect();
        }
        return answer;
    }

    // The answer that the whole of these bytes is, or none.
    static HttpAnswer parse(const std::string& received) {
        const std::size_t end = received.find("\r\n\r\n");
        HttpAnswer answer = end == std::string::npos ? HttpAnswer() : head(received.substr(0, end));
        // Too few bytes give no answer; bytes beyond the stated length are ignored.
        if (answer && received.size() >= end + 4 + contentLength(answer)) {
            answer.body = received.substr(end + 4, contentLength(answer));
            return answer;
        }
        return {};
    }

    int descriptor() const { return fd_; }

    // Whether the server closes the connection (and sends nothing more) within the patience.
    bool closedByServer() {
        // Whatever still arrives is kept in received_, and each arrival starts the patience
        // afresh. The loop ends on a timeout with fd_ still open, or on a close with fd_ at -1.
        while (receiveMore()) {
        }
        return fd_ < 0 || lastReadClosed_;
    }

    // Bytes available at once without waiting, after the first of them has come.
    std::string firstArrival() {
        // Bytes left over from earlier reads count as the arrival and are returned without
        // touching the socket. Otherwise one wait and one receive follow, and the result is empty
        // on a timeout or a close.
        std::string got = received_;
        received_.clear();
        if (got.empty() && waitReadable()) {
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                got.assign(buffer, static_cast<std::size_t>(n));
            }
        }
        return got;
    }

private:
    // The status line and the header fields.
    static HttpAnswer head(const std::string& text) {
        HttpAnswer answer;
        std::size_t line = text.find("\r\n");
        const std::string status = text.substr(0, line);
        // "HTTP/1.1 200" is 12 characters with the code at offset 9, so anything shorter cannot
        // hold a status.
        if (status.size() < 12 || status.rfind("HTTP/1.", 0) != 0) {
            return {};
        }
        answer.status = std::atoi(status.c_str() + 9);
        // line is the line break before the next field. The text ends without one, so for the last
        // field next is npos and substr() stops at the end of the text. A repeated name keeps its
        // last value.
        while (line != std::string::npos && line < text.size()) {
            const std::size_t next = text.find("\r\n", line + 2);
            const std::string field = text.substr(line + 2, next - line - 2);
            const std::size_t colon = field.find(':');
            if (colon != std::string::npos) {
                std::string name = field.substr(0, colon);
                // tolower() needs a non-negative value, hence the unsigned char.
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                const std::size_t value = field.find_first_not_of(' ', colon + 1);
                answer.headers[name] = value == std::string::npos ? "" : field.substr(value);
            }
            line = next;
        }
        return answer;
    }
    static std::size_t contentLength(const HttpAnswer& answer) {
        const std::string length = answer.header("content-length");
        return length.empty() ? 0 : std::stoul(length);
    }
    bool waitReadable() {
        // The patience limits each wait, not the whole answer. poll() also reports a hang-up as
        // ready, and the receive that follows then finds the close.
        pollfd ready{fd_, POLLIN, 0};
        return fd_ >= 0 && ::poll(&ready, 1, static_cast<int>(patience_.count())) == 1;
    }
    bool receiveMore() {
        lastReadClosed_ = false;
        if (!waitReadable()) {
            return false;
        }
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            lastReadClosed_ = true;
            disconnect();
            return false;
        }
        received_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int port_;
    std::chrono::milliseconds patience_;
    std::string from_;
    int fd_ = -1;
    // Bytes received but not yet handed out, starting at the next answer's first byte.
    std::string received_;
    bool lastReadClosed_ = false;
};
