// The payment model on its own: the numbers and texts the editor and the batch tool share.
#include "fill/payment.h"
#include "values/amount_text.h"

#include <gtest/gtest.h>
#include <string>

namespace quor::fill {

using values::amountText;
using values::SixByteReal;
namespace {

// Uses EXPECT because a gtest ASSERT needs a function returning void. A text that does not parse
// fails the test, but its value is still handed on.
SixByteReal amountOf(std::string_view text) {
    const values::AmountParse parsed = values::parseAmount(text);
    EXPECT_TRUE(parsed.valid) << text;
    return parsed.value;
}

// The share left is one minus the rate, so 150 percent leaves -0.5 and 100 becomes -50.00. For
// 12.345 at two percent the product is 12.0981, which the text shows as 12.10.
TEST(PaymentModel, TransferAmountForEachDiscount) {
    struct Case {
        std::string invoice;
        SixByteReal rate;
        std::string shown;
    };
    const Case cases[] = {
        {"100", values::realZero(), "100.00"},     {"100", kRateTwoPercent, "98.00"},
        {"100", kRateThreePercent, "97.00"},       {"100", *customDiscountRate(5), "95.00"},
        {"100", *customDiscountRate(100), "0.00"}, {"100", *customDiscountRate(150), "-50.00"},
        {"12.345", kRateTwoPercent, "12.10"},      {"0", kRateThreePercent, "0.00"},
    };
    for (const Case& c : cases) {
        const std::optional<SixByteReal> amount = transferAmount(amountOf(c.invoice), c.rate);
        // Stops the test when nothing came back, since the next line dereferences the optional.
        ASSERT_TRUE(amount) << c.invoice;
        EXPECT_EQ(amountText(*amount), c.shown) << c.invoice;
    }
}

TEST(PaymentModel, TransferAmountSubtractsBeforeMultiplying) {
    // The bits depend on the order: (1 - rate) * amount, not amount - amount * rate.
    const SixByteReal invoice = amountOf("123.45");
    const SixByteReal factor = *values::realSubtract(kOne, kRateThreePercent);
    EXPECT_EQ(transferAmount(invoice, kRateThreePercent), values::realMultiply(factor, invoice));
}

// 32767 percent is the rate 327.67, so the factor is 1 - 327.67 = -326.67 and its product with the
// largest value leaves the range. Overflow comes back as an empty result, not as a clipped amount.
TEST(PaymentModel, TransferAmountBeyondRangeIsNothing) {
    const SixByteReal largest = values::realFromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
    EXPECT_EQ(transferAmount(largest, *customDiscountRate(32767)), std::nullopt);
}

// As a signed 16-bit word 32768 becomes -32768, 65535 becomes -1 and 65536 wraps to 0. Zero and
// negative percentages give no rate, which leaves 32767 as the highest usable one.
TEST(PaymentModel, CustomPercentageTakenAsSignedWord) {
    EXPECT_EQ(customDiscountRate(0), std::nullopt);
    EXPECT_EQ(customDiscountRate(32768), std::nullopt);
    EXPECT_EQ(customDiscountRate(65535), std::nullopt);
    EXPECT_EQ(customDiscountRate(65536), std::nullopt);
    EXPECT_EQ(customDiscountRate(32767),
              values::realDivide(values::realFromInteger(32767), kPercentDivisor));
    // The number over 100, not the constant of the button: the bits may differ.
    EXPECT_EQ(customDiscountRate(2),
              values::realDivide(values::realFromInteger(2), kPercentDivisor));
}

// Value and usability are separate results: 1e2 yields 100 and is refused all the same. A decimal
// comma and an empty text are refused too.
TEST(PaymentModel, InvoiceAmountWithExponentIsNotUsable) {
    const InvoiceAmount exponent = readInvoiceAmount("1e2");
    EXPECT_FALSE(exponent.usable);
    EXPECT_EQ(exponent.value, amountOf("100"));
    EXPECT_FALSE(readInvoiceAmount("12,50").usable);
    EXPECT_FALSE(readInvoiceAmount("").usable);
    EXPECT_TRUE(readInvoiceAmount("12.50").usable);
}

// The term is added in calendar days: 28.02.1993 plus 30 is 30.03.1993, and 15.02.1992 plus 14
// reaches the leap day. A day that does not exist, a two-digit year or an empty text gives no due
// date.
TEST(PaymentModel, DueDates) {
    struct Case {
        std::string invoiceDate;
        std::uint8_t term;
        std::optional<values::DateNumber> due;
    };
    const Case cases[] = {
        {"28.02.1993", 30, 19930330}, {"15.02.1992", 14, 19920229},    {"20.12.1993", 14, 19940103},
        {"1.1.1993", 0, 19930101},    {"31.4.1993", 10, std::nullopt}, {"1.1.93", 30, std::nullopt},
        {"", 10, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dueDate(c.invoiceDate, c.term), c.due) << c.invoiceDate;
    }
}

TEST(PaymentModel, ImmediateDateIsToday) {
    const values::FixedClock clock({22, 12, 1993});
    EXPECT_EQ(immediateDate(clock), 19931222);
}

TEST(PaymentModel, DateSuffix) {
    EXPECT_EQ(invoiceDateSuffix("01.02.1993"), " vom 1.2.1993");
    EXPECT_EQ(invoiceDateSuffix("30.2.1993"), "");
    EXPECT_EQ(invoiceDateSuffix(""), "");
}

TEST(PaymentModel, ReferenceLineJoinsItsParts) {
    const ReferenceParts parts{"Rechnung Nr. ", "R17", " vom 1.2.1993"};
    EXPECT_TRUE(parts.fits());
    EXPECT_EQ(parts.composed(), "Rechnung Nr. R17 vom 1.2.1993");
    EXPECT_EQ(parts.afterNumber(), "Rechnung Nr. R17 vom 1.2.1993");
}

// 50 + 6 + 13 characters make 69, above the limit of 60, so the number is dropped. The 63 that
// remain come back uncut: afterNumber does not shorten the line to the limit.
TEST(PaymentModel, ReferenceLineWithoutRoomLeavesTheNumberOut) {
    const std::string base(50, 'x');
    const ReferenceParts parts{base, "123456", " vom 1.2.1993"};
    EXPECT_FALSE(parts.fits());
    EXPECT_EQ(parts.afterNumber(), base + " vom 1.2.1993");
    EXPECT_EQ(parts.withoutNumber(), base + " vom 1.2.1993");
    // Exactly 60 characters still fit.
    EXPECT_TRUE((ReferenceParts{std::string(47, 'x'), "", " vom 1.2.1993"}.fits()));
    EXPECT_FALSE((ReferenceParts{std::string(48, 'x'), "", " vom 1.2.1993"}.fits()));
}

TEST(PaymentModel, PrintedTotalsCountAndSum) {
    PrintedTotals totals;
    EXPECT_EQ(totals.count(), 0);
    EXPECT_EQ(amountText(totals.sum()), "0.00");
    EXPECT_TRUE(totals.add(amountOf("98.00")));
    EXPECT_TRUE(totals.add(amountOf("12.50")));
    EXPECT_EQ(totals.count(), 2);
    EXPECT_EQ(amountText(totals.sum()), "110.50");
}

// The count goes up before or despite the failed addition, so it can run ahead of the sum. The
// false result is the caller's sign that the sum lacks an amount.
TEST(PaymentModel, PrintedTotalsOverflowCountsButKeepsTheSum) {
    const SixByteReal largest = values::realFromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
    PrintedTotals totals;
    ASSERT_TRUE(totals.add(largest));
    EXPECT_FALSE(totals.add(largest));
    EXPECT_EQ(totals.count(), 2);
    EXPECT_EQ(totals.sum(), largest);
}

} // namespace
} // namespace quor::fill
