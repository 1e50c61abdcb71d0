/*
 * Hands the exit status back unchanged and has no side effects.
 */
#include "engine/platform/EarlyExit.h"

namespace engine {

int EarlyExit::report(int status) {
    return status;
}

} // namespace engine
