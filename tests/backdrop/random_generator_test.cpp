/*
 * Pins down the random generator's sequence, range and seeding against fixed numbers. Each draw
 * moves a 32-bit state forward and scales it to the range asked for, so the tests look at the
 * drawn values and at the state left behind. Most generators start from a constant seed; the last
 * tests pack the seed from a time of day.
 */
#include "shell/backdrop/random_generator.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace quor::shell {
namespace {

TEST(RandomGenerator, ZeroRangeGivesZeroAndStillAdvances) {
    RandomGenerator generator(0x12345678U);
    // The reference draws with another range, so equal states afterwards show that the step does
    // not depend on n.
    RandomGenerator reference(0x12345678U);
    EXPECT_EQ(generator.random(0), 0);
    (void)reference.random(1000);
    EXPECT_NE(generator.randomSeed(), 0x12345678U);
    EXPECT_EQ(generator.randomSeed(), reference.randomSeed());
}

TEST(RandomGenerator, KnownSequence) {
    // Fixed by the generator's definition: state * 134775813 + 1, high half of state * n.
    RandomGenerator generator(0x12345678U);
    // The first step turns 0x12345678 into 0xCB5B9059, about 0.794 of 2^32, so times 1000 the high
    // half is 794.
    const std::array<int, 5> expected = {794, 476, 850, 946, 898};
    for (const int value : expected) {
        EXPECT_EQ(generator.random(1000), value);
    }
    EXPECT_EQ(generator.randomSeed(), 0xE60911E5U);
}

TEST(RandomGenerator, StaysInRangeAndCoversIt) {
    for (const std::uint16_t n : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{7},
                                  std::uint16_t{1000}, std::uint16_t{65535}}) {
        RandomGenerator generator(4711U);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int value = generator.random(n);
            ASSERT_LT(value, n) << "n = " << n;
            seen.insert(value);
        }
        // 20000 draws cannot reach all 65535 values, so full coverage is asked of the small ranges
        // only.
        if (n <= 1000) {
            EXPECT_EQ(seen.size(), n) << "n = " << n;
        }
    }
}

TEST(RandomGenerator, SameSeedSameSequence) {
    RandomGenerator first(99U);
    RandomGenerator second(99U);
    RandomGenerator other(100U);
    std::vector<int> a;
    std::vector<int> b;
    std::vector<int> c;
    for (int i = 0; i < 50; ++i) {
        a.push_back(first.random(640));
        b.push_back(second.random(640));
        c.push_back(other.random(640));
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(RandomGenerator, SeedPacksTimeOfDay) {
    // One byte each, hour highest: 13, 45, 7 and 99 are 0D, 2D, 07 and 63 in hex.
    EXPECT_EQ(timeOfDaySeed(13, 45, 7, 99), 0x0D2D0763U);
    EXPECT_EQ(timeOfDaySeed(0, 0, 0, 0), 0U);
    RandomGenerator generator;
    generator.seedFromTimeOfDay(23, 59, 59, 1);
    EXPECT_EQ(generator.randomSeed(), 0x173B3B01U);
}

TEST(RandomGenerator, LocalTimeSeedHoldsAValidTimeOfDay) {
    RandomGenerator generator;
    generator.seedFromLocalTime();
    const std::uint32_t seed = generator.randomSeed();
    EXPECT_LT(seed >> 24, 24U);
    EXPECT_LT((seed >> 16) & 0xFFU, 60U);
    EXPECT_LE((seed >> 8) & 0xFFU, 60U); // a leap second reads as 60
    EXPECT_LT(seed & 0xFFU, 100U);
}

} // namespace
} // namespace quor::shell
