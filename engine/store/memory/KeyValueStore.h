// memory::KeyValueStore: a store that lives in memory only, the default before a real store is
// installed and the store of tests. flush() counts, so tests can see that a save flushed, and
// runs the merge over what the store holds. Depends on the store interface only.
#pragma once

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoredValues.h"

#include <string>

namespace engine::memory {

class KeyValueStore final : public engine::KeyValueStore {
public:
    std::int32_t getInteger(std::string_view key, std::int32_t defaultValue) const override;
    void setInteger(std::string_view key, std::int32_t value) override;
    bool getBool(std::string_view key, bool defaultValue) const override;
    void setBool(std::string_view key, bool value) override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    void setString(std::string_view key, std::string_view value) override;
    void flush() override;

    // Test helpers: look at and edit the store as a hand-edited file would.
    bool contains(std::string_view key) const;
    void erase(std::string_view key);
    std::size_t size() const { return values_.size(); }
    int flushCount() const { return flushCount_; }
    // How many sets happened; a load that writes nothing leaves it unchanged.
    int setCount() const { return setCount_; }

private:
    void put(std::string_view key, StoredValue value);

    StoredValues values_;
    int flushCount_ = 0;
    int setCount_ = 0;
};

} // namespace engine::memory
