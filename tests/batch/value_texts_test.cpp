// The texts of amounts, dates, terms and discounts that the batch tool reads and writes.
#include "batch/csv.h"
#include "batch/value_texts.h"
#include "fill/payment.h"
#include "fill/payment_input.h"
#include "values/amount_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quor::batch {

using values::parseAmount;
using values::SixByteReal;
namespace {

// Each row pairs a typed text with the canonical text of the amount read, or nullopt where the
// text must be refused. The comma is the decimal mark, and a point may group thousands or stand
// before one or two decimals: "1.234,56" gives 1234.56 and "12.5" gives 12.50. Spaces around the
// number are dropped, but one inside it ("1 000") refuses it.
TEST(BatchValueTexts, Amounts) {
    const struct {
        std::string text;
        std::optional<std::string> amount;
    } cases[] = {
        {"12,50", "12.50"},      {"1.234,56", "1234.56"}, {"1.234.567", "1234567.00"},
        {"12.5", "12.50"},       {"1.234", std::nullopt}, {"-3", "-3.00"},
        {"+5", "5.00"},          {" 7,1 ", "7.10"},       {"0,005", std::nullopt},
        {"12,", "12.00"},        {"12,5x", std::nullopt}, {"1e2", std::nullopt},
        {"", std::nullopt},      {"1,2,3", std::nullopt}, {"12.34,5", std::nullopt},
        {",5", std::nullopt},    {"-", std::nullopt},     {"1 000", std::nullopt},
        {"1.2.3", std::nullopt}, {"--1", std::nullopt},
    };
    // The ASSERT on has_value comes first so that `*c.amount` is reached only when both sides hold
    // an amount.
    for (const auto& c : cases) {
        const std::optional<SixByteReal> read = fill::readAmountText(c.text);
        ASSERT_EQ(read.has_value(), c.amount.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(values::amountText(*read), *c.amount) << c.text;
        }
    }
    // The second argument picks the decimal mark, comma for true and point for false. Neither form
    // groups the thousands.
    EXPECT_EQ(amountField(parseAmount("-1234.5").value, true), "-1234,50");
    EXPECT_EQ(amountField(parseAmount("-1234.5").value, false), "-1234.50");
}

// A table's amount is paid as written: nothing is rounded, and a point that may group
// thousands is not guessed at.
TEST(BatchValueTexts, AmountsThatWouldBeRoundedOrGuessedAreRefusedWithTheReason) {
    // The digits before a single point decide which refusal applies when three follow it. In
    // "1.234" the point could group, so the text is ambiguous; in "1234.567" four digits stand
    // before it, so it can only be a decimal point, with one decimal too many.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"12,345", "hat mehr als zwei Nachkommastellen"},
        {"0,005", "hat mehr als zwei Nachkommastellen"},
        {"1.234,567", "hat mehr als zwei Nachkommastellen"},
        {"1234.567", "hat mehr als zwei Nachkommastellen"},
        {"12.3456", "hat mehr als zwei Nachkommastellen"},
        {"1.234", "ist mehrdeutig: 1234,00 mit Tausenderpunkt oder 1,234 mit Dezimalpunkt"},
        {"-123.456",
         "ist mehrdeutig: -123456,00 mit Tausenderpunkt oder -123,456 mit Dezimalpunkt"},
        {"12,5x", "ist keine Zahl"},
        {"1.2.3", "ist keine Zahl"},
    };
    for (const auto& c : cases) {
        const fill::AmountReading read = fill::readAmount(c.text);
        EXPECT_FALSE(read.amount.has_value()) << c.text;
        EXPECT_EQ(read.problem, c.problem) << c.text;
    }
    // These are the accepted neighbours of the refused texts. A comma later in the text
    // ("1.234,50") or a second point ("1.234.567") settles that the points group, and "12,345"
    // fails where "1234,5" passes. An accepted amount leaves the problem text empty.
    for (const char* fine : {"1.234,50", "1.234.567", "12.34", "1234,5", "12,"}) {
        EXPECT_TRUE(fill::readAmount(fine).amount.has_value()) << fine;
        EXPECT_EQ(fill::readAmount(fine).problem, "") << fine;
    }
}

