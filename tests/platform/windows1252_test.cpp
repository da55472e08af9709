/*
 * Checks the conversion between Windows-1252 bytes and Unicode one character at a time, then for
 * whole UTF-8 and UTF-16 strings, and last the lossy forms that put a near equivalent in place of
 * what the code page lacks. A strict conversion gives either the bytes or the offset and character
 * of the first failure; the nearest forms carry that same result plus a list of what was replaced.
 * The tests share no state, only a helper that supplies every byte value in order for the round
 * trips.
 */
#include "platform/windows1252.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quor::platform {
namespace {

// Byte b stands at index b, which the UTF-16 test relies on when it looks up 0x80 and 0xE4. The
// string starts with a NUL, so it has to travel with its length. The counter is an int because an
// eight-bit one would wrap from 255 to 0 and never end the loop.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

// A set refuses a second insertion of the same value, so 256 successful insertions prove that no
// two bytes share a character. Only then can the way back be unique for each byte.
TEST(Windows1252, EveryByteRoundTripsThroughUnicode) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t u = windows1252ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " shares its character";
        const std::optional<std::uint8_t> back = unicodeToWindows1252(u);
        // Stops the test here, since the next line would otherwise dereference an empty optional.
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
        EXPECT_TRUE(canStoreInWindows1252(u));
    }
}

TEST(Windows1252, RangeEightyToNinetyFiveMatchesTheCodePage) {
    // The code page's own characters, and the C1 control of the same number for the five
    // bytes it leaves unassigned.
    const char32_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // A check on the table itself: an unassigned byte keeps a number up to 0x9F, while the
    // smallest assigned character listed is 0x0152. With 0x81, 0x8D, 0x8F, 0x90 and 0x9D
    // unassigned, 32 - 5 = 27 remain.
    int assigned = 0;
    for (int i = 0; i < 32; ++i) {
        const auto byte = static_cast<std::uint8_t>(0x80 + i);
        // The byte is widened to int for the message because a std::uint8_t is streamed as a
        // character, which std::hex does not affect.
        EXPECT_EQ(windows1252ToUnicode(byte), expected[i]) << std::hex << int{byte};
        EXPECT_EQ(unicodeToWindows1252(expected[i]), byte) << std::hex << int{byte};
        if (expected[i] > 0x9F) {
            ++assigned;
        }
    }
    EXPECT_EQ(assigned, 27);
}

TEST(Windows1252, LatinOneRangeAndGermanLetters) {
    // From 0xA0 up to 0xFF, as in ASCII, byte and code point have the same number. The entries
    // from the euro sign on do not: U+20AC becomes 0x80, so a plain cast to eight bits would give
    // 0xAC instead.
    const struct {
        char32_t character;
        std::uint8_t byte;
    } cases[] = {
        {U'A', 0x41},   {U'z', 0x7A},   {0x00A0, 0xA0}, {0x00E4, 0xE4}, // a-umlaut
        {0x00F6, 0xF6}, {0x00FC, 0xFC}, {0x00C4, 0xC4}, {0x00D6, 0xD6},
        {0x00DC, 0xDC}, {0x00DF, 0xDF}, // sharp s
        {0x00FF, 0xFF}, {0x20AC, 0x80}, // euro
        {0x0160, 0x8A}, {0x201A, 0x82}, {0x2122, 0x99},
    };
    for (const auto& c : cases) {
        // An empty optional compares unequal to any value, so a character without a byte fails
        // here without a separate has_value() check.
        EXPECT_EQ(unicodeToWindows1252(c.character), c.byte)
            << std::hex << static_cast<std::uint32_t>(c.character);
        EXPECT_EQ(windows1252ToUnicode(c.byte), c.character);
    }
}

