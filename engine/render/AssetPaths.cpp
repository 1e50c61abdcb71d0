#include "engine/render/AssetPaths.h"

#include <mutex>

namespace engine {
namespace {

struct AssetRoot {
    std::mutex mutex;
    std::string path;
};

AssetRoot& assetRoot() {
    static AssetRoot root;
    return root;
}

} // namespace

void AssetPaths::setRoot(std::string root) {
    AssetRoot& r = assetRoot();
    const std::lock_guard lock(r.mutex);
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
    const std::string root = getRoot();
    if (root.empty()) {
        return file;
    }
    return root + "/" + file;
}

} // namespace engine
