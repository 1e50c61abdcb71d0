// Random: the one process-wide POSIX 48-bit generator (srand48 / lrand48). Frame thread only, as
// the C library's generator is shared state. Depends on the C library.
#pragma once

namespace engine {

class Random {
public:
    static void seed(long value);
    // A draw in 0 .. 2^31 - 1.
    static long next();
};

} // namespace engine
