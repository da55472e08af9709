/*
 * Steps a 32-bit state and scales it to the range asked for; the state can be seeded from a packed
 * time of day. Both seeding methods end in timeOfDaySeed, so equal times give equal sequences. The
 * new state is stored before it is scaled, so the ranges asked for never influence the states that
 * follow.
 */
#include "shell/backdrop/random_generator.h"

#include <chrono>
#include <ctime>

namespace quor::shell {

namespace {

// The multiplier is one more than a multiple of four and the increment is odd, so the state runs
// through all 2^32 values before it repeats.
constexpr std::uint32_t kMultiplier = 134775813U;
constexpr std::uint32_t kIncrement = 1U;

// Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
std::uint32_t nextState(std::uint32_t state) {
    return state * kMultiplier + kIncrement;
}

// Scales a 32-bit state into 0 .. n - 1 by keeping the high half of the product; truncation,
// no rounding, so n itself is never reached.
std::uint16_t scaleToRange(std::uint32_t state, std::uint16_t n) {
    // Widened before multiplying, or the high half would be lost. State 0x80000000 with n = 10
    // gives 5.
    const std::uint64_t product = static_cast<std::uint64_t>(state) * n;
    return static_cast<std::uint16_t>(product >> 32);
}

std::uint32_t byteOf(int value) {
    return static_cast<std::uint32_t>(value) & 0xFFU;
}

} // namespace

// 13:45:30.50 packs to 0x0D2D1E32; the masking in byteOf keeps a value from spilling into its
// neighbour.
std::uint32_t timeOfDaySeed(int hours, int minutes, int seconds, int hundredths) {
    return (byteOf(hours) << 24) | (byteOf(minutes) << 16) | (byteOf(seconds) << 8) |
           byteOf(hundredths);
}

void RandomGenerator::seedFromTimeOfDay(int hours, int minutes, int seconds, int hundredths) {
    randomSeed_ = timeOfDaySeed(hours, minutes, seconds, hundredths);
}

void RandomGenerator::seedFromLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        local = std::tm{};
    }
    // to_time_t may round up, which makes this difference negative; it then counts as 0
    // hundredths.
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    const auto hundredths =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
    seedFromTimeOfDay(local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(hundredths < 0 ? 0 : hundredths % 100));
}

std::uint16_t RandomGenerator::random(std::uint16_t n) {
    randomSeed_ = nextState(randomSeed_);
    return scaleToRange(randomSeed_, n);
}

} // namespace quor::shell
