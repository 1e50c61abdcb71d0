// AddressRange: a block of IP addresses written the CIDR way ("10.0.0.0/8", "2001:db8::/32", or
// one address alone), and whether an address lies in it. An IPv4 address seen through an IPv6
// socket ("::ffff:10.1.2.3") is taken as the IPv4 address it is. Pure; any thread. Depends on
// Asio's address types.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class AddressRange {
public:
    // The range, or nothing when the text is not one.
    static std::optional<AddressRange> parse(std::string_view text);
    bool contains(std::string_view address) const;

    // The address in its plain written form (IPv4-mapped IPv6 as IPv4), or empty when the text
    // is not an address.
    static std::string canonical(std::string_view address);

private:
    struct Bytes {
        std::array<unsigned char, 16> value{};
        bool v4 = false;
    };
    static std::optional<Bytes> bytesOf(std::string_view address);

    Bytes base_;
    int prefixBits_ = 0;
};