// Several cases sit right beside a storable character, to catch a range taken one too wide: 0x0100
// follows 0xFF, 0x0153 + 1 follows the oe ligature and 0x20AD follows the euro sign. A char32_t
// can also hold numbers that are no characters, such as the surrogate 0xD800 and 0x110000, and
// these must give nothing too.
TEST(Windows1252, CharactersOutsideTheCodePageCannotBeStored) {
    // U+0080 and U+0082 lost their bytes to the euro sign and the low quote.
    const char32_t cases[] = {0x0080, 0x0082, 0x009F,  0x0100, 0x0153 + 1, 0x20AD,
                              0x2028, 0xFFFD, 0x1F600, 0xD800, 0x110000};
    for (const char32_t c : cases) {
        EXPECT_FALSE(unicodeToWindows1252(c).has_value())
            << std::hex << static_cast<std::uint32_t>(c);
        EXPECT_FALSE(canStoreInWindows1252(c)) << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(Windows1252, Utf8BothWays) {
    // Lengths differ between the two sides: the euro sign is one byte here and three in UTF-8, and
    // the unassigned 0x81 becomes the two-byte form of U+0081. The last case is built with an
    // explicit length, as its text would otherwise end at the NUL after the a.
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"Quor", "Quor"},
        {"Gr\xFC\xDF", "Gr\xC3\xBC\xC3\x9F"},
        {"\x80 10", "\xE2\x82\xAC 10"},
        {"\x84Z\x93", "\xE2\x80\x9EZ\xE2\x80\x9C"},
        {"\x81\x9D", "\xC2\x81\xC2\x9D"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8);
        const Windows1252Conversion back = utf8ToWindows1252(c.utf8);
        ASSERT_TRUE(back.ok()) << c.utf8;
        EXPECT_EQ(*back.bytes, c.bytes);
    }
    const std::string all = allBytes();
    const Windows1252Conversion back = utf8ToWindows1252(windows1252ToUtf8(all));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back.bytes, all);
}

// The offset counts UTF-8 bytes up to the start of the offending sequence. In the first case the
// emoji at 2 is reported and U+0100 at 7 is not. A broken sequence also counts from its first
// byte: E2 82 followed by A gives 0, although the A at index 2 is what breaks it. The malformed
// flag separates bad encoding, reported as U+FFFD, from a valid character that has no byte.
TEST(Windows1252, Utf8ReportsTheFirstCharacterThatDoesNotFit) {
    // Some literals are split because a hex escape takes in every hex digit that follows: written
    // in one piece, \x80 and the c after it would form a single escape.
    const struct {
        std::string utf8;
        std::size_t offset;
        char32_t character;
        bool malformed;
    } cases[] = {
        {"ab\xF0\x9F\x98\x80"
         "c\xC4\x80",
         2, 0x1F600, false}, // emoji before U+0100
        {"\xC4\x80", 0, 0x0100, false},
        {"x\xE2\x82\xAD", 1, 0x20AD, false},
        {"ok\xC3", 2, 0xFFFD, true},           // cut off
        {"\xC0\xAF", 0, 0xFFFD, true},         // overlong
        {"a\xED\xA0\x80", 1, 0xFFFD, true},    // surrogate
        {"\xF4\x90\x80\x80", 0, 0xFFFD, true}, // beyond U+10FFFF
        {"ab\x80", 2, 0xFFFD, true},           // stray continuation byte
        {"\xE2\x82"
         "A",
         0, 0xFFFD, true}, // broken sequence
    };
    for (const auto& c : cases) {
        const Windows1252Conversion result = utf8ToWindows1252(c.utf8);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failedOffset, c.offset) << c.utf8;
        EXPECT_EQ(result.failedCharacter, c.character) << c.utf8;
        EXPECT_EQ(result.malformed, c.malformed) << c.utf8;
    }
}

TEST(Windows1252, Utf16BothWays) {
    const std::string all = allBytes();
    const std::u16string utf16 = windows1252ToUtf16(all);
    // One UTF-16 unit per byte makes the index equal to the byte value, and the size must hold
    // before the lines below index into the string.
    ASSERT_EQ(utf16.size(), 256u);
    EXPECT_EQ(utf16[0x80], u'\u20AC');
    EXPECT_EQ(utf16[0xE4], u'\u00E4');
    const Windows1252Conversion back = utf16ToWindows1252(utf16);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back.bytes, all);

    // The emoji takes two UTF-16 units. The failure names the index of the first unit, but the
    // character is the joined 0x1F600 and not half of the pair.
    const Windows1252Conversion emoji = utf16ToWindows1252(u"ab\U0001F600");
    EXPECT_FALSE(emoji.ok());
    EXPECT_EQ(emoji.failedOffset, 2u);
    EXPECT_EQ(emoji.failedCharacter, 0x1F600u);
    EXPECT_FALSE(emoji.malformed);

    const Windows1252Conversion wide = utf16ToWindows1252(u"x\u0100");
    EXPECT_EQ(wide.failedOffset, 1u);
    EXPECT_EQ(wide.failedCharacter, 0x0100u);

    const char16_t lone[] = {u'a', 0xDC00, u'b'};
    const Windows1252Conversion broken = utf16ToWindows1252(std::u16string_view(lone, 3));
    EXPECT_FALSE(broken.ok());
    EXPECT_TRUE(broken.malformed);
    EXPECT_EQ(broken.failedOffset, 1u);
}

