// ConnectionCounter: the open connections, in all and per address, against their caps. A
// connection over a cap is closed as soon as it is accepted, so one address (or everyone at
// once) can hold only so many sockets and so much memory. Addresses exempt from the per-address
// cap (a trusted proxy carries many players) still count in all. Thread-safe.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class ConnectionCounter {
public:
    enum class Admission { Admitted, TooManyInAll, TooManyFromAddress };

    ConnectionCounter(std::size_t maxInAll, std::size_t maxPerAddress)
        : maxInAll_(maxInAll), maxPerAddress_(maxPerAddress) {}

    // Counts the connection when it is admitted; each admitted one is released once.
    Admission admit(const std::string& address, bool exemptFromAddressCap);
    void release(const std::string& address);
    std::size_t open() const;

private:
    std::size_t maxInAll_;
    std::size_t maxPerAddress_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
};
