/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions, and the input
 * validator that keeps typed text within that code page. Expected texts are spelled as UTF-8 byte
 * escapes, so they don't depend on the source file's encoding. The validator cases pass text and
 * cursor by reference, because validation may rewrite both.
 */
#include "platform/qt/dialog/qt_text.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quor::platform::qt {
namespace {

TEST(QtText, GermanAndCodePageBytesBecomeTheirCharacters) {
    const QString text = fromWindows1252("\xC4nderungen \x80 \x84Gr\xFC\xDF\x93 \xDF");
    EXPECT_EQ(text, QString::fromUtf8("\xC3\x84nderungen \xE2\x82\xAC \xE2\x80\x9EGr\xC3\xBC\xC3"
                                      "\x9F\xE2\x80\x9C \xC3\x9F"));
}

TEST(QtText, EveryByteSurvivesTheTripThroughQString) {
    std::string all;
    // The counter is an int because an unsigned char would wrap before reaching 256. The range
    // takes in bytes to which Windows-1252 assigns no character, such as 0x81; they too must come
    // back unchanged.
    for (int byte = 1; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    const std::optional<std::string> back = toWindows1252(fromWindows1252(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(QtText, CharactersOutsideTheCodePageAreRefused) {
    struct Case {
        const char* utf8;
        bool storable;
    };
    const Case cases[] = {
        {"", true},
        {"Stra\xC3\x9F"
         "e 12",
         true},
        {"\xE2\x82\xAC 5,00", true}, // euro sign: byte 0x80
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         false},                     // Polish letters
        {"\xE2\x86\x92", false},     // arrow
        {"\xF0\x9F\x98\x80", false}, // outside the basic plane
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(canStoreInWindows1252(text), c.storable) << c.utf8;
        // Success is read from has_value(), since the empty text converts to an empty but valid
        // string.
        EXPECT_EQ(toWindows1252(text).has_value(), c.storable) << c.utf8;
    }
}

TEST(QtText, ValidatorRefusesWhatTheCodePageCannotHold) {
    // No note callback is set here, so validation has to work without one.
    Windows1252Validator validator;
    int position = 0;
    QString good = QString::fromUtf8("M\xC3\xBCller \xE2\x82\xAC");
    QString bad = QString::fromUtf8("M\xC3\xBCller \xE2\x86\x92");
    EXPECT_EQ(validator.validate(good, position), QValidator::Acceptable);
    EXPECT_EQ(validator.validate(bad, position), QValidator::Invalid);
}

TEST(QtText, ValidatorTakesTheNearestLetterAndSaysSo) {
    Windows1252Validator validator;
    std::vector<std::pair<QString, bool>> notes;
    validator.noted = [&](const QString& note, bool refused) { notes.emplace_back(note, refused); };
    // Typed at the front: the cursor stays behind the new letter.
    QString input = QString::fromUtf8("\xC5\x81ukasz");
    int position = 1;
    EXPECT_EQ(validator.validate(input, position), QValidator::Acceptable);
    EXPECT_EQ(input, QStringLiteral("Lukasz"));
    EXPECT_EQ(position, 1);
    // A decomposed umlaut composes; that needs no note.
    input = QString::fromUtf8("Mu\xCC\x88ller");
    // Behind the combining mark: u and U+0308 are two QChars that become one, so the cursor moves
    // from 3 to 2.
    position = 3;
    EXPECT_EQ(validator.validate(input, position), QValidator::Acceptable);
    EXPECT_EQ(input, QString::fromUtf8("M\xC3\xBCller"));
    EXPECT_EQ(position, 2);
    QString arrow = QString::fromUtf8("a\xE2\x86\x92");
    EXPECT_EQ(validator.validate(arrow, position), QValidator::Invalid);
    // Three validations leave two notes, the replaced letter and the refused arrow; the assertion
    // stops the test before a missing note is indexed.
    ASSERT_EQ(notes.size(), 2U);
    EXPECT_FALSE(notes[0].second);
    EXPECT_TRUE(notes[0].first.contains(QString::fromUtf8("\xC5\x81")));
    EXPECT_TRUE(notes[1].second);
    EXPECT_TRUE(notes[1].first.contains(QStringLiteral("U+2192")));
}

} // namespace
} // namespace quor::platform::qt