// The nearest form is a string and not a single byte, since a ligature can need two, as in ij. Of
// several marks, one the code page can hold is kept.
TEST(Windows1252Nearest, LettersTheCodePageLacksTakeTheirPlainForm) {
    struct Case {
        char32_t character;
        std::string_view nearest; // Windows-1252
    };
    const Case cases[] = {
        {U'\u0141', "L"},     {U'\u0142', "l"},    {U'\u0151', "o"}, {U'\u0107', "c"},
        {U'\u0110', "D"},     {U'\u0111', "d"},    {U'\u0126', "H"}, {U'\u0131', "i"},
        {U'\u0219', "s"},     {U'\u021B', "t"},    {U'\u011F', "g"}, {U'\u0105', "a"},
        {U'\u1EBF', "\xEA"},  // e with circumflex and acute: the circumflex stays
        {U'\u01D8', "\xFC"},  // u with diaeresis and acute
        {U'\u01C6', "d\x9E"}, // the dz ligature with caron: d and z with caron
        {U'\u0133', "ij"},    {U'\u1E9E', "\xDF"}, {U'\u2212', "-"}, {U'\u202F', "\xA0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestWindows1252(c.character), c.nearest)
            << std::hex << static_cast<unsigned>(c.character);
    }
    // Held by the code page, or with no nearest letter: none.
    for (const char32_t none : {U'\u00DF', U'L', U'\u20AC', U'\u0416', U'\u03B1', U'\u2192',
                                U'\u5317', U'\U0001F600', U'\u0259'}) {
        // A storable character gives nothing as well, so an empty result alone does not mean that
        // a character is refused. Ask canStoreInWindows1252 first, as the next test does.
        EXPECT_FALSE(nearestWindows1252(none).has_value())
            << std::hex << static_cast<unsigned>(none);
    }
}

TEST(Windows1252Nearest, EveryLatinLetterWithADiacriticHasOneThatTheCodePageHolds) {
    // Latin Extended-A is letters with diacritics, ligatures and the kra only.
    for (char32_t c = 0x0100; c <= 0x017F; ++c) {
        if (canStoreInWindows1252(c)) {
            continue;
        }
        const std::optional<std::string_view> nearest = nearestWindows1252(c);
        ASSERT_TRUE(nearest.has_value()) << std::hex << static_cast<unsigned>(c);
        EXPECT_FALSE(nearest->empty());
        // The nearest form is already in Windows-1252, so it has to become UTF-8 before
        // utf8ToWindows1252 can read it.
        EXPECT_TRUE(utf8ToWindows1252(windows1252ToUtf8(*nearest)).ok());
    }
}

// Each replaced character is listed once, in order of first appearance: the text with two U+0141
// has one entry. An empty replacement text means that the character was dropped. A letter composed
// with its mark loses nothing and is not listed.
TEST(Windows1252Nearest, ConversionsReplaceComposeOrRefuse) {
    struct Case {
        std::string_view utf8;
        std::optional<std::string_view> bytes; // nothing: refused
        std::vector<Windows1252Replacement> replaced;
        std::size_t failedOffset = 0;
    };
    const Case cases[] = {
        {"M\xC3\xBCller", "M\xFCller", {}},
        {"\xC5\x81ukasz \xC5\x81", "Lukasz L", {{U'\u0141', "L"}}},
        {"Erd\xC5\x91s Pa\xC4\x87", "Erdos Pac", {{U'\u0151', "o"}, {U'\u0107', "c"}}},
        // A decomposed letter composes where the code page has it; a mark it cannot take goes.
        {"Mu\xCC\x88ller", "M\xFCller", {}},
        {"o\xCC\x8B", "o", {{U'\u030B', ""}}},
        {"A \xE2\x86\x92 B", std::nullopt, {}, 2},
        {"ab\xFF", std::nullopt, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        const NearestWindows1252 result = utf8ToNearestWindows1252(c.utf8);
        // Has to be an assertion that stops the case, because the branch below reads the bytes on
        // the strength of it.
        ASSERT_EQ(result.conversion.ok(), c.bytes.has_value());
        if (c.bytes) {
            EXPECT_EQ(*result.conversion.bytes, *c.bytes);
            EXPECT_EQ(result.replaced, c.replaced);
        } else {
            EXPECT_EQ(result.conversion.failedOffset, c.failedOffset);
        }
    }
}

// A message is always told: what the code page lacks takes its nearest form or a question mark.
TEST(Windows1252Nearest, MessagesAlwaysConvert) {
    // Malformed input costs one question mark per byte, so the cut-off E2 82 at the end becomes
    // two. A valid character costs one however long it is, as the four-byte emoji shows.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Pr\xC3\xBC"
         "fung \xE2\x80\x9E"
         "A\xE2\x80\x9C",
         "Pr\xFC"
         "fung \x84"
         "A\x93"},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xF3"
         "dz"},
        {"A \xE2\x86\x92 B", "A ? B"},
        {"ab\xFF"
         "c\xE2\x82",
         "ab?c??"},
        {"\xF0\x9F\x98\x80!", "?!"},
        {"", ""},
    };
    for (const auto& [utf8, bytes] : cases) {
        EXPECT_EQ(messageWindows1252(utf8), bytes) << utf8;
    }
}

