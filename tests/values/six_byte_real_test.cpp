/*
 * Tests the arithmetic on six-byte reals down to the last bit. Each result is checked against
 * known bytes, or against a reference that decodes the operands with fieldsOf and computes in
 * 64-bit or 128-bit integers, so that the reference does not share the rounding under test. A
 * value is M * 2^(e - 168), with the mantissa M in [2^39, 2^40) and the exponent byte e in 1 to
 * 255; e = 0 means zero whatever the other bytes hold. Operations that can overflow return an
 * empty optional, while underflow gives zero.
 */
#include "tests/values/real_test_support.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>

namespace quor::values {
namespace {

using test::bytesOf;
using test::Fields;
using test::fieldsOf;
using test::RandomReals;
using test::realOf;
using test::Wide;

constexpr int kRandomCases = 100000;

// Exponent byte 0x81 is 129, so with an empty fraction the value is 2^39 * 2^(129 - 168) = 1. The
// other two constants bound the positive range: just under 2^127, and 2^-128.
const SixByteReal kOne = bytesOf("81 00 00 00 00 00");
const SixByteReal kLargest = bytesOf("FF FF FF FF FF 7F");
const SixByteReal kSmallest = bytesOf("01 00 00 00 00 00");

// 2^k for k from -128 to 126.
SixByteReal powerOfTwo(int k) {
    // An empty fraction makes the value 2^(e - 129), and k + 129 runs from 1 to 255 for the range
    // given above.
    return realOf({k + 129, false, std::uint64_t{1} << 39});
}

TEST(SixByteReal, IntegersHaveTheirKnownBytes) {
    struct Case {
        std::int32_t n;
        std::string_view bytes;
    };
    // 10 is 1.25 * 2^3: the exponent is 129 + 3 = 0x84, and the fraction 0.25 sets 0x20 in the
    // last byte, whose top bit is the sign. -5 is 1.25 * 2^2 with that bit set, hence 0x83 and
    // 0xA0.
    const Case cases[] = {
        {0, "00 00 00 00 00 00"},
        {1, "81 00 00 00 00 00"},
        {10, "84 00 00 00 00 20"},
        {100, "87 00 00 00 00 48"},
        {-5, "83 00 00 00 00 A0"},
        {std::numeric_limits<std::int32_t>::max(), "9F 00 FE FF FF 7F"},
        {std::numeric_limits<std::int32_t>::min(), "A0 00 00 00 00 80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(realFromInteger(c.n), bytesOf(c.bytes)) << c.n;
    }
}

// The value M * 2^(e - 168) must be exactly |n|.
TEST(SixByteReal, FromIntegerIsExact) {
    RandomReals random(11);
    for (int i = 0; i < kRandomCases; ++i) {
        // The shift of 31 to 63 leaves between 1 and 33 random bits, so small and large magnitudes
        // both come up; the cast to 32 bits then also yields negative numbers.
        const auto n = static_cast<std::int32_t>(random.bits() >> (random.bits() % 33 + 31));
        const auto magnitude = static_cast<std::uint64_t>(n < 0 ? -std::int64_t{n} : n);
        const SixByteReal x = realFromInteger(n);
        if (n == 0) {
            ASSERT_EQ(x, realZero());
            continue;
        }
        const Fields f = fieldsOf(x);
        ASSERT_GE(f.exponent, 129) << n;
        ASSERT_LE(f.exponent, 168) << n;
        // The number of mantissa bits below the units place; the bounds above keep it between 0
        // and 39. For 10 the exponent is 132 and the shift 36, and 0xA000000000 >> 36 is 10. The
        // bits shifted out must be zero, or the conversion would have added a fraction.
        const int shift = 168 - f.exponent;
        ASSERT_EQ(f.mantissa >> shift, magnitude) << n;
        ASSERT_EQ(f.mantissa & ((std::uint64_t{1} << shift) - 1), 0U) << n;
        ASSERT_EQ(f.negative, n < 0) << n;
    }
}

TEST(SixByteReal, RoundGoesHalfAwayFromZero) {
    struct Case {
        SixByteReal x;
        std::optional<std::int32_t> expected;
    };
    // The value just below 0.5 must give 0, although adding 0.5 to it in this format would round
    // up to 1. A result of magnitude 2^31 is refused with either sign, so the smallest 32-bit
    // integer does not come back even though realFromInteger accepts it.
    const Case cases[] = {
        {realZero(), 0},
        {bytesOf("80 00 00 00 00 00"), 1},  // 0.5
        {bytesOf("80 00 00 00 00 80"), -1}, // -0.5
        {bytesOf("82 00 00 00 00 20"), 3},  // 2.5
        {bytesOf("82 00 00 00 00 A0"), -3}, // -2.5
        {*realDivide(realFromInteger(49), realFromInteger(100)), 0},
        {bytesOf("7F FF FF FF FF 7F"), 0}, // just below 0.5
        {bytesOf("81 FF FF FF FF 7F"), 2}, // just below 2
        {realFromInteger(-1234567), -1234567},
        {realFromInteger(std::numeric_limits<std::int32_t>::max()), 2147483647},
        {bytesOf("9F 00 FF FF FF 7F"), std::nullopt}, // 2^31 - 0.5 rounds to 2^31
        {realFromInteger(std::numeric_limits<std::int32_t>::min()), std::nullopt},
        {powerOfTwo(40), std::nullopt},
        {kLargest, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(realRound(c.x), c.expected) << testing::PrintToString(c.x);
    }
}

TEST(SixByteReal, AddKeepsTheGivenOperandWhenTheOtherIsZero) {
    // Zeros with stray bytes behind a zero exponent, as they may stand in a file.
    const SixByteReal oddZeroA = bytesOf("00 12 34 56 78 9A");
    const SixByteReal oddZeroB = bytesOf("00 01 00 00 00 00");
    const SixByteReal five = realFromInteger(5);
    EXPECT_EQ(realAdd(five, oddZeroB), five);
    EXPECT_EQ(realAdd(oddZeroA, five), five);
    // With two zeros the first operand comes back with its stray bytes, not a tidy zero, so
    // swapping the operands changes the bytes of the result.
    EXPECT_EQ(realAdd(oddZeroA, oddZeroB), oddZeroA);
    EXPECT_EQ(realAdd(oddZeroB, oddZeroA), oddZeroB);
    EXPECT_EQ(realSubtract(oddZeroA, oddZeroB), oddZeroA);
    EXPECT_EQ(realSubtract(oddZeroA, five), realFromInteger(-5));
}

TEST(SixByteReal, AddAlignsRoundsAndCancels) {
    const SixByteReal twoTo39 = powerOfTwo(39);
    struct Case {
        const char* what;
        std::optional<SixByteReal> result;
        std::optional<SixByteReal> expected;
    };
    // At 2^39 the last mantissa place is worth exactly 1, which makes the rounding easy to follow.
    // Just below it the place is worth one half, so 2^39 - 1 has exponent 0xA7 and ends in 0xFE.
    const Case cases[] = {
        {"2 + 3", realAdd(realFromInteger(2), realFromInteger(3)), realFromInteger(5)},
        {"-7 + 3", realAdd(realFromInteger(-7), realFromInteger(3)), realFromInteger(-4)},
        {"3 + -7", realAdd(realFromInteger(3), realFromInteger(-7)), realFromInteger(-4)},
        {"10 - 10", realSubtract(realFromInteger(10), realFromInteger(10)), realZero()},
        {"2^39 + 1", realAdd(twoTo39, kOne), bytesOf("A8 01 00 00 00 00")},
        // 1.5 below the last place of 2^39 is a half: away from zero.
        {"2^39 + 1.5", realAdd(twoTo39, bytesOf("81 00 00 00 00 40")),
         bytesOf("A8 02 00 00 00 00")},
        {"2^39 + 1.25", realAdd(twoTo39, bytesOf("81 00 00 00 00 20")),
         bytesOf("A8 01 00 00 00 00")},
        {"2^39 - 1", realSubtract(twoTo39, kOne), bytesOf("A7 FE FF FF FF 7F")},
        // Forty exponent steps apart: the larger operand comes back unchanged.
        {"2^40 + 1", realAdd(kOne, powerOfTwo(40)), powerOfTwo(40)},
        {"2^39 + 0.5", realAdd(twoTo39, powerOfTwo(-1)), twoTo39},
        // Normalising a tiny difference runs the exponent down to zero.
        {"tiny difference", realSubtract(bytesOf("01 01 00 00 00 00"), kSmallest), realZero()},
        {"largest + largest", realAdd(kLargest, kLargest), std::nullopt},
        {"largest - -largest", realSubtract(kLargest, realNegate(kLargest)), std::nullopt},
        {"largest + smallest", realAdd(kLargest, kSmallest), kLargest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
}

// Equal exponents: the exact sum or difference of the mantissas, then the rounding step.
std::optional<SixByteReal> referenceAddEqualExponents(const SixByteReal& a, const SixByteReal& b) {
    const Fields fa = fieldsOf(a);
    const Fields fb = fieldsOf(b);
    int e = fa.exponent;
    if (fa.negative == fb.negative) {
        const std::uint64_t sum = fa.mantissa + fb.mantissa; // 41 bits, one in the top place
        // The sum of two mantissas lies in [2^40, 2^41), so its top bit lands on bit 47. The low 8
        // bits are dropped in the end; adding 128, half of 256, first makes an exact half go away
        // from zero.
        std::uint64_t w = sum << 7;                          // 48 bits with 8 guard bits
        ++e;
        w += 128;
        if (w >> 48 != 0) {
            w = std::uint64_t{1} << 47;
            ++e;
        }
        if (e > 255) {
            return std::nullopt;
        }
        return realOf({e, fa.negative, w >> 8});
    }
    if (fa.mantissa == fb.mantissa) {
        return realZero();
    }
    const bool aLarger = fa.mantissa > fb.mantissa;
    std::uint64_t m = aLarger ? fa.mantissa - fb.mantissa : fb.mantissa - fa.mantissa;
    // Shifting the difference up loses no bits, so this branch needs no rounding. Each shift costs
    // one exponent step, and an exponent that reaches 0 means the result is too small and becomes
    // zero.
    while ((m >> 39) == 0) {
        m <<= 1;
        if (--e == 0) {
            return realZero();
        }
    }
    return realOf({e, aLarger ? fa.negative : fb.negative, m});
}

TEST(SixByteReal, AddWithEqualExponentsMatchesExactSum) {
    RandomReals random(12);
    for (int i = 0; i < kRandomCases; ++i) {
        const SixByteReal a = random.next(1, 255);
        SixByteReal b = random.next(1, 255);
        // b takes over the exponent byte of a, since the reference covers only operands with equal
        // exponents.
        b.bytes[0] = a.bytes[0];
        ASSERT_EQ(realAdd(a, b), referenceAddEqualExponents(a, b))
            << testing::PrintToString(a) << " + " << testing::PrintToString(b);
    }
}

// The top 48 bits of the exact product, one shift with a zero entering when bit 47 is
// clear, then the rounding step and the range of the exponent.
std::optional<SixByteReal> referenceMultiplyFull(const SixByteReal& a, const SixByteReal& b) {
    const Fields fa = fieldsOf(a);
    const Fields fb = fieldsOf(b);
    const Wide exact = Wide{fa.mantissa} * Wide{fb.mantissa};
    auto w = static_cast<std::uint64_t>(exact >> 32);
    // The exact product lies in [2^78, 2^80). With bit 79 set the exponent is the sum less 128;
    // otherwise the shift below takes one more off. For 1 * 1 that is 129 + 129 - 128 = 130, then
    // 129, which is 1 again.
    int e = fa.exponent + fb.exponent - 128;
    if ((w >> 47) == 0) {
        // A zero enters at the bottom and not the next bit of the exact product, which the shift
        // by 32 has already dropped.
        w <<= 1;
        --e;
    }
    w += 128;
    if (w >> 48 != 0) {
        w = std::uint64_t{1} << 47;
        ++e;
    }
    // The range is judged after normalising and rounding, because both can move the exponent
    // across a limit.
    if (e > 255) {
        return std::nullopt;
    }
    if (e <= 0) {
        return realZero();
    }
    return realOf({e, fa.negative != fb.negative, w >> 8});
}

TEST(SixByteReal, FullMultiplyMatchesExactProduct) {
    RandomReals random(13);
    for (int i = 0; i < kRandomCases; ++i) {
        // Exponent sums reach both underflow and overflow.
        const SixByteReal a = random.next(1, 255);
        const SixByteReal b = random.next(1, 255);
        ASSERT_EQ(realMultiplyFull(a, b), referenceMultiplyFull(a, b))
            << testing::PrintToString(a) << " * " << testing::PrintToString(b);
    }
}

TEST(SixByteReal, MultiplyTakesTheShortFormOnlyForShortOperands) {
    RandomReals random(14);
    for (int i = 0; i < kRandomCases; ++i) {
        // Exponents from 100 to 160 keep the exponent of the product between 71 and 193, so both
        // forms have a non-zero result to compare.
        const SixByteReal a = random.next(100, 160);
        const SixByteReal b = random.next(100, 160);
        const auto isShort = [](const SixByteReal& x) {
            return x.bytes[1] == 0 && x.bytes[2] == 0 && x.bytes[3] == 0;
        };
        const std::optional<SixByteReal> product = realMultiply(a, b);
        const std::optional<SixByteReal> full = realMultiplyFull(a, b);
        ASSERT_TRUE(product && full);
        if (!isShort(a) && !isShort(b)) {
            ASSERT_EQ(product, full);
            continue;
        }
        // The short form leaves out less than one place of the 48-bit product, so it lies
        // at most two places of the result below the full form (the normalising shift
        // doubles the gap).
        const Fields fp = fieldsOf(*product);
        const Fields ff = fieldsOf(*full);
        ASSERT_EQ(fp.negative, ff.negative);
        const int shift = ff.exponent - fp.exponent;
        ASSERT_TRUE(shift == 0 || shift == 1);
        // Brings both mantissas to the last place of the short product. If the full product was
        // rounded up to the next power of two, its exponent is one higher and its mantissa counts
        // double.
        const std::int64_t places = (static_cast<std::int64_t>(ff.mantissa) << shift) -
                                    static_cast<std::int64_t>(fp.mantissa);
        ASSERT_GE(places, 0);
        ASSERT_LE(places, 2);
    }
}

TEST(SixByteReal, MultiplyEdges) {
    EXPECT_EQ(realMultiply(realZero(), kLargest), realZero());
    EXPECT_EQ(realMultiply(kLargest, bytesOf("00 FF FF FF FF FF")), realZero());
    EXPECT_EQ(realMultiply(realFromInteger(-3), realFromInteger(7)), realFromInteger(-21));
    EXPECT_EQ(realMultiply(realFromInteger(-3), realFromInteger(-7)), realFromInteger(21));
    EXPECT_EQ(realMultiply(kLargest, realFromInteger(2)), std::nullopt);
    EXPECT_EQ(realMultiply(kSmallest, powerOfTwo(-1)), realZero());
    EXPECT_EQ(realMultiply(kSmallest, kOne), kSmallest);
    // The exponents add to 192 + 192 - 128 = 256, and normalising brings that to 255. A check for
    // overflow before that step would refuse this valid product.
    EXPECT_EQ(realMultiply(powerOfTwo(63), powerOfTwo(63)), powerOfTwo(126));
}

// |q - a/b| <= one half of the last place of q, and an exact half lies below |q|.
TEST(SixByteReal, DivideRoundsTheExactQuotientToNearest) {
    RandomReals random(15);
    for (int i = 0; i < kRandomCases; ++i) {
        // With these exponents the quotient's exponent lies between 8 and 249, so no pair
        // overflows or underflows.
        const SixByteReal a = random.next(70, 190);
        const SixByteReal b = random.next(70, 190);
        const std::optional<SixByteReal> q = realDivide(a, b);
        ASSERT_TRUE(q.has_value());
        const Fields fa = fieldsOf(a);
        const Fields fb = fieldsOf(b);
        const Fields fq = fieldsOf(*q);
        ASSERT_EQ(fq.negative, fa.negative != fb.negative);
        // a/b = (Ma / Mb) * 2^(ea - eb) and q = Mq * 2^(eq - 168), so compare
        // Mq * Mb with Ma * 2^t where t = 168 - eq + ea - eb (about 39 or 40).
        const int t = 168 - fq.exponent + fa.exponent - fb.exponent;
        ASSERT_GE(t, 38);
        ASSERT_LE(t, 41);
        // Two 40-bit mantissas multiply to 80 bits, so the comparison needs the 128-bit type. One
        // place of q counts as fb.mantissa here, which turns half a place into the bound on 2 *
        // distance below.
        const Wide lhs = Wide{fq.mantissa} * fb.mantissa;
        const Wide rhs = Wide{fa.mantissa} << t;
        const Wide distance = lhs > rhs ? lhs - rhs : rhs - lhs;
        ASSERT_LE(2 * distance, Wide{fb.mantissa})
            << testing::PrintToString(a) << " / " << testing::PrintToString(b);
        // On an exact half the quotient must be the larger neighbour, so the mantissa side lhs
        // exceeds rhs.
        if (2 * distance == fb.mantissa) {
            ASSERT_GT(lhs, rhs);
        }
    }
}

TEST(SixByteReal, DivideEdges) {
    EXPECT_EQ(realDivide(kOne, realZero()), std::nullopt);
    // The divisor is what decides: zero by zero fails as well and does not give zero.
    EXPECT_EQ(realDivide(realZero(), realZero()), std::nullopt);
    EXPECT_EQ(realDivide(realZero(), kOne), realZero());
    EXPECT_EQ(realDivide(kLargest, powerOfTwo(-1)), std::nullopt);
    EXPECT_EQ(realDivide(kSmallest, realFromInteger(4)), realZero());
    EXPECT_EQ(realDivide(realFromInteger(-21), realFromInteger(7)), realFromInteger(-3));
    EXPECT_EQ(realDivide(kLargest, kLargest), kOne);
    // Custom percentages: n / 100 gives exactly the stored rate constants.
    EXPECT_EQ(realDivide(realFromInteger(2), realFromInteger(100)), bytesOf("7B 71 3D 0A D7 23"));
    EXPECT_EQ(realDivide(realFromInteger(3), realFromInteger(100)), bytesOf("7B 29 5C 8F C2 75"));
}

TEST(SixByteReal, PowersOfTenThousandAreNearest) {
    Wide power = 1;
    for (const SixByteReal& entry : powersOfTenThousand) {
        const Fields f = fieldsOf(entry);
        const int s = f.exponent - 168; // value = M * 2^s
        const Wide value = s >= 0 ? Wide{f.mantissa} << s : Wide{f.mantissa};
        // For a negative s the power is shifted up in place of the mantissa being shifted down, so
        // both sides stay exact integers. For the entry 1 the mantissa is 2^39 and s is -39, and 1
        // << 39 matches it.
        const Wide target = s >= 0 ? power : power << -s;
        const Wide distance = value > target ? value - target : target - value;
        // For s of 0 or less the places of the mantissa are at most 1 wide, so an integer must be
        // met exactly and the allowed distance is 0.
        const Wide halfPlace = s >= 1 ? Wide{1} << (s - 1) : 0;
        EXPECT_LE(distance, halfPlace) << testing::PrintToString(entry);
        // 10^16 is 2^16 * 5^16, and 5^16, about 1.5 * 10^11, fits in 40 bits. 5^20, about 9.5 *
        // 10^13, no longer does.
        if (power <= 10000000000000000U) { // 10^0 to 10^16 are exact
            EXPECT_EQ(distance, 0U) << testing::PrintToString(entry);
        }
        power *= 10000;
    }
}

// 10^p is built from the table entry |p| div 4 and rounded tenfold steps.
TEST(SixByteReal, ScaleUsesTheTableAndTenfoldSteps) {
    for (int p = 0; p <= 38; ++p) {
        // For p = 38 this takes entry 9, which is 10^36, and multiplies it by ten twice.
        std::optional<SixByteReal> factor = powersOfTenThousand[static_cast<std::size_t>(p / 4)];
        for (int i = 0; i < p % 4; ++i) {
            factor = realTimesTen(*factor);
        }
        ASSERT_TRUE(factor.has_value());
        EXPECT_EQ(realScale(kOne, p), factor) << p;
        // Scaling down is one division by 10^|p|. Multiplying by a rounded reciprocal would round
        // once more and could give other bytes.
        EXPECT_EQ(realScale(kOne, -p), realDivide(kOne, *factor)) << p;
        const SixByteReal x = bytesOf("84 0A D7 A3 70 45");
        EXPECT_EQ(realScale(x, p), realMultiply(x, *factor)) << p;
    }
    // Scaling down takes its quotient another way than realDivide; it must agree.
    RandomReals random(16);
    for (int i = 0; i < kRandomCases; ++i) {
        const SixByteReal x = random.next(1, 255);
        const int p = 1 + i % 38;
        ASSERT_EQ(realScale(x, -p), realDivide(x, *realScale(kOne, p)))
            << testing::PrintToString(x) << " / 10^" << p;
    }
    // A single step goes no further than 38 in either direction and is refused beyond that;
    // smaller scales such as 1e-40 in the amount tests take two steps, -36 and then -4.
    EXPECT_EQ(realScale(kOne, 39), std::nullopt);
    EXPECT_EQ(realScale(kOne, -39), std::nullopt);
    EXPECT_EQ(realScale(kLargest, 1), std::nullopt);
    EXPECT_EQ(realScale(realZero(), 38), realZero());
}

TEST(SixByteReal, TimesTen) {
    EXPECT_EQ(realTimesTen(realZero()), realZero());
    EXPECT_EQ(realTimesTen(kOne), realFromInteger(10));
    EXPECT_EQ(realTimesTen(realFromInteger(-7)), realFromInteger(-70));
    EXPECT_EQ(realTimesTen(realFromInteger(100000000)), realFromInteger(1000000000));
    // 0xFC is 2^123, and ten times that is 1.25 * 2^126, which just fits with exponent 0xFF.
    // Starting from 2^124 the result would need exponent 256.
    EXPECT_EQ(realTimesTen(bytesOf("FC 00 00 00 00 00")), bytesOf("FF 00 00 00 00 20"));
    EXPECT_EQ(realTimesTen(bytesOf("FD 00 00 00 00 00")), std::nullopt);
    EXPECT_EQ(realTimesTen(kLargest), std::nullopt);
}

TEST(SixByteReal, SignHelpers) {
    const SixByteReal five = realFromInteger(5);
    EXPECT_EQ(realNegate(five), realFromInteger(-5));
    EXPECT_EQ(realNegate(realZero()), realZero());
    EXPECT_TRUE(realIsNegative(realFromInteger(-5)));
    EXPECT_FALSE(realIsNegative(five));
    // A zero exponent wins over a set sign bit here, although amountText still shows the sign of
    // such a zero.
    EXPECT_FALSE(realIsNegative(bytesOf("00 00 00 00 00 80")));
    EXPECT_TRUE(realIsZero(bytesOf("00 00 00 00 00 80")));
    EXPECT_EQ(realAbs(realFromInteger(-5)), five);
}

} // namespace
} // namespace quor::values
