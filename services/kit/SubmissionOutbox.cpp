/*
 * Keeps a bounded first-in, first-out list of JSON run bodies in memory and mirrors it to numbered
 * store keys after each change. The constructor loads and repairs the saved list, queue() appends
 * to it and to the sender's own list together, and remove() takes out a finished run. Serials link
 * the two lists; they are handed out anew at each load and are not saved, so they mean nothing
 * across launches.
 */
#include "services/kit/SubmissionOutbox.h"

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace kit {

namespace {

constexpr const char* kCountKey = "kit.outbox.count";
// Earlier or damaged files may name more entries than are kept; more than this is damage alone.
constexpr std::int32_t kMaxStoredCount = 1000;
constexpr std::array<const char*, 3> kRunFields{"player", "name", "replay"};

std::string entryKey(std::size_t index) {
    return "kit.outbox." + std::to_string(index);
}

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

} // namespace

// Applied both to stored bodies and to new ones, so what add() accepts also passes at the next
// load. Extra fields are allowed; a missing or non-string one is refused.
bool SubmissionOutbox::isRunRequest(const std::string& body) {
    if (body.empty() || body.size() > kMaxBodyBytes) {
        return false;
    }
    // With exceptions turned off, malformed text yields a discarded value, which the is_object()
    // test rejects.
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (!parsed.is_object()) {
        return false;
    }
    return std::all_of(kRunFields.begin(), kRunFields.end(), [&parsed](const char* field) {
        const auto found = parsed.find(field);
        return found != parsed.end() && found->is_string();
    });
}

SubmissionOutbox::SubmissionOutbox() {
    const std::int32_t count = store().getInteger(kCountKey, 0);
    std::string damage;
    std::size_t stored = 0;
    if (count < 0 || count > kMaxStoredCount) {
        damage = "its count " + std::to_string(count) + " is out of range";
    } else {
        stored = static_cast<std::size_t>(count);
        std::size_t dropped = 0;
        for (std::size_t i = 0; i < stored; ++i) {
            std::string body = store().getString(entryKey(i), "");
            if (isRunRequest(body)) {
                // Good entries close up over bad ones: with a count of 5 and a broken entry 2,
                // four remain under keys 0 to 3, and write(5) empties key 4.
                entries_.push_back({nextSerial_++, std::move(body)});
            } else {
                ++dropped;
            }
        }
        if (dropped > 0) {
            damage = std::to_string(dropped) + " of its entries are not runs";
        }
    }
    // The oldest runs go first when there are too many.
    while (entries_.size() > kMaxWaiting) {
        entries_.pop_front();
    }
    if (!damage.empty()) {
        engine::Log::info("kit", "the saved leaderboard outbox was damaged (" + damage +
                                     "); kept its " + std::to_string(entries_.size()) +
                                     " good runs");
    }
    if (!damage.empty() || stored != entries_.size()) {
        write(stored);
    }
}

SubmissionOutbox::Entry SubmissionOutbox::add(std::string body,
                                              std::vector<std::uint64_t>& pushedOut) {
    if (!isRunRequest(body)) {
        // The empty entry has serial 0, which queue() takes as the refusal, so no real entry may
        // carry that serial.
        return {};
    }
    // Taken before the push, because write() needs the number of keys in use so far to know which
    // to empty.
    const std::size_t stored = entries_.size();
    entries_.push_back({nextSerial_++, std::move(body)});
    while (entries_.size() > kMaxWaiting) {
        pushedOut.push_back(entries_.front().serial);
        entries_.pop_front();
    }
    write(stored);
    return entries_.back();
}

bool SubmissionOutbox::queue(std::string body, std::deque<Entry>& sending) {
    std::vector<std::uint64_t> pushedOut;
    const Entry entry = add(std::move(body), pushedOut);
    if (entry.serial == 0) {
        engine::Log::info("kit", "a run too long for the online leaderboard is not sent");
        return false;
    }
    // Runs dropped from the saved list must leave the sender's list too, or they would still be
    // sent. The caller has to hold whatever lock guards that list.
    std::erase_if(sending, [&pushedOut](const Entry& waiting) {
        return std::find(pushedOut.begin(), pushedOut.end(), waiting.serial) != pushedOut.end();
    });
    sending.push_back(entry);
    return true;
}

void SubmissionOutbox::remove(std::uint64_t serial) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [serial](const Entry& entry) {
        return entry.serial == serial;
    });
    // Reached when a run was pushed out while it was being sent: its removal arrives later and
    // finds nothing.
    if (found == entries_.end()) {
        return;
    }
    const std::size_t stored = entries_.size();
    entries_.erase(found);
    // Later entries have moved down one key, so all are rewritten: removing the first of three
    // rewrites keys 0 and 1, empties key 2 and stores a count of 2.
    write(stored);
}

void SubmissionOutbox::write(std::size_t storedCount) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        store().setString(entryKey(i), entries_[i].body);
    }
    // Entries no longer counted are emptied, so a long replay does not stay in the file.
    for (std::size_t i = entries_.size(); i < std::min<std::size_t>(storedCount, kMaxStoredCount);
         ++i) {
        store().setString(entryKey(i), "");
    }
    store().setInteger(kCountKey, static_cast<std::int32_t>(entries_.size()));
    store().flush();
}

} // namespace kit
