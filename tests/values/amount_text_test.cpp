/*
 * Tests the two directions between six-byte reals and amount texts: parseAmount reads typed text
 * into a value, and amountText writes a value with two decimals. Tables pin known results, and
 * generators with constant seeds widen them to random or enumerated input that repeats from run to
 * run. Two quicker routes are held against slower ones: parseAmount against
 * parseAmountByOperations, and quickAmountText with quickCents against amountText. For the round
 * trips centsText builds the expected text from an integer, without any real arithmetic.
 */
#include "tests/values/real_test_support.h"
#include "values/amount_text.h"
#include "values/plain_amount.h"
#include "values/six_byte_real.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace quor::values {
namespace {

using test::bytesOf;
using test::RandomReals;
using namespace std::string_view_literals;

// Reads a text that the calling test expects to be valid. EXPECT_TRUE records a failure but does
// not stop, so a refused text still hands back parsed.value.
SixByteReal amountOf(std::string_view text) {
    const AmountParse parsed = parseAmount(text);
    EXPECT_TRUE(parsed.valid) << text;
    return parsed.value;
}

// Writes cents as an amount text with an independent formatter.
std::string centsText(std::int64_t cents) {
    std::string text = cents < 0 ? "-" : "";
    const std::uint64_t magnitude = static_cast<std::uint64_t>(cents < 0 ? -cents : cents);
    std::array<char, 24> buffer{};
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude / 100).ptr;
    text.append(buffer.data(), end);
    text += '.';
    // The last two digits are written one at a time so that a zero among them is kept: 1205 gives
    // the whole part 12, then 0 and 5, together 12.05.
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

TEST(AmountText, ShowsTwoDecimals) {
    struct Case {
        SixByteReal value;
        std::string_view text;
    };
    // Eleven significant digits are kept and zeros fill the rest, so 1234567890.12 shows .10 and
    // 123456789012345 ends in 0000. The sign comes from the value and not from the rounded digits,
    // so -0.001 shows as -0.00. The refused text 12,50 carries zero, which shows as 0.00.
    const Case cases[] = {
        {bytesOf("84 0A D7 A3 70 45"), "12.34"},
        {realZero(), "0.00"},
        {parseAmount("12,50").value, "0.00"},
        {realFromInteger(-5), "-5.00"},
        {realFromInteger(1000000), "1000000.00"},
        {amountOf("1234.5"), "1234.50"},
        {amountOf("0.125"), "0.13"}, // an exact half goes up
        {amountOf("2.675"), "2.67"}, // the stored values lie just below the half
        {amountOf("1.005"), "1.00"},
        {amountOf("0.005"), "0.01"},
        {amountOf("0.05"), "0.05"},
        {amountOf("0.0049"), "0.00"},
        {amountOf("-0.001"), "-0.00"},
        {amountOf("9.999"), "10.00"},
        {amountOf("999999.996"), "1000000.00"},
        {amountOf("1234567890.12"), "1234567890.10"},
        {amountOf("123456789012345"), "123456789010000.00"},
        {amountOf("1e38"), "100000000000000000000000000000000000000.00"},
        {bytesOf("FF FF FF FF FF FF"), "-170141183460000000000000000000000000000.00"},
        {bytesOf("01 00 00 00 00 00"), "0.00"},
        // A zero exponent is zero, but a set sign bit still shows.
        {bytesOf("00 00 00 00 00 80"), "-0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(amountText(c.value).view(), c.text) << testing::PrintToString(c.value);
    }
    EXPECT_EQ(amountString(realFromInteger(-5)), "-5.00");
}

// The digits read as d0.d1d2... times ten to the exponent: 2, 4, 5 with exponent -1 is 0.245, and
// 1, 2, 1, 2, 4, 9 and on with exponent 1 is 12.1249 and on. The same two products return in
// DiscountedAmounts, where they show as 0.25 and 12.12.
TEST(AmountText, DecimalDigitsOfKnownProducts) {
    const SixByteReal one = realFromInteger(1);
    struct Case {
        std::string_view amount;
        std::string_view rate;
        std::array<std::uint8_t, 12> digits;
        int exponent;
    };
    const Case cases[] = {
        // 0.2449999999998909... but the digits come out at the half
        {"0.25", "0.02", {2, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
        // exactly 12.125, but the digits come out below the half
        {"12.50", "0.03", {1, 2, 1, 2, 4, 9, 9, 9, 9, 9, 9, 9}, 1},
    };
    for (const Case& c : cases) {
        const SixByteReal factor = *realSubtract(one, amountOf(c.rate));
        const DecimalDigits d = decimalDigits(*realMultiply(factor, amountOf(c.amount)));
        EXPECT_EQ(d.digits, c.digits) << c.amount;
        EXPECT_EQ(d.exponent, c.exponent) << c.amount;
    }
    const DecimalDigits zero = decimalDigits(realZero());
    EXPECT_EQ(zero.digits, (std::array<std::uint8_t, 12>{}));
    EXPECT_EQ(zero.exponent, 0);
}

// Exponent bytes 1 to 255 span 2^-128, about 2.9 * 10^-39, to just under 2^127, about 1.7 * 10^38;
// hence the decimal exponents from -39 to 38. The first digit of a non-zero value must not be 0,
// or the exponent would not tell its size.
TEST(AmountText, DecimalDigitsAreDigitsForEveryExponent) {
    RandomReals random(21);
    for (int i = 0; i < 100000; ++i) {
        const SixByteReal x = random.next(1, 255);
        const DecimalDigits d = decimalDigits(x);
        ASSERT_GE(d.digits[0], 1) << testing::PrintToString(x);
        for (std::uint8_t digit : d.digits) {
            ASSERT_LE(digit, 9) << testing::PrintToString(x);
        }
        ASSERT_GE(d.exponent, -39);
        ASSERT_LE(d.exponent, 38);
        // The longest text has a sign, 39 digits, the point and two decimals: 1 + 39 + 1 + 2 = 43.
        ASSERT_LE(amountText(x).view().size(), 43U);
    }
}

// The discounted amount as the editor computes it: (1 - rate) * amount.
TEST(AmountText, DiscountedAmounts) {
    const SixByteReal one = realFromInteger(1);
    struct Case {
        std::string_view amount;
        std::string_view rate;
        std::string_view shown;
        std::string_view shownByFullProduct;
    };
    // Several rows land on half a cent, where the computed digits decide: 0.98 * 0.25 = 0.245
    // shows 0.25, yet 0.97 * 12.50 = 12.125 shows 12.12. In the last two rows the choice of
    // product moves a cent: 0.98 * 67.25 = 65.905 shows 65.90 by the short form and 65.91 by the
    // full one.
    const Case cases[] = {
        {"100", "0.02", "98.00", "98.00"},
        {"12.34", "0.03", "11.97", "11.97"},
        {"0.25", "0.02", "0.25", "0.25"},
        {"12.50", "0.03", "12.12", "12.12"},
        {"62.50", "0.03", "60.63", "60.63"},
        {"8.25", "0.02", "8.08", "8.08"},
        // Invoice amounts with zero bytes 1 to 3 take the short product.
        {"67.25", "0.02", "65.90", "65.91"},
        {"130.50", "0.03", "126.58", "126.59"},
    };
    for (const Case& c : cases) {
        const SixByteReal factor = *realSubtract(one, amountOf(c.rate));
        const SixByteReal amount = amountOf(c.amount);
        EXPECT_EQ(amountText(*realMultiply(factor, amount)).view(), c.shown) << c.amount;
        EXPECT_EQ(amountText(*realMultiplyFull(factor, amount)).view(), c.shownByFullProduct)
            << c.amount;
    }
}

TEST(AmountText, ParseAcceptsAndRejects) {
    struct Case {
        std::string_view text;
        bool valid;
        SixByteReal value;
    };
    const SixByteReal half = bytesOf("80 00 00 00 00 00");
    const SixByteReal twelveFifty = bytesOf("84 00 00 00 00 48");
    // Blanks may stand before the sign, but not after it or at the end. A lone point counts as a
    // number and gives zero, while an empty text or a bare sign is refused. The exponent may be
    // hexadecimal after $, so 1e$A is 10^10. Its size may reach 63: 1e-63 is accepted and sinks to
    // zero, 1e-64 is refused, and 1e63 fails because the value overflows.
    const Case cases[] = {
        {"12.34", true, bytesOf("84 0A D7 A3 70 45")},
        {"0.02", true, bytesOf("7B 71 3D 0A D7 23")},
        {"0.03", true, bytesOf("7B 29 5C 8F C2 75")},
        {"25.4", true, bytesOf("85 33 33 33 33 4B")},
        {"-5", true, realFromInteger(-5)},
        {" 12.5", true, twelveFifty},
        {"  +12.5", true, twelveFifty},
        {"12.5 ", false, realZero()},
        {"12,50", false, realZero()},
        {"", false, realZero()},
        {"   ", false, realZero()},
        {"-", false, realZero()},
        {"+", false, realZero()},
        {"+.5", true, half},
        {".5", true, half},
        {"5.", true, realFromInteger(5)},
        {".", true, realZero()},
        {"-.", true, realZero()},
        {"-0", true, realZero()},
        {"-0.00", true, realZero()},
        {"- 5", false, realZero()},
        {"1e3", true, realFromInteger(1000)},
        {"2.5e-1", true, bytesOf("7F 00 00 00 00 00")},
        {"1E+2", true, realFromInteger(100)},
        {"1e$A", true, *realMultiply(realFromInteger(100000), realFromInteger(100000))},
        {"1E", false, realZero()},
        {"1E-", false, realZero()},
        {"1E$", false, realZero()},
        {"1Ex", false, realZero()},
        {"1E$x", false, realZero()},
        {"e5", false, realZero()},
        {"1e64", false, realZero()},
        {"1e-64", false, realZero()},
        {"1e63", false, realZero()},                                          // overflow
        {"1e-63", true, realZero()},                                          // underflow
        {"1e-40", true, *realScale(*realScale(realFromInteger(1), -36), -4)}, // two steps
        {"9e38", false, realZero()},
        {"1e2147483648", false, realZero()},
        {"1e$100000000", false, realZero()},                       // a 33rd bit
        {"1e$FFFFFFFF", true, *realScale(realFromInteger(1), -1)}, // two's complement -1
        {"1e0000000000002", true, realFromInteger(100)},
        {"12.5\0junk"sv, true, twelveFifty}, // read up to the terminator
        {"1.2.3", false, realZero()},
        {"0x10", false, realZero()},
    };
    for (const Case& c : cases) {
        const AmountParse parsed = parseAmount(c.text);
        EXPECT_EQ(parsed.valid, c.valid) << c.text;
        // Refused texts are compared too: they must carry zero, not the part read before the bad
        // character.
        EXPECT_EQ(parsed.value, c.value) << c.text;
    }
}

TEST(AmountText, ParseReadsAtMost255Characters) {
    // 250 blanks and five digits fill the 255 characters that are read, so 6789 must not reach the
    // value, which stays 12345.
    std::string text(250, ' ');
    text += "12345";
    EXPECT_EQ(text.size(), 255U);
    text += "6789";
    const AmountParse parsed = parseAmount(text);
    EXPECT_TRUE(parsed.valid);
    EXPECT_EQ(parsed.value, realFromInteger(12345));

    // More fraction digits than one scaling step can take make the text invalid.
    EXPECT_FALSE(parseAmount("0." + std::string(80, '0') + "1").valid);
    EXPECT_TRUE(parseAmount("0." + std::string(60, '0') + "1").valid);
}

// Digits beyond 2^40 follow the rounded steps V := V * 10 + digit.
TEST(AmountText, ParseOfLongDigitRunsFollowsTheRoundedSteps) {
    std::mt19937_64 engine(22);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        std::optional<SixByteReal> expected = realZero();
        // Up to 30 digits stay below 10^30, well under the largest real of about 1.7 * 10^38, so
        // neither step below can overflow and leave an empty result.
        const int length = 1 + static_cast<int>(engine() % 30);
        for (int k = 0; k < length; ++k) {
            const char c = static_cast<char>('0' + engine() % 10);
            text += c;
            // Both operations round. Past 2^40, about 1.1 * 10^12, the 40-bit mantissa cannot hold
            // all integers, so rounding the exact number once at the end could give other bytes
            // than rounding at each digit.
            expected = realAdd(*realTimesTen(*expected), realFromInteger(c - '0'));
        }
        const AmountParse parsed = parseAmount(text);
        ASSERT_TRUE(parsed.valid) << text;
        ASSERT_EQ(parsed.value, *expected) << text;
    }
}

// Reads a text both ways and compares validity first, then value. The ASSERT macros leave only
// this function, so a caller's loop goes on to its next text after a failure.
void expectSameReading(std::string_view text) {
    const AmountParse shortcut = parseAmount(text);
    const AmountParse full = parseAmountByOperations(text);
    ASSERT_EQ(shortcut.valid, full.valid) << '"' << text << '"';
    ASSERT_EQ(shortcut.value, full.value) << '"' << text << '"';
}

// The shortcut for plain amounts gives the bytes of the full reading, and it is taken exactly
// for blanks, a sign, 1 to 12 digits with at most two after a point, and nothing else.
TEST(AmountText, ParseShortcutMatchesTheOperationsAtEveryBoundary) {
    std::mt19937_64 engine(1993);
    // Builds n digits: all nines for the largest value of that length, a one followed by zeros,
    // all zeros, or random digits. With n = 0 the run is empty, which gives texts without a whole
    // part or without decimals.
    const auto digitRun = [&](std::size_t n, int kind) {
        std::string run;
        for (std::size_t i = 0; i < n; ++i) {
            switch (kind) {
            case 0:
                run += '9';
                break;
            case 1:
                run += i == 0 ? '1' : '0';
                break;
            case 2:
                run += '0';
                break;
            default:
                run += static_cast<char>('0' + engine() % 10);
            }
        }
        return run;
    };
    const std::string_view blanks[] = {"", " ", "  "};
    const std::string_view signs[] = {"", "+", "-"};
    // The sv suffix keeps the full length of the literal, so the zero character and the junk
    // behind it stay in the text.
    const std::string_view tails[] = {"", "e2", "E-1", "e$A", " ", ",", "x", "\0junk"sv, "."};
    int plainTexts = 0;
    for (const std::string_view blank : blanks) {
        for (const std::string_view sign : signs) {
            for (std::size_t integers = 0; integers <= 14; ++integers) {
                for (int point = 0; point < 2; ++point) {
                    for (std::size_t decimals = 0; decimals <= (point ? 4U : 0U); ++decimals) {
                        for (int kind = 0; kind < 4; ++kind) {
                            for (const std::string_view tail : tails) {
                                std::string text(blank);
                                text += sign;
                                text += digitRun(integers, kind);
                                if (point) {
                                    text += '.';
                                }
                                text += digitRun(decimals, kind);
                                text += tail;
                                const std::size_t count = integers + decimals;
                                // A zero character ends the text plainly. The tail . serves as the
                                // point if none was written before: 12. is plain, while 1.2. has a
                                // second point and is not.
                                const bool endsPlain =
                                    tail.empty() || tail[0] == '\0' || (tail == "." && point == 0);
                                // Whole digits and decimals count together: 9999999999.99 has 12
                                // and is plain, 99999999999.99 has 13 and is not.
                                const bool plain =
                                    endsPlain && count >= 1 && count <= 12 && decimals <= 2;
                                ASSERT_EQ(detail::scanPlainAmount(text).has_value(), plain)
                                    << '"' << text << '"';
                                plainTexts += plain ? 1 : 0;
                                expectSameReading(text);
                            }
                        }
                    }
                }
            }
        }
    }
    // Guards against a grid that hardly reaches the shortcut. As the loops stand they give 9 * 4 *
    // (36 + 70) = 3816 plain texts: blanks with signs, kinds of digits, then the forms without and
    // with a point, plain tails counted.
    EXPECT_GT(plainTexts, 1000);

    // Up to the 255th character and no further, with the longest plain amount at the end.
    for (std::size_t blanksBefore = 240; blanksBefore <= 245; ++blanksBefore) {
        const std::string text = std::string(blanksBefore, ' ') + "-9999999999.99";
        expectSameReading(text);
        expectSameReading(text + "7");
    }
    // The longest texts the editor reads: 15 characters.
    for (const std::string_view text :
         {"999999999999.99", "99999999999.999", "-99999999999.99", "  999999999.99", ".99", "-.9",
          "0000000000.01", "000000000000", "-000000000.00"}) {
        expectSameReading(text);
    }
}

TEST(AmountText, ParseShortcutMatchesTheOperationsOnRandomTexts) {
    std::mt19937_64 engine(24);
    // Mostly digits, with everything the reader treats apart.
    constexpr std::string_view kAlphabet =
        "0123456789012345678901234567890123456789..  +-eE$Aa,\0"sv;
    for (int i = 0; i < 300000; ++i) {
        std::string text(engine() % 18, ' ');
        for (char& c : text) {
            c = kAlphabet[engine() % kAlphabet.size()];
        }
        expectSameReading(text);
    }
    // Amounts as they are typed, each with its two readings.
    for (int i = 0; i < 300000; ++i) {
        std::string text = std::to_string(engine() % 1000000000000U);
        // The two positions behind the last digit mean no point. For 1234, position 0 gives .1234,
        // position 2 gives 12.34, and 4 or 5 leave 1234.
        const std::size_t point = engine() % (text.size() + 2);
        if (point < text.size()) {
            text.insert(point, 1, '.');
        }
        expectSameReading(text);
    }
}

// Every cent text comes back unchanged through parseAmount and amountText: all of them
// up to 10000.00, and windows around the powers of ten from 10^5 to 10^8.
TEST(AmountText, CentTextsRoundTrip) {
    const auto roundTrips = [](std::int64_t cents) {
        const std::string text = centsText(cents);
        const AmountParse parsed = parseAmount(text);
        return parsed.valid && amountText(parsed.value) == text;
    };
    for (std::int64_t cents = -1000000; cents <= 1000000; ++cents) {
        if (!roundTrips(cents)) {
            FAIL() << centsText(cents);
        }
    }
    // power counts cents, so 10^7 to 10^10 stand for the amounts 10^5 to 10^8, each with a window
    // of 200.00 on both sides.
    for (std::int64_t power = 10000000; power <= 10000000000; power *= 10) {
        for (std::int64_t cents = power - 20000; cents <= power + 20000; ++cents) {
            if (!roundTrips(cents) || !roundTrips(-cents)) {
                FAIL() << centsText(cents);
            }
        }
    }
}

TEST(AmountText, RandomCentTextsRoundTrip) {
    std::mt19937_64 engine(23);
    for (int i = 0; i < 100000; ++i) {
        const auto cents =
            static_cast<std::int64_t>(engine() % 100000000000U); // up to 999999999.99
        const std::string text = centsText(i % 2 == 0 ? cents : -cents);
        const AmountParse parsed = parseAmount(text);
        ASSERT_TRUE(parsed.valid) << text;
        ASSERT_EQ(amountText(parsed.value).view(), text);
    }
}

// The quick text is the same text: for random values of every exponent, for every cent
// text and the values a hair either side of each half cent, where amountText decides.
TEST(AmountText, QuickTextIsTheSameText) {
    // Where the cents are read off the value, they are the digits of the text.
    const auto sameCents = [](SixByteReal x, std::string_view text) {
        const std::optional<std::uint64_t> cents = quickCents(x);
        if (!cents) {
            return true;
        }
        // Sign and point are skipped, so -12.34 becomes 1234: quickCents has to give the magnitude
        // in cents, without the sign.
        std::uint64_t digits = 0;
        for (const char c : text) {
            if (c >= '0' && c <= '9') {
                digits = digits * 10 + static_cast<unsigned>(c - '0');
            }
        }
        return digits == *cents;
    };
    const auto same = [&](SixByteReal x) {
        const AmountText text = amountText(x);
        return quickAmountText(x) == text.view() && sameCents(x, text.view());
    };
    RandomReals random(1993);
    for (int i = 0; i < 1000000; ++i) {
        // Mostly the amounts people keep (2^-24 to 2^30), now and then any value.
        const SixByteReal x = i % 4 == 0 ? random.next(0, 255) : random.next(105, 159);
        if (!same(x)) {
            FAIL() << testing::PrintToString(x) << " " << amountText(x).view();
        }
    }
    const SixByteReal hundred = realFromInteger(100);
    const SixByteReal thousand = realFromInteger(1000);
    // Steps of two from an odd start keep the numerator odd: 5 / 200 is 0.025, half way between
    // 0.02 and 0.03. The range reaches 1000.005 on both sides of zero.
    for (std::int32_t halves = -200001; halves <= 200001; halves += 2) {
        // (2k + 1) / 200 is half a cent; its neighbours one mantissa place apart.
        const SixByteReal half = *realDivide(realFromInteger(halves), realFromInteger(200));
        for (const std::int8_t step : {-2, -1, 0, 1, 2}) {
            SixByteReal x = half;
            std::uint64_t word = 0;
            // Gathers bytes 1 to 5 into one 40-bit number, lowest byte first: bits 0 to 38 are the
            // fraction, bit 39 is the sign.
            for (std::size_t b = 1; b < 6; ++b) {
                word |= std::uint64_t{x.bytes[b]} << (8 * (b - 1));
            }
            // The sign is cleared first so that a carry cannot mix with it. A negative step
            // becomes a huge unsigned number and the sum wraps, which amounts to a subtraction.
            word = (word & ~(std::uint64_t{1} << 39)) + static_cast<std::uint64_t>(step);
            // Keeps the 39 fraction bits and puts the sign back: 0x80 of byte 5 shifted by 32 is
            // bit 39. The exponent byte is not touched.
            word =
                (word & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{x.bytes[5] & 0x80U} << 32);
            for (std::size_t b = 1; b < 6; ++b) {
                x.bytes[b] = static_cast<std::uint8_t>(word >> (8 * (b - 1)));
            }
            if (!same(x)) {
                FAIL() << testing::PrintToString(x) << " " << amountText(x).view();
            }
        }
    }
    for (std::int32_t cents = -1000000; cents <= 1000000; cents += 7) {
        const SixByteReal x = *realDivide(realFromInteger(cents), hundred);
        const SixByteReal tenth = *realDivide(realFromInteger(cents), thousand);
        if (!same(x) || !same(tenth)) {
            FAIL() << cents;
        }
    }
    EXPECT_EQ(quickAmountText(realZero()).view(), "0.00");
    EXPECT_EQ(quickAmountText(realFromBytes(0, 0, 0, 0, 0, 0x80)).view(), "-0.00");
}

// From 10^9 upwards only 11 digits are kept, so the last decimal is rounded away. The
// stored value is then only good to about a cent (the last mantissa place is up to 1/64),
// so cent digits near the half may go either way.
TEST(AmountText, LargeAmountsLoseTheLastDecimal) {
    std::mt19937_64 engine(24);
    for (int i = 0; i < 100000; ++i) {
        const auto cents = static_cast<std::int64_t>(100000000000U + engine() % 900000000000U);
        if (cents % 10 >= 4 && cents % 10 <= 6) {
            continue;
        }
        const std::string text = centsText(cents);
        const AmountParse parsed = parseAmount(text);
        ASSERT_TRUE(parsed.valid) << text;
        // Integer rounding to ten cents gives the expected text: 100000000017 cents become
        // 100000000020, so 1000000000.17 must show as 1000000000.20.
        ASSERT_EQ(amountText(parsed.value).view(), centsText((cents + 5) / 10 * 10)) << text;
    }
}

} // namespace
} // namespace quor::values
