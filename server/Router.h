// Router: the API's table of routes, each a method, an exact path, the name it is counted under
// and its handler. New endpoints are one more line where the server builds its table. Finding a
// route tells apart a path nobody serves (404) from a method the path does not take (405).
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

private:
    std::vector<Route> routes_;
};
