/*
 * Checks the fixed byte layout of a transfer record and the order in which records sort. The first
 * tests write through the setters and look at the raw bytes, so a field that moves or changes its
 * byte order is noticed. The next ones cover text that is shorter, longer or unterminated, and
 * clearing, which leaves old bytes standing behind the terminators. The comparison tests then show
 * that just the recipient name decides, without regard to the case of a to z.
 */
#include "folder_test_support.h"

#include <gtest/gtest.h>

namespace quor::test {

using folder::compareTemplates;
using folder::TextField;
using folder::TransferTemplate;
using values::SixByteReal;
namespace {

TEST(TransferTemplate, FieldsSitAtTheirOffsets) {
    const struct {
        TextField field;
        std::size_t offset;
        std::size_t size;
    } cases[] = {
        {TextField::recipientName, 4, 61},  {TextField::recipientAccount, 65, 15},
        {TextField::bankCode, 80, 11},      {TextField::bankName, 91, 61},
        {TextField::purposeLine1, 158, 61}, {TextField::referenceLine, 219, 61},
        {TextField::payerName, 280, 61},    {TextField::payerAccount, 341, 15},
    };
    for (const auto& c : cases) {
        TransferTemplate record;
        // One character less than the field holds, which leaves room for the terminator:
        // recipientName has 61 bytes, so 60 are written at 4 to 63 and byte 64 stays 0.
        const std::string full(c.size - 1, 'x');
        EXPECT_TRUE(record.setText(c.field, full));
        const auto& bytes = record.bytes();
        // The whole record is scanned, not just the field, so a write that spills into a neighbour
        // fails too.
        for (std::size_t i = 0; i < TransferTemplate::size; ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.size - 1;
            EXPECT_EQ(bytes[i], inside ? 'x' : 0) << "field at " << c.offset << ", byte " << i;
        }
        EXPECT_EQ(record.text(c.field), full);
        EXPECT_EQ(record.fieldBytes(c.field).size(), c.size);
    }
}

TEST(TransferTemplate, NumbersAreLittleEndianAtTheirOffsets) {
    TransferTemplate record;
    record.setFormDate(19940315); // 0x013043DB
    // The six bytes go in as they stand, without reversal: 0x81 lands at 152 and 5 at 157.
    record.setAmount(SixByteReal{{0x81, 1, 2, 3, 4, 5}});
    record.setDiscountRate(SixByteReal{{0x7B, 6, 7, 8, 9, 10}});
    record.setTermDays(30);
    record.setReserved(0xEE);
    const auto& b = record.bytes();
    EXPECT_EQ(b[0], 0xDB);
    EXPECT_EQ(b[1], 0x43);
    EXPECT_EQ(b[2], 0x30);
    EXPECT_EQ(b[3], 0x01);
    EXPECT_EQ(b[152], 0x81);
    EXPECT_EQ(b[157], 5);
    EXPECT_EQ(b[356], 0x7B);
    EXPECT_EQ(b[361], 10);
    EXPECT_EQ(b[362], 30);
    EXPECT_EQ(b[363], 0xEE);
    EXPECT_EQ(record.formDate(), 19940315);
    // A negative number must survive the round trip, so the four bytes are read back as a signed
    // value.
    record.setFormDate(-2);
    EXPECT_EQ(record.formDate(), -2);
    EXPECT_EQ(record.amount(), (SixByteReal{{0x81, 1, 2, 3, 4, 5}}));
    EXPECT_EQ(record.discountRate(), (SixByteReal{{0x7B, 6, 7, 8, 9, 10}}));
}

TEST(TransferTemplate, SetTextKeepsTheBytesBehindTheTerminator) {
    TransferTemplate record;
    EXPECT_TRUE(record.setText(TextField::bankCode, "1234567890"));
    // The second call writes '1', '2' and a zero at 0 to 2; the rest of the first text stays at 3
    // to 9.
    EXPECT_TRUE(record.setText(TextField::bankCode, "12"));
    EXPECT_EQ(record.text(TextField::bankCode), "12");
    const auto field = record.fieldBytes(TextField::bankCode);
    EXPECT_EQ(field[2], 0);
    EXPECT_EQ(std::string(field.begin() + 3, field.begin() + 10), "4567890");
    EXPECT_EQ(field[10], 0);
}

TEST(TransferTemplate, OverlongTextIsCutToTheField) {
    TransferTemplate record;
    // The field has 15 bytes, so 14 of the 18 characters are kept and the false result reports the
    // cut.
    EXPECT_FALSE(record.setText(TextField::recipientAccount, "123456789012345678"));
    EXPECT_EQ(record.text(TextField::recipientAccount), "12345678901234");
    // The neighbouring field stays untouched.
    EXPECT_EQ(record.bytes()[80], 0);
}

TEST(TransferTemplate, TextWithoutTerminatorEndsWithItsField) {
    TransferTemplate::Bytes bytes{};
    // No zero byte is left anywhere, so reading must stop at the field's size: 11 characters, one
    // more than setText would store.
    bytes.fill('y');
    const TransferTemplate record(bytes);
    EXPECT_EQ(record.text(TextField::bankCode), std::string(11, 'y'));
    EXPECT_EQ(record.text(TextField::payerAccount), std::string(15, 'y'));
}

TEST(TransferTemplate, ClearTemplateEmptiesTheFieldsAndKeepsTheTails) {
    std::mt19937 rng(7);
    const TransferTemplate before = randomRecord(rng, "abcXYZ");
    TransferTemplate record = before;
    folder::clearTemplate(record);
    EXPECT_EQ(record.formDate(), 0);
    EXPECT_EQ(record.amount(), SixByteReal{});
    EXPECT_EQ(record.discountRate(), SixByteReal{});
    EXPECT_EQ(record.termDays(), 0);
    EXPECT_EQ(record.reserved(), 0);
    for (const TextField field : folder::kTextFields) {
        const auto now = record.fieldBytes(field);
        const auto was = before.fieldBytes(field);
        EXPECT_EQ(now[0], 0);
        // Clearing zeroes the first byte of a text; the bytes after it must equal those of the
        // untouched copy.
        EXPECT_TRUE(std::equal(now.begin() + 1, now.end(), was.begin() + 1));
    }
}

TEST(CompareTemplates, OrderOfNames) {
    const struct {
        std::string_view a;
        std::string_view b;
        int expected;
    } cases[] = {
        {"Meier", "MEIER", 0},
        {"meier", "Meier", 0},
        {"apfel", "Apfel", 0},
        {"Ann", "Anna", -1},
        {"", "A", -1},
        {"", "", 0},
        {"Zeta", "\xC4pfel", -1},    // capital A-umlaut (196) sorts behind Z
        {"zeta", "\xE4pfel", -1},    // small a-umlaut (228) too
        {"\xE4pfel", "\xC4pfel", 1}, // and the two umlauts stay different
        {"[", "a", 1},               // a counts as A (65), [ is 91
        {"`", "A", 1},               // only a..z change: ` (96) stays
        {"{", "Z", 1},               // { (123) stays
        {"\x80", "z", 1},            // bytes compare unsigned
        {"M\xFCller", "Muller", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareTemplates(makeRecord(c.a), makeRecord(c.b)), c.expected)
            << c.a << " / " << c.b;
        // Swapping the records must flip the sign exactly, which keeps the order usable for
        // sorting.
        EXPECT_EQ(compareTemplates(makeRecord(c.b), makeRecord(c.a)), -c.expected)
            << c.b << " / " << c.a;
    }
}

TEST(CompareTemplates, OnlyTheNameUpToItsTerminatorCounts) {
    TransferTemplate a = makeRecord("Schulz-Bank AG");
    TransferTemplate b = makeRecord("Schulz-Kasse");
    (void)a.setText(TextField::recipientName, "Schulz");
    (void)b.setText(TextField::recipientName, "SCHULZ");
    (void)a.setText(TextField::bankName, "Sparkasse");
    // The dates differ as well, so equality here cannot come from identical records.
    a.setFormDate(19940101);
    EXPECT_NE(a.bytes(), b.bytes());
    EXPECT_EQ(compareTemplates(a, b), 0);
}

} // namespace
} // namespace quor::test
