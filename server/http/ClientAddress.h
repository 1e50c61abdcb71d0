// ClientAddress: whose request it is. The peer of the connection, unless that peer is a trusted
// proxy: then the address it forwarded in X-Forwarded-For, read from the right (each proxy
// appends the address it was reached from) past every trusted proxy to the first address that is
// not one. A header from anyone else is ignored, since any client can write one. Pure; any
// thread. Depends on AddressRange.
#pragma once

#include "server/http/AddressRange.h"

#include <string>
#include <string_view>
#include <vector>

class ClientAddress {
public:
    explicit ClientAddress(std::vector<AddressRange> trustedProxies)
        : trusted_(std::move(trustedProxies)) {}

    bool isTrustedProxy(std::string_view address) const;
    // forwardedFor: every X-Forwarded-For value of the request, in the order they came.
    std::string of(const std::string& peer,
                   const std::vector<std::string_view>& forwardedFor) const;

private:
    std::vector<AddressRange> trusted_;
};
