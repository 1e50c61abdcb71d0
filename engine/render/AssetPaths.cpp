/*
 * Holds the process-wide asset root, turns file names into paths under it, and searches candidate
 * folders for a usable set of assets. find() only reports a folder; the caller has to pass it to
 * setRoot() before resolve() uses it.
 */
#include "engine/render/AssetPaths.h"

#include <mutex>
#include <system_error>

namespace engine {
namespace {

struct AssetRoot {
    std::mutex mutex;
    std::string path;
};

// Built on first use, so it also works when called from another static initialiser.
AssetRoot& assetRoot() {
    static AssetRoot root;
    return root;
}

} // namespace

void AssetPaths::setRoot(std::string root) {
    AssetRoot& r = assetRoot();
    const std::lock_guard lock(r.mutex);
    // Trailing slashes go because resolve() adds its own: "/opt/game//" becomes "/opt/game". A
    // lone "/" is kept.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    r.path = std::move(root);
}

std::string AssetPaths::getRoot() {
    AssetRoot& r = assetRoot();
    const std::lock_guard lock(r.mutex);
    return r.path;
}

std::string AssetPaths::resolve(const std::string& file) {
    if (!file.empty() && file.front() == '/') {
        return file;
    }
    // Works on a copy, so a concurrent setRoot() cannot change the root between the check and the
    // join.
    const std::string root = getRoot();
    if (root.empty()) {
        return file;
    }
    return root + "/" + file;
}

std::optional<std::filesystem::path>
AssetPaths::find(const std::vector<std::filesystem::path>& candidates,
                 const std::vector<std::string>& files, std::string& error) {
    constexpr std::size_t kMissingAllowed = 1;
    constexpr std::size_t kMissingNamed = 3;
    for (const std::filesystem::path& folder : candidates) {
        std::vector<std::string> missing;
        for (const std::string& file : files) {
            std::error_code ignored;
            // The error_code overload does not throw; a path that cannot be examined counts as
            // missing.
            if (!std::filesystem::is_regular_file(folder / file, ignored)) {
                missing.push_back(file);
            }
        }
        // Tested before the allowance below, so with a single-file list a folder lacking that file
        // is skipped, not accepted. An empty list skips every candidate.
        if (missing.size() == files.size()) {
            continue;
        }
        if (missing.size() <= kMissingAllowed) {
            return folder;
        }
        // The search ends at the first incomplete folder, even if a later candidate is whole.
        error = "the asset folder " + folder.string() +
                " is incomplete: " + std::to_string(missing.size()) + " of " +
                std::to_string(files.size()) + " files are missing (";
        for (std::size_t i = 0; i < missing.size() && i < kMissingNamed; ++i) {
            error += (i == 0 ? "" : ", ") + missing[i];
        }
        error += missing.size() > kMissingNamed ? ", ...)" : ")";
        return std::nullopt;
    }
    error = "no game assets in";
    // Three candidates read as "A, B or C".
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        error += (i == 0                       ? " "
                  : i + 1 == candidates.size() ? " or "
                                               : ", ") +
                 candidates[i].string();
    }
    return std::nullopt;
}

} // namespace engine
