/*
 * Turns the command line into a ServerOptions by walking the arguments in pairs of name and value
 * over a set of defaults. Numbers pass through readNumber and origins through isOrigin before they
 * reach a field, and the first bad argument ends the parse with its reason in error. The burst
 * sizes are worked out last, from whatever rates the loop left. A repeated option simply
 * overwrites the earlier value.
 */
#include "server/ServerOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Accepts text only when the whole of it is a number within low and high, both included. On
// failure out keeps its old value.
bool readNumber(const std::string& text, double low, double high, double& out) {
    double value = 0.0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12abc" parses as 12 and is caught
    // by the end check. It also reads "nan", which would slip through both range comparisons
    // because they are false for NaN; isfinite catches it.
    if (problem != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// "http://" or "https://", then a host and maybe a port: letters, digits, '.', '-', ':', '[', ']'.
// Nothing else, so the value can go into a header as it is.
bool isOrigin(const std::string& text) {
    const std::size_t scheme = text.find("://");
    if (scheme == std::string::npos) {
        return false;
    }
    const std::string name = text.substr(0, scheme);
    const std::string host = text.substr(scheme + 3);
    return (name == "http" || name == "https") && !host.empty() &&
           std::all_of(host.begin(), host.end(), [](char c) {
               // isalnum is undefined for negative values other than EOF, and a plain char above
               // 127 may be negative, hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                      c == ':' || c == '[' || c == ']';
           });
}

} // namespace

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string& error) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help") {
            // error is left untouched here: the caller tells a request for help from a mistake by
            // whether error is empty.
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value, or is not an option";
            return std::nullopt;
        }
        // Moves i onto the value, so the loop's own increment then lands on the next name. The
        // value is not looked at as an option, even if it begins with dashes.
        const std::string& value = arguments[++i];
        double number = 0.0;
        const auto numberIn = [&](double low, double high, double& field) {
            if (!readNumber(value, low, high, number)) {
                error = name + " takes a number from " + std::to_string(low) + " to " +
                        std::to_string(high);
                return false;
            }
            field = number;
            return true;
        };
        if (name == "--listen") {
            // The last colon splits the value because a host may contain colons itself:
            // "[::1]:8080" gives the host "[::1]" and port 8080. A colon in first place means
            // there is no host and is refused.
            const std::size_t colon = value.rfind(':');
            double port = 0.0;
            if (colon == std::string::npos || colon == 0 ||
                !readNumber(value.substr(colon + 1), 0, 65535, port)) {
                error = "--listen takes HOST:PORT (port 0 for any free port)";
                return std::nullopt;
            }
            options.host = value.substr(0, colon);
            options.port = static_cast<int>(port);
        } else if (name == "--allow-origin") {
            if (!isOrigin(value)) {
                error = "--allow-origin takes an origin such as https://zundra.example:8443";
                return std::nullopt;
            }
            options.allowOrigin = value;
        } else if (name == "--store") {
            options.store = value;
        } else if (name == "--assets") {
            options.assets = value;
        } else if (name == "--max-run-seconds") {
            if (!numberIn(1, 7200, options.maxRunSeconds)) {
                return std::nullopt;
            }
        } else if (name == "--max-body-bytes") {
            double bytes = 0.0;
            if (!numberIn(1024, 4 * 1024 * 1024, bytes)) {
                return std::nullopt;
            }
            // The range was checked while the value was still a double, so the conversion can
            // neither go negative nor overflow.
            options.maxBodyBytes = static_cast<std::size_t>(bytes);
        } else if (name == "--player-submits-per-minute") {
            if (!numberIn(0.01, 1e6, options.playerSubmitsPerMinute)) {
                return std::nullopt;
            }
        } else if (name == "--address-submits-per-minute") {
            if (!numberIn(0.01, 1e6, options.addressSubmitsPerMinute)) {
                return std::nullopt;
            }
        } else if (name == "--address-queries-per-minute") {
            if (!numberIn(0.01, 1e6, options.addressQueriesPerMinute)) {
                return std::nullopt;
            }
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    // Bursts follow the rates: a tenth of a minute's worth, never below a few.
    options.playerSubmitBurst = std::max(3.0, options.playerSubmitsPerMinute / 10);
    // Done after the loop so that the order of options does not matter. A rate of 500 a minute
    // gives a burst of 50, while 150 would give 15 and is raised to the floor of 20.
    options.addressSubmitBurst = std::max(20.0, options.addressSubmitsPerMinute / 10);
    options.addressQueryBurst = std::max(60.0, options.addressQueriesPerMinute / 10);
    return options;
}
