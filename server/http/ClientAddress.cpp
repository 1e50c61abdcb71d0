/*
 * Starts from the connection's peer and walks the forwarded addresses backwards for as long as
 * each one is a trusted proxy. Several header values are first joined into one list in their order
 * of arrival.
 */
#include "server/http/ClientAddress.h"

#include <algorithm>

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

bool ClientAddress::isTrustedProxy(std::string_view address) const {
    return std::any_of(trusted_.begin(), trusted_.end(),
                       [address](const AddressRange& range) { return range.contains(address); });
}

std::string ClientAddress::of(const std::string& peer,
                              const std::vector<std::string_view>& forwardedFor) const {
    if (!isTrustedProxy(peer)) {
        return peer;
    }
    std::vector<std::string_view> hops;
    for (const std::string_view header : forwardedFor) {
        std::size_t start = 0;
        // With <= an empty header, or the end after a last comma, still gives one empty hop, which
        // stops the walk below.
        while (start <= header.size()) {
            const std::size_t comma = std::min(header.find(',', start), header.size());
            hops.push_back(trimmed(header.substr(start, comma - start)));
            start = comma + 1;
        }
    }
    std::string nearest = peer;
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const std::string address = AddressRange::canonical(*hop);
        if (address.empty()) {
            // Not an address: whatever stands left of it is the client's own word. The last
            // trusted hop vouched for nothing more than itself.
            return nearest;
        }
        if (!isTrustedProxy(address)) {
            return address;
        }
        nearest = address;
    }
    return nearest;
}
