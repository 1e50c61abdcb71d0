// Installed<Interface, Fallback>: the one implementation of an interface that the program has put
// in place (an audio backend, a store, a services kit), reached from anywhere on the frame thread.
// Until one is installed, and whenever null is, a fresh Fallback stands in, so there is always
// one to call. install() hands back the one it replaced, for the caller to let go of after.
// Depends on the standard library only.
#pragma once

#include <memory>
#include <utility>

namespace engine {

template <typename Interface, typename Fallback> class Installed {
public:
    static Interface& get() { return *slot(); }

    static std::unique_ptr<Interface> install(std::unique_ptr<Interface> instance) {
        if (!instance) {
            instance = std::make_unique<Fallback>();
        }
        std::swap(slot(), instance);
        return instance;
    }

private:
    static std::unique_ptr<Interface>& slot() {
        static std::unique_ptr<Interface> current = std::make_unique<Fallback>();
        return current;
    }
};

} // namespace engine
