/*
 * Matches a request against the routes one path segment at a time. find() walks the whole table
 * even after a hit, because it also gathers the methods the path takes.
 */
#include "server/Router.h"

void Router::add(std::string method, std::string path, std::string name, Handler handler) {
    routes_.push_back({std::move(method), std::move(path), std::move(name), std::move(handler)});
}

namespace {

bool matches(std::string_view pattern, std::string_view path) {
    for (std::size_t index = 0;; ++index) {
        const std::string_view wanted = Router::segment(pattern, index);
        const std::string_view given = Router::segment(path, index);
        // Both must run out together and agree on a final slash, so "/v1/runs/" does not match
        // "/v1/runs". Testing for empty first also keeps "{}" from matching an empty segment.
        if (wanted.empty() || given.empty()) {
            return wanted.empty() && given.empty() && pattern.ends_with('/') == path.ends_with('/');
        }
        if (wanted != "{}" && wanted != given) {
            return false;
        }
    }
}

} // namespace

// The result is a view into path, so it must not outlive the path's text.
std::string_view Router::segment(std::string_view path, std::size_t index) {
    std::size_t start = path.starts_with('/') ? 1 : 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            return {};
        }
        start = slash + 1;
    }
    if (start > path.size()) {
        return {};
    }
    const std::size_t end = path.find('/', start);
    return path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

Router::Found Router::find(const std::string& method, const std::string& path) const {
    Found found;
    for (const Route& route : routes_) {
        if (!matches(route.path, path)) {
            continue;
        }
        found.pathKnown = true;
        found.allowed += (found.allowed.empty() ? "" : ", ") + route.method;
        if (route.method == method) {
            // This points into routes_, so a later add() may leave it dangling.
            found.route = &route;
        }
    }
    return found;
}
