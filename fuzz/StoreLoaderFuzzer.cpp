// Fuzz target: the saved-data loader on arbitrary save.db contents. The bytes are written as
// save.db in a scratch folder, opened with the SQLite store and loaded by DataManager, as a
// launch does. Besides not crashing:
// - a file the store refuses is moved aside with its bytes intact (never deleted);
// - what DataManager loaded is what the next launch loads;
// - a save.db the game can write is, at the next launch, found undamaged with every check value
//   passing; one it may only read is reported once and left as it was.
#include "FuzzCheck.h"
#include "data/DataManager.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder for one input, removed with it (libFuzzer may end without running destructors
// of statics, so nothing is kept from one input to the next).
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zundra-fuzz-store-XXXXXX").string();
        fuzzCheck(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        folder_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path save() const { return folder_ / "save.db"; }

    std::vector<fs::path> damagedCopies() const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("save.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                copies.push_back(entry.path());
            }
        }
        return copies;
    }

private:
    fs::path folder_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything DataManager keeps, to compare one launch with the next.
struct Snapshot {
    std::array<std::int32_t, 7> values{};
    std::array<std::int32_t, DataManager::kSkinCount> skins{};
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const DataManager& data) {
    return {{data.starBalance, data.gamesPlayed, data.bestScore, data.selectedSkin, data.musicOn,
             data.soundOn, data.lastHouseAdDay},
            data.skinStates};
}

// What one launch saw: the values loaded, whether the store could write, and its log.
struct Launch {
    Snapshot loaded;
    bool writable = false;
    int failedChecks = 0;
    int storeErrors = 0;
};

// Loads save.db as a launch does.
Launch launch(const Scratch& scratch) {
    Launch result;
    const auto sink = engine::Log::addSink(
        [&result](engine::LogLevel level, std::string_view tag, std::string_view line) {
            result.failedChecks += line.find("HASHCHECK: FAIL") != std::string_view::npos ? 1 : 0;
            result.storeErrors += level == engine::LogLevel::Error && tag == "store" ? 1 : 0;
        });
    auto store = engine::sqlite::KeyValueStore::open(scratch.save());
    result.writable = store->isPersistent();
    engine::KeyValueStore::install(std::move(store));
    DataManager* data = DataManager::getInstance();
    data->loadData();
    result.loaded = snapshot(*data);
    engine::KeyValueStore::install(nullptr);
    engine::Log::removeSink(sink);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Most inputs are damaged saves, each reported; libFuzzer's own report is what counts.
    engine::Log::setErrorsToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scratch scratch;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(scratch.save(), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(size));

    const Launch first = launch(scratch);
    const std::vector<fs::path> damaged = scratch.damagedCopies();
    fuzzCheck(damaged.size() <= 1, "at most one copy is moved aside");
    if (!damaged.empty()) {
        fuzzCheck(readFile(damaged.front()) == bytes, "a refused file is kept byte for byte");
    }
    const Launch second = launch(scratch);
    fuzzCheck(first.loaded == second.loaded, "the next launch loads what this one loaded");
    if (!first.writable) {
        // A file SQLite reads but must not write (a newer writer's version): the game plays on
        // with its values, says so, and leaves it as it was.
        fuzzCheck(damaged.empty() && first.storeErrors == 1, "an unwritable save is reported once");
        fuzzCheck(readFile(scratch.save()) == bytes, "an unwritable save is left as it was");
        return 0;
    }
    fuzzCheck(second.writable, "the file written back opens for writing");
    fuzzCheck(scratch.damagedCopies().size() == damaged.size(),
              "the file written back is never found damaged");
    fuzzCheck(second.failedChecks == 0, "every check value passes at the next launch");
    return 0;
}
