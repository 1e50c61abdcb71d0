/*
 * Turns command-line arguments into server settings by way of one table. Each row holds an
 * option's name, its help and default, and a function that checks a value and stores it, so
 * parse() and help() work from the same rows. parse() walks the arguments in pairs, lets the
 * matching row take each value, and derives the burst sizes once all rates are known. A new option
 * is a new row.
 */
#include "server/ServerOptions.h"

#include "server/ReplayJudge.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

namespace {

// Accepts the text only when all of it is one number within the bounds, both included: "12x", "
// 12" and an empty text all fail. out is left as it was on failure, so a field keeps its earlier
// value.
bool readNumber(const std::string& text, double low, double high, double& out) {
    double value = 0.0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". The finite check is what stops nan, which is neither
    // below low nor above high.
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
               // isalnum is undefined for negative values, which a plain char can hold for bytes
               // above 127, hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                      c == ':' || c == '[' || c == ']';
           });
}

// sqlite:PATH, a PostgreSQL URL, or PostgreSQL's key=value form.
bool isStoreAddress(const std::string& text) {
    // Searching backwards from position 0 can match only at the start of the text.
    const auto startsWith = [&text](const char* prefix) { return text.rfind(prefix, 0) == 0; };
    if (startsWith("sqlite:")) {
        // The prefix is 7 characters long, so this asks for at least one character of path.
        return text.size() > 7;
    }
    if (startsWith("postgresql://") || startsWith("postgres://")) {
        return true;
    }
    const std::size_t equals = text.find('=');
    const std::size_t colon = text.find(':');
    return equals != std::string::npos && equals > 0 &&
           (colon == std::string::npos || colon > equals);
}

// Stream formatting drops trailing zeros, so 600.0 reads as 600 in help and errors, where
// std::to_string would give 600.000000.
std::string shown(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// One row of the option table. value is only the placeholder shown in the help, and shownDefault
// is handed a default-built ServerOptions to read from. take writes straight into the options it
// is given.
struct Option {
    const char* name;
    const char* value;
    const char* help;
    std::function<std::string(const ServerOptions&)> shownDefault;
    // Takes the value; false with the reason in error.
    std::function<bool(ServerOptions&, const std::string&, std::string&)> take;
};

using Field = double ServerOptions::*;

// Builds the row for a setting of type double. The lambdas keep the field as a member pointer, and
// so work on whichever ServerOptions they are handed. They also keep the name pointer, not its
// text, so the name must outlive the table, as a literal does.
Option number(const char* name, const char* value, const char* help, Field field, double low,
              double high) {
    return {
        name, value, help, [field](const ServerOptions& o) { return shown(o.*field); },
        [name, field, low, high](ServerOptions& o, const std::string& text, std::string& error) {
            if (!readNumber(text, low, high, o.*field)) {
                error =
                    std::string(name) + " takes a number from " + shown(low) + " to " + shown(high);
                return false;
            }
            return true;
        }};
}

// Builds the row for an integer setting, with the field's type deduced from the member pointer.
// The bounds must fit that type, since they are all that guards the cast.
template <typename Integer>
Option whole(const char* name, const char* value, const char* help, Integer ServerOptions::*field,
             double low, double high) {
    return {
        name, value, help, [field](const ServerOptions& o) { return std::to_string(o.*field); },
        [name, field, low, high](ServerOptions& o, const std::string& text, std::string& error) {
            double read = 0.0;
            // The text is read as a double and must equal its own floor, so "1e3" is taken as 1000
            // and "2.5" is refused.
            if (!readNumber(text, low, high, read) || read != std::floor(read)) {
                error = std::string(name) + " takes a whole number from " + shown(low) + " to " +
                        shown(high);
                return false;
            }
            o.*field = static_cast<Integer>(read);
            return true;
        }};
}

const std::vector<Option>& options() {
    // Built once, on the first call, and shared from then on. The order of the rows is the order
    // help() prints them in.
    static const std::vector<Option> table = {
        {"--listen", "HOST:PORT", "where to listen; port 0 takes any free port",
         [](const ServerOptions& o) { return o.host + ":" + std::to_string(o.port); },
         [](ServerOptions& o, const std::string& text, std::string& error) {
             // The last colon splits host from port, since an IPv6 host has colons of its own:
             // "[::1]:8080" gives "[::1]" and 8080.
             const std::size_t colon = text.rfind(':');
             double port = 0.0;
             // A colon at position 0 means an empty host, which is refused.
             if (colon == std::string::npos || colon == 0 ||
                 !readNumber(text.substr(colon + 1), 0, 65535, port)) {
                 error = "--listen takes HOST:PORT (port 0 for any free port)";
                 return false;
             }
             o.host = text.substr(0, colon);
             // The brackets only set an IPv6 address apart from the port, so "[::1]" is kept as
             // "::1".
             if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') {
                 o.host = o.host.substr(1, o.host.size() - 2);
             }
             o.port = static_cast<int>(port);
             return true;
         }},
        {"--store", "ADDRESS",
         "the board: sqlite:PATH (one file, made when missing) or a PostgreSQL connection "
         "string (postgresql://USER@HOST/DB, or \"host=/var/run/postgresql dbname=zundra\")",
         [](const ServerOptions& o) { return o.store + ", in the folder it starts in"; },
         [](ServerOptions& o, const std::string& text, std::string& error) {
             if (!isStoreAddress(text)) {
                 error = "--store takes sqlite:PATH or a PostgreSQL connection string "
                         "(postgresql://... or \"host=... dbname=...\"), not " +
                         text.substr(0, 64);
                 return false;
             }
             o.store = text;
             return true;
         }},
        number("--max-run-seconds", "S", "longer runs are refused unplayed",
               &ServerOptions::maxRunSeconds, 1, 7200),
        whole("--max-body-bytes", "N", "larger request bodies are refused, chunked or not",
              &ServerOptions::maxBodyBytes, 1024, 4 * 1024 * 1024),
        number("--player-submits-per-minute", "N",
               "runs one player may send (bursts: a tenth of it, at least 3)",
               &ServerOptions::playerSubmitsPerMinute, 0.01, 1e6),
        number("--address-submits-per-minute", "N",
               "runs one address may send (bursts: a tenth of it, at least 20)",
               &ServerOptions::addressSubmitsPerMinute, 0.01, 1e6),
        number("--address-queries-per-minute", "N",
               "board requests one address may make (bursts: a tenth of it, at least 60)",
               &ServerOptions::addressQueriesPerMinute, 0.01, 1e6),
        whole("--max-connections", "N", "open connections in all", &ServerOptions::maxConnections,
              1, 1'000'000),
        whole("--max-connections-per-address", "N",
              "open connections from one address (a trusted proxy has no cap)",
              &ServerOptions::maxConnectionsPerAddress, 1, 1'000'000),
        number("--header-seconds", "S", "a request's headers must come within this",
               &ServerOptions::headerSeconds, 0.1, 600),
        number("--body-seconds", "S", "then its body within this", &ServerOptions::bodySeconds, 0.1,
               600),
        number("--idle-seconds", "S", "a kept-alive connection with no request is closed after",
               &ServerOptions::idleSeconds, 0.1, 600),
        {"--trusted-proxy", "CIDR",
         "a proxy whose X-Forwarded-For gives the client's address (say it once per range)",
         [](const ServerOptions&) { return std::string("none"); },
         [](ServerOptions& o, const std::string& text, std::string& error) {
             // Parsed here only to check it, and kept as text. trustedProxyRanges() parses it
             // again and relies on this check.
             if (!AddressRange::parse(text)) {
                 error = "--trusted-proxy takes an address or a range such as 10.0.0.0/8";
                 return false;
             }
             // Each use adds a range, whereas the other options overwrite, so the last value given
             // for one of them wins.
             o.trustedProxies.push_back(text);
             return true;
         }},
        {"--allow-origin", "ORIGIN", "the one web origin whose pages may call the API",
         [](const ServerOptions&) { return std::string("none but the server's own"); },
         [](ServerOptions& o, const std::string& text, std::string& error) {
             if (!isOrigin(text)) {
                 error = "--allow-origin takes an origin such as https://zundra.example:8443";
                 return false;
             }
             o.allowOrigin = text;
             return true;
         }},
        whole("--io-threads", "N", "threads for the connections", &ServerOptions::ioThreads, 1, 64),
        whole("--judge-threads", "N", "threads that play runs again (0: one a core)",
              &ServerOptions::judgeThreads, 0, ReplayJudge::kMaxThreads),
    };
    return table;
}

} // namespace

