// FuzzCheck: the one way a fuzz target reports a broken property: a line on stderr naming it,
// then abort, which libFuzzer records as a crash with the input that caused it. Header only.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void fuzzCheck(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "fuzz property broken: %s\n", property);
        std::abort();
    }
}
