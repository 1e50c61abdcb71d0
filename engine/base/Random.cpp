#include "engine/base/Random.h"

#include <cstdlib>

namespace engine {

void Random::seed(long value) {
    ::srand48(value);
}

long Random::next() {
    return ::lrand48();
}

} // namespace engine
