#pragma once

#include <cstdint>

namespace quor::shell {

// The backdrop's pseudo-random generator: a 32-bit linear congruential generator,
//   randomSeed := randomSeed * 134775813 + 1   (mod 2^32),
// whose result for a range n is the high 32 bits of the 64-bit product of the new state and n,
// so that it lies in 0 .. n - 1 and is 0 for n = 0. Every call advances the state, even for
// n = 0 or 1.
class RandomGenerator {
public:
    RandomGenerator() = default;
    explicit RandomGenerator(std::uint32_t seed) : randomSeed_(seed) {}

    [[nodiscard]] std::uint32_t randomSeed() const { return randomSeed_; }
    void setRandomSeed(std::uint32_t seed) { randomSeed_ = seed; }

    // Packs the time of day as the old system clock reported it, one byte each from high to
    // low: hours, minutes, seconds, hundredths of a second.
    void seedFromTimeOfDay(int hours, int minutes, int seconds, int hundredths);
    // Seeds from the local time of day now.
    void seedFromLocalTime();

    [[nodiscard]] std::uint16_t random(std::uint16_t n);

private:
    std::uint32_t randomSeed_ = 0;
};

// The state that seedFromTimeOfDay sets.
[[nodiscard]] std::uint32_t timeOfDaySeed(int hours, int minutes, int seconds, int hundredths);

} // namespace quor::shell
