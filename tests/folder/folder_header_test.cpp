/*
 * Fixes the byte layout of the default folder header, then runs a table of headers through
 * checkFolderHeader, comparing its answer and the message boxes it raises. The cases come from an
 * altered default header or from raw bytes, so the check of the version text and the check of the
 * version table can fail separately or together. Each case gets fresh scripted boxes, so the
 * recorded calls belong to that header alone.
 */
#include "folder_test_support.h"

#include <gtest/gtest.h>

namespace quor::test {

using folder::defaultHeader;
using folder::FolderHeader;
namespace {

constexpr unsigned kErrorFlags = platform::MB_OK | platform::MB_ICONEXCLAMATION;
// The umlaut is the single byte F6, so the comparison is byte for byte and does not depend on the
// encoding of this source file.
const std::string kFirst = "Das ist kein Quor Ordner. Bearbeitung nicht m\xF6glich.";
const std::string kSecond =
    "Der Ordner ist nicht kompatibel zu dieser Version von Quor. Vermutlich wurde er mit "
    "einer \xE4lteren Version erstellt. Lesen sie bitte im Hilfesystem nach.";

// Starts from the default header, so a case built this way differs from a passing one in its text
// only.
FolderHeader withText(std::string_view text) {
    FolderHeader header = defaultHeader();
    header.setVersionText(text);
    return header;
}

TEST(FolderHeader, DefaultHeaderBytes) {
    const FolderHeader header = defaultHeader();
    const auto& b = header.bytes();
    EXPECT_EQ(b[0], 11);
    EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 12), "Version 2.2");
    EXPECT_EQ(header.versionText(), "Version 2.2");
    // The number is stored low byte first: 22 at 256 and 0 at 257 make the word 22.
    EXPECT_EQ(b[256], 22);
    EXPECT_EQ(b[257], 0);
    EXPECT_EQ(header.versionNumber(), folder::programVersionNumber);
    // Bytes 12 to 255 and 257 to 337 must be zero, so an unset field or leftover text shows up
    // with its offset.
    for (std::size_t i = 12; i < FolderHeader::size; ++i) {
        if (i != 256) {
            EXPECT_EQ(b[i], 0) << i;
        }
    }
}

// The messages are the expected box texts in the order they appear; an empty list means that no
// box may be shown.
struct HeaderCase {
    const char* title;
    FolderHeader header;
    bool passes;
    std::vector<std::string> messages;
};

std::vector<HeaderCase> headerCases() {
    std::vector<HeaderCase> cases;
    cases.push_back({"default", defaultHeader(), true, {}});
    cases.push_back({"Version 3.0", withText("Version 3.0"), true, {}});
    cases.push_back({"small v", withText("version 2.2"), false, {kFirst}});
    cases.push_back({"text cut short", withText("Versio"), false, {kFirst}});

    // Only the seven characters count, whatever the length byte says.
    FolderHeader shortLength = defaultHeader();
    Bytes raw(shortLength.bytes().begin(), shortLength.bytes().end());
    raw[0] = 2;
    cases.push_back({"length byte 2",
                     FolderHeader(std::span<const std::uint8_t, 338>(raw.data(), 338)),
                     true,
                     {}});

    // First, middle and last entry of the table, the words at 258, 272 and 296, so a search that
    // stops short is noticed.
    for (const std::size_t entry : {std::size_t{0}, std::size_t{7}, std::size_t{19}}) {
        FolderHeader refused = defaultHeader();
        refused.setIncompatibleVersion(entry, 22);
        cases.push_back({"22 in the table", refused, false, {kSecond}});
    }
    FolderHeader twice = defaultHeader();
    twice.setIncompatibleVersion(0, 22);
    twice.setIncompatibleVersion(1, 22);
    cases.push_back({"22 twice: one message", twice, false, {kSecond}});

    // The values on either side of 22 pass: an entry refuses its own number, not a range.
    FolderHeader neighbours = defaultHeader();
    neighbours.setIncompatibleVersion(0, 21);
    neighbours.setIncompatibleVersion(19, 23);
    cases.push_back({"21 and 23", neighbours, true, {}});

    // Number and reserved words take no part.
    FolderHeader other = withText("Version 9.9");
    other.setVersionNumber(99);
    other.setReservedWord(0, 22);
    cases.push_back({"number and reserved words", other, true, {}});

    // Something else entirely, with a 22 among the words at 258 to 296.
    Bytes junk(FolderHeader::size, 'x');
    // Entry 5 lies at 258 + 10 = 268, low byte first, so 22 and 0 there read as 22. Both messages
    // are expected: a wrong text does not end the check before the table is searched.
    junk[258 + 2 * 5] = 22;
    junk[259 + 2 * 5] = 0;
    cases.push_back({"not a folder, 22 inside",
                     FolderHeader(std::span<const std::uint8_t, 338>(junk.data(), 338)),
                     false,
                     {kFirst, kSecond}});
    Bytes zeros(FolderHeader::size, 0);
    cases.push_back({"all zero",
                     FolderHeader(std::span<const std::uint8_t, 338>(zeros.data(), 338)),
                     false,
                     {kFirst}});
    return cases;
}

TEST(CheckFolderHeader, Cases) {
    for (const HeaderCase& c : headerCases()) {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(folder::checkFolderHeader(c.header, boxes), c.passes) << c.title;
        // Must stop the test on a mismatch, because the loop below indexes the recorded calls by
        // the expected count.
        ASSERT_EQ(boxes.calls.size(), c.messages.size()) << c.title;
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(boxes.calls[i].text, c.messages[i]) << c.title;
            EXPECT_EQ(boxes.calls[i].caption, "Fehler !") << c.title;
            EXPECT_EQ(boxes.calls[i].flags, kErrorFlags) << c.title;
        }
    }
}

} // namespace
} // namespace quor::test
