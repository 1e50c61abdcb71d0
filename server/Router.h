// Router: the API's table of routes, each a method, a path, the name it is counted under and its
// handler. A path is exact, but for segments written "{}", which match any one non-empty segment
// (a day, a run's id); the handler reads them with segment(). New endpoints are one more line
// where the server builds its table. Finding a route tells apart a path nobody serves (404) from
// a method the path does not take (405).
// Not thread-safe to add to; finding is, once the table is built.
#pragma once

#include "server/http/HttpMessage.h"
#include "server/http/HttpReply.h"

#include <functional>
#include <string>
#include <vector>

class Router {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply)>;

    struct Route {
        std::string method;
        std::string path;
        std::string name;
        Handler handler;
    };

    struct Found {
        const Route* route = nullptr; // the route, when the method and path have one
        bool pathKnown = false;       // some route serves the path, with another method
        std::string allowed;          // the methods the path takes, as an Allow header says them
    };

    void add(std::string method, std::string path, std::string name, Handler handler);
    Found find(const std::string& method, const std::string& path) const;

    // Segment `index` of a path (from 0, "/v1/runs/ID/replay" has "v1" at 0), or empty.
    static std::string_view segment(std::string_view path, std::size_t index);

private:
    std::vector<Route> routes_;
};
