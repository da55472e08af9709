// The steps of filling in one form: what the reference line, the form date and the transfer
// amount become as the user types.
#include "fill/fill_session.h"
#include "values/amount_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quor::fill {
namespace {

TEST(FillSession, TheReferenceLineTakesTheDateThenTheNumberWhileTheyFit) {
    FillSession session;
    session.showTemplate("Rechnung ");
    EXPECT_EQ(session.invoiceDateTyped("01.02.1993"), "Rechnung  vom 1.2.1993");
    EXPECT_EQ(session.invoiceNumberTyped("R17"), "Rechnung R17 vom 1.2.1993");
    // A date that is none takes the suffix away again.
    EXPECT_EQ(session.invoiceDateTyped("30.2.1993"), "Rechnung R17");

    // Without room for the date the line stays as shown; the number is left out.
    session.showTemplate(std::string(48, 'x'));
    EXPECT_EQ(session.invoiceDateTyped("01.02.1993"), std::nullopt);
    EXPECT_EQ(session.invoiceNumberTyped("R17"), std::string(48, 'x') + " vom 1.2.1993");
    EXPECT_EQ(session.reference().invoiceNumber, "R17");
}

TEST(FillSession, TheTermsDateAndTheTransferAmount) {
    const values::FixedClock clock({22, 12, 1993});
    EXPECT_EQ(FillSession::termDate(0, "kein Datum", clock), 19931222);
    EXPECT_EQ(FillSession::termDate(14, "01.02.1993", clock), 19930215);
    EXPECT_EQ(FillSession::termDate(10, "30.2.1993", clock), std::nullopt);

    FillSession session;
    EXPECT_TRUE(session.invoiceAmountTyped("100"));
    EXPECT_EQ(values::amountText(*session.transferAmountAt(kRateTwoPercent)).str(), "98.00");
    // Read but not usable: the value is kept all the same.
    EXPECT_FALSE(session.invoiceAmountTyped("1e2"));
    EXPECT_EQ(values::amountText(session.invoiceAmount()).str(), "100.00");
}

} // namespace
} // namespace quor::fill
