// HttpRequest and HttpResponse: one exchange as the handlers see it, with nothing of the socket
// or of the parser behind it. Header names are kept in lower case. Plain data; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method; // "GET", "POST", ...
    std::string path;   // the target up to '?', not decoded
    std::string query;  // after '?', not decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;   // the address the connection comes from
    std::string client; // the player's address: the peer, or what a trusted proxy forwarded

    // The first header of that (lower-case) name, or empty.
    std::string_view header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (key == name) {
                return value;
            }
        }
        return {};
    }
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};
