// Array new for the whole test program, with a switch that makes it fail: the collection's
// item array is the one allocation whose failure the folder code must survive.
#include "folder_test_support.h"

#include <cstdlib>
#include <new>

namespace quor::test {
bool failArrayNew = false;
} // namespace quor::test

void* operator new[](std::size_t size) {
    if (quor::test::failArrayNew) {
        throw std::bad_alloc();
    }
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (quor::test::failArrayNew) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
