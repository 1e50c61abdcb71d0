/*
 * Turns address text into raw bytes plus a family flag and does the comparing on those bytes.
 * Range parsing, matching and the canonical form all go through bytesOf, so they agree on what
 * counts as an address and on mapped IPv6 becoming IPv4.
 */
#include "server/http/AddressRange.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>

std::optional<AddressRange::Bytes> AddressRange::bytesOf(std::string_view address) {
    boost::system::error_code error;
    boost::asio::ip::address parsed = boost::asio::ip::make_address(std::string(address), error);
    if (error) {
        return std::nullopt;
    }
    if (parsed.is_v6() && parsed.to_v6().is_v4_mapped()) {
        parsed = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6());
    }
    // An IPv4 address fills the first four bytes; the other twelve stay zero.
    Bytes bytes;
    if (parsed.is_v4()) {
        const auto four = parsed.to_v4().to_bytes();
        std::copy(four.begin(), four.end(), bytes.value.begin());
        bytes.v4 = true;
    } else {
        bytes.value = parsed.to_v6().to_bytes();
    }
    return bytes;
}

std::optional<AddressRange> AddressRange::parse(std::string_view text) {
    const std::size_t slash = text.find('/');
    const std::optional<Bytes> base = bytesOf(text.substr(0, slash));
    if (!base) {
        return std::nullopt;
    }
    const int width = base->v4 ? 32 : 128;
    int bits = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        const auto [end, problem] =
            std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        // The digits must be used up to the end and fit the family: "8x", "-1" and nothing after
        // the slash are refused, and so is 33 for IPv4.
        if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size() ||
            bits < 0 || bits > width) {
            return std::nullopt;
        }
    }
    AddressRange range;
    range.base_ = *base;
    range.prefixBits_ = bits;
    return range;
}

bool AddressRange::contains(std::string_view address) const {
    const std::optional<Bytes> bytes = bytesOf(address);
    if (!bytes || bytes->v4 != base_.v4) {
        return false;
    }
    // Compares from the top bit of each byte down: /12 covers all of byte 0 and the masks 0x80 to
    // 0x10 of byte 1. With /0 the loop never runs, so every address of the same family matches.
    for (int bit = 0; bit < prefixBits_; ++bit) {
        const auto byte = static_cast<std::size_t>(bit / 8);
        const int mask = 0x80 >> (bit % 8);
        if ((bytes->value[byte] & mask) != (base_.value[byte] & mask)) {
            return false;
        }
    }
    return true;
}

std::string AddressRange::canonical(std::string_view address) {
    const std::optional<Bytes> bytes = bytesOf(address);
    if (!bytes) {
        return {};
    }
    if (bytes->v4) {
        return boost::asio::ip::address_v4(
                   {bytes->value[0], bytes->value[1], bytes->value[2], bytes->value[3]})
            .to_string();
    }
    return boost::asio::ip::address_v6(bytes->value).to_string();
}