TEST(BatchValueTexts, ControlCharactersAreShownVisibly) {
    // The literal "\x07" is split from "b" because a hex escape would otherwise take the b as
    // another digit. The text with a NUL is built with its length, since the plain literal would
    // end there. The last row shows that a backslash is not escaped itself, so the visible form
    // cannot be turned back into the original.
    const struct {
        std::string text;
        std::string shown;
        std::string keptLayout;
    } cases[] = {
        {"a\x1b]0;x\x07"
         "b",
         "a\\x1b]0;x\\x07b", "a\\x1b]0;x\\x07b"},
        {std::string("n\0l", 3), "n\\x00l", "n\\x00l"},
        {"\x7f", "\\x7f", "\\x7f"},
        // C1 controls (the OSC U+009D, the CSI U+009B) in UTF-8; the letters of 0x80 to 0xFF
        // around them are no controls.
        {"\xC2\x9D\xC2\x9B\xC2\xA0\xC3\xBC\xE2\x82\xAC", "\\x9d\\x9b\xC2\xA0\xC3\xBC\xE2\x82\xAC",
         "\\x9d\\x9b\xC2\xA0\xC3\xBC\xE2\x82\xAC"},
        {"a\tb\r\nc", "a\\x09b\\x0d\\x0ac", "a\tb\r\nc"},
        {"plain \\x1b", "plain \\x1b", "plain \\x1b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visibleText(c.text), c.shown) << c.text;
        // With true, tab, carriage return and line feed stay as they are, while the other controls
        // in the table are still written out.
        EXPECT_EQ(visibleText(c.text, true), c.keptLayout) << c.text;
    }
}

// Dates are numbers of the form year, month, day, so 1 February 1993 is 19930201, and 0 is written
// as an empty field. 29.02.1993 is refused because 1993 is no leap year, and a year of two digits
// is refused instead of being completed.
TEST(BatchValueTexts, DatesAndTerms) {
    EXPECT_EQ(fill::readDateText("01.02.1993"), 19930201);
    EXPECT_EQ(fill::readDateText(" 1.2.1993 "), 19930201);
    EXPECT_EQ(fill::readDateText("29.02.1993"), std::nullopt);
    EXPECT_EQ(fill::readDateText("1.2.93"), std::nullopt);
    EXPECT_EQ(dateField(19930201), "01.02.1993");
    EXPECT_EQ(dateField(0), "");
    for (const int days : {0, 10, 14, 30}) {
        EXPECT_EQ(fill::readTermText(std::to_string(days)), days);
    }
    // A plain number is not enough: 7 and 300 are refused although they are numbers, and so is a
    // unit after the figure.
    for (const char* bad : {"7", "-10", "10 Tage", "", "300"}) {
        EXPECT_EQ(fill::readTermText(bad), std::nullopt) << bad;
    }
}

TEST(BatchValueTexts, DiscountsAreTheEditorsRates) {
    EXPECT_EQ(fill::readDiscountText("0"), values::realZero());
    EXPECT_EQ(fill::readDiscountText("2"), fill::kRateTwoPercent);
    EXPECT_EQ(fill::readDiscountText("3"), fill::kRateThreePercent);
    EXPECT_EQ(fill::readDiscountText("5"), fill::customDiscountRate(5));
    // 32767 is the largest percentage accepted; 32768 in the list below is the first one refused.
    EXPECT_EQ(fill::readDiscountText("32767"), fill::customDiscountRate(32767));
    for (const char* bad : {"32768", "-1", "2,5", "x", ""}) {
        EXPECT_EQ(fill::readDiscountText(bad), std::nullopt) << bad;
    }
    // Every rate the editor can give is written as its whole percentage and read back to the
    // same bits.
    for (int percent = 0; percent <= 400; ++percent) {
        const SixByteReal rate = *fill::readDiscountText(std::to_string(percent));
        EXPECT_EQ(discountField(rate, true), std::to_string(percent));
        EXPECT_EQ(readDiscountField(discountField(rate, true)), rate) << percent;
    }
    // A rate no editor choice gives keeps two decimals of its percentage.
    const SixByteReal odd = *values::realDivide(parseAmount("2.5").value, fill::kPercentDivisor);
    // The odd rate is 2.5 divided by the percent divisor. Its text has two decimals, where a whole
    // rate such as 5 is written without any, and the flag again picks comma or point.
    EXPECT_EQ(discountField(odd, true), "2,50");
    EXPECT_EQ(discountField(odd, false), "2.50");
}

TEST(BatchCsv, QuotesOnlyWhereNeededAndReadsItBack) {
    EXPECT_EQ(csvField("plain text"), "plain text");
    EXPECT_EQ(csvField("a;b"), "\"a;b\"");
    EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvField("two\r\nlines"), "\"two\r\nlines\"");

    const CsvReadResult read = readCsv("a,b,\"c,d\"\n\"x\"\"y\",,\"1\n2\"\r3,4,5");
    ASSERT_TRUE(read.table.has_value()) << read.error;
    EXPECT_EQ(read.table->separator, ',');
    ASSERT_EQ(read.table->rows.size(), 3U);
    EXPECT_EQ(read.table->rows[1].fields, (std::vector<std::string>{"x\"y", "", "1\n2"}));
    EXPECT_EQ(read.table->rows[1].line, 2);
    EXPECT_EQ(read.table->rows[2].line, 4);

    // The separator is found from the text: two tabs win here over one semicolon. In the next case
    // the semicolon stands inside quotes and does not count, which leaves the comma.
    EXPECT_EQ(readCsv("a\tb;c\tx\n").table->separator, '\t');
    EXPECT_EQ(readCsv("\"a;b\",c\n").table->separator, ',');
    EXPECT_EQ(readCsv("\"ab\"c\n").error,
              "Zeile 1: Nach dem schließenden Anführungszeichen eines Feldes folgt kein "
              "Trennzeichen.");
    // The byte C4 followed by "p" is not valid UTF-8, so the whole text is read as Windows-1252
    // and the field comes out in UTF-8.
    EXPECT_EQ(readCsv("\xC4pfel\n").table->rows[0].fields[0], "\xC3\x84pfel");
    EXPECT_EQ(readCsv("\xC4pfel\n").table->encoding, CsvEncoding::windows1252);
    // Only well-formed UTF-8 counts as UTF-8; an overlong form or a lone surrogate does not.
    EXPECT_EQ(readCsv("\xC0\xAF\n").table->encoding, CsvEncoding::windows1252);
    // These three bytes would encode the surrogate U+D800, while the three in the next case are
    // the euro sign.
    EXPECT_EQ(readCsv("\xED\xA0\x80\n").table->encoding, CsvEncoding::windows1252);
    EXPECT_EQ(readCsv("\xE2\x82\xAC\n").table->encoding, CsvEncoding::utf8);
}

} // namespace
} // namespace quor::batch
