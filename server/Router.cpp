#include "server/Router.h"

void Router::add(std::string method, std::string path, std::string name, Handler handler) {
    routes_.push_back({std::move(method), std::move(path), std::move(name), std::move(handler)});
}

Router::Found Router::find(const std::string& method, const std::string& path) const {
    Found found;
    for (const Route& route : routes_) {
        if (route.path != path) {
            continue;
        }
        found.pathKnown = true;
        found.allowed += (found.allowed.empty() ? "" : ", ") + route.method;
        if (route.method == method) {
            found.route = &route;
        }
    }
    return found;
}
