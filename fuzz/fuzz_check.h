#pragma once

#include <cstdlib>

namespace quor::fuzz {

// A broken promise of the code under test ends the run, so that libFuzzer keeps the input.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace quor::fuzz