// Gives nothing both for --help and for a bad argument. Only the second sets error, so a caller
// that passes in an empty string can tell them apart. The arguments must not include the program's
// name, which would be read as an unknown option.
std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string& error) {
    ServerOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Handled before the table lookup because it takes no value. Options ahead of it have
        // already been checked, so a bad one among them is reported instead.
        if (name == "--help") {
            return std::nullopt;
        }
        const auto& table = options();
        const auto option = std::find_if(table.begin(), table.end(),
                                         [&name](const Option& o) { return name == o.name; });
        if (option == table.end()) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        // Stepping i here consumes the value, so the loop's own step lands on the next option's
        // name.
        if (!option->take(parsed, arguments[++i], error)) {
            return std::nullopt;
        }
    }
    // Bursts follow the rates: a tenth of a minute's worth, never below a few.
    parsed.playerSubmitBurst = std::max(3.0, parsed.playerSubmitsPerMinute / 10);
    // Computed after the loop, so repeated options have settled on their final rates. A rate of
    // 300 gives a burst of 30; a rate of 50 would give 5 and is raised to 20.
    parsed.addressSubmitBurst = std::max(20.0, parsed.addressSubmitsPerMinute / 10);
    parsed.addressQueryBurst = std::max(60.0, parsed.addressQueriesPerMinute / 10);
    return parsed;
}

std::string ServerOptions::help() {
    // Defaults are read from a fresh object, so the text follows the initial values in
    // ServerOptions without being edited by hand.
    const ServerOptions defaults;
    std::ostringstream out;
    out << "usage: zundra-server [OPTION VALUE]...\n"
           "The online leaderboard of Zundra: every run is played again by the game's own rules\n"
           "before its score is kept. SIGTERM or SIGINT stops it within two seconds.\n\n";
    for (const Option& option : options()) {
        out << "  " << option.name << ' ' << option.value << "\n      " << option.help
            << " (default: " << option.shownDefault(defaults) << ")\n";
    }
    out << "  --help\n      this text\n";
    return out.str();
}

std::vector<AddressRange> ServerOptions::trustedProxyRanges() const {
    std::vector<AddressRange> ranges;
    for (const std::string& text : trustedProxies) {
        // The dereference has no check of its own: it holds because parse() lets in only texts
        // that AddressRange::parse accepts. Code that fills trustedProxies directly must keep to
        // the same rule.
        ranges.push_back(*AddressRange::parse(text));
    }
    return ranges;
}
