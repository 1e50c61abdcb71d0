/*
 * Keeps a total and a map of counts per address under one mutex, so checking the caps and counting
 * the connection are one step. An address with nothing open has no entry, so the map can't outgrow
 * the open connections.
 */
#include "server/http/ConnectionCounter.h"

ConnectionCounter::Admission ConnectionCounter::admit(const std::string& address,
                                                      bool exemptFromAddressCap) {
    std::lock_guard lock(mutex_);
    if (open_ >= maxInAll_) {
        return Admission::TooManyInAll;
    }
    std::size_t& fromAddress = perAddress_[address];
    if (!exemptFromAddressCap && fromAddress >= maxPerAddress_) {
        // The lookup above has just created this entry; under a cap of 0 it would stay behind.
        if (fromAddress == 0) {
            perAddress_.erase(address);
        }
        return Admission::TooManyFromAddress;
    }
    ++fromAddress;
    ++open_;
    return Admission::Admitted;
}

void ConnectionCounter::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto found = perAddress_.find(address);
    if (found == perAddress_.end()) {
        return;
    }
    --open_;
    if (--found->second == 0) {
        perAddress_.erase(found);
    }
}

std::size_t ConnectionCounter::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}
