/*
 * Checks both directions between dialog text and 16-bit numbers, signed or unsigned as a flag
 * says. Parsing is strict and yields nothing for text that is no number in range, while showing a
 * number wraps it to 16 bits. The parsing cases are a table run through one parameterised test;
 * the showing cases stand in a test of their own.
 */
#include "platform/dialog_int.h"

#include <gtest/gtest.h>
#include <optional>

namespace quor::platform {
namespace {

struct ParseCase {
    const char* text;
    bool isSigned;
    // Holds nothing where the text must be refused, which keeps a refusal apart from a valid 0.
    std::optional<int> value;
};

class ParseDialogInt : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDialogInt, ReadsSixteenBitDecimals) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseDialogInt(c.text, c.isSigned), c.value)
        << '"' << c.text << "\" signed " << c.isSigned;
}

// The limits are tried from both sides: -32768 to 32767 signed, 0 to 65535 unsigned. Spaces around
// a number are ignored but not within it, a plus sign is refused, and leading zeros stay decimal.
// The twenty nines exceed even 64 bits, so overflow must end in a refusal too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDialogInt,
    ::testing::Values(ParseCase{"0", true, 0}, ParseCase{"-70", true, -70},
                      ParseCase{"  42  ", true, 42}, ParseCase{"32767", true, 32767},
                      ParseCase{"-32768", true, -32768}, ParseCase{"32768", true, std::nullopt},
                      ParseCase{"-32769", true, std::nullopt}, ParseCase{"65535", false, 65535},
                      ParseCase{"65536", false, std::nullopt}, ParseCase{"-1", false, std::nullopt},
                      ParseCase{"", true, std::nullopt}, ParseCase{"   ", false, std::nullopt},
                      ParseCase{"-", true, std::nullopt}, ParseCase{"abc", true, std::nullopt},
                      ParseCase{"12a", true, std::nullopt}, ParseCase{"1 2", true, std::nullopt},
                      ParseCase{"+5", true, std::nullopt},
                      ParseCase{"99999999999999999999", false, std::nullopt},
                      ParseCase{"007", false, 7}));

TEST(DialogIntText, ShowsTheSixteenBitWordSignedOrUnsigned) {
    EXPECT_EQ(dialogIntText(-70, true), "-70");
    EXPECT_EQ(dialogIntText(0, true), "0");
    EXPECT_EQ(dialogIntText(65535, false), "65535");
    EXPECT_EQ(dialogIntText(-1, false), "65535");
    // 40000 has the top bit of the 16-bit word set, so signed it reads as 40000 - 65536 = -25536.
    EXPECT_EQ(dialogIntText(40000, true), "-25536");
    EXPECT_EQ(dialogIntText(65536, false), "0");
}

} // namespace
} // namespace quor::platform