TEST(Windows1252Nearest, Utf16AsUtf8) {
    const NearestWindows1252 polish = utf16ToNearestWindows1252(u"\u0141\u00F3d\u017A");
    ASSERT_TRUE(polish.conversion.ok());
    EXPECT_EQ(*polish.conversion.bytes, "L\xF3"
                                        "dz");
    // The U+00F3 in the middle has its own byte 0xF3, so only the letters on either side of it are
    // reported.
    EXPECT_EQ(polish.replaced,
              (std::vector<Windows1252Replacement>{{U'\u0141', "L"}, {U'\u017A', "z"}}));
    const NearestWindows1252 face = utf16ToNearestWindows1252(u"ab\U0001F600");
    EXPECT_FALSE(face.conversion.ok());
    EXPECT_EQ(face.conversion.failedOffset, 2U);
    EXPECT_EQ(face.conversion.failedCharacter, U'\U0001F600');
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    EXPECT_TRUE(utf16ToNearestWindows1252({lone, 3}).conversion.malformed);
}

// The wording follows the list: singular for one character, plural for two, and no text at all for
// an empty list. An empty replacement reads as left out instead of replaced. A combining mark is
// shown on the dotted circle U+25CC, as it would otherwise attach to the quotation mark before it.
TEST(Windows1252Nearest, NotesNameWhatWasReplacedAndWhatCannotBeStored) {
    EXPECT_EQ(replacementNote({{U'\u0141', "L"}}),
              "Ein Quor-Ordner kann dieses Zeichen nicht speichern: \u201E\u0141\u201C durch "
              "\u201EL\u201C ersetzt.");
    EXPECT_EQ(replacementNote({{U'\u0151', "o"}, {U'\u030B', ""}}),
              "Ein Quor-Ordner kann diese Zeichen nicht speichern: \u201E\u0151\u201C durch "
              "\u201Eo\u201C ersetzt, \u201E\u25CC\u030B\u201C weggelassen.");
    EXPECT_EQ(replacementNote({}), "");
    EXPECT_EQ(refusedCharacterNote(U'\u2192'),
              "Das Zeichen \u201E\u2192\u201C (U+2192) kann ein Quor-Ordner nicht speichern.");
    EXPECT_EQ(refusedCharacterNote(U'\U0001F600'),
              "Das Zeichen \u201E\U0001F600\u201C (U+1F600) kann ein Quor-Ordner nicht "
              "speichern.");
}

} // namespace
} // namespace quor::platform
