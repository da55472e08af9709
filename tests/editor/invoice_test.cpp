// The invoice fields: due date, payment term, discount, reference line and the totals of
// printed forms.
#include "editor/editor_messages.h"
#include "editor_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::editor::testing {
namespace {

// One due-date case: the invoice date as typed, the term button that is clicked, and what the
// form's date field then has to show.
struct TermCase {
    std::string invoiceDate;
    // This is the control id of the term button, not a number of days: 231 gives 10 days, 232
    // gives 14, 233 gives 30, and 230 is "sofort".
    int term;
    // Empty where the term counts from the invoice date and the typed text is no date.
    std::string dueDate;
};

class PaymentTerm : public EditorFixture, public ::testing::WithParamInterface<TermCase> {
protected:
    void SetUp() override {
        // The stored form date, 1.1.1990, matches none of the expected dates, so a case cannot
        // pass by showing what the template held.
        add({"Adler", "100", "", 19900101});
        open();
    }
};

// The term is already chosen when the date arrives, so it is the change of the date field that has
// to compute the due date.
TEST_P(PaymentTerm, TermFirstThenDate) {
    const TermCase& c = GetParam();
    dialog.click(c.term);
    dialog.type(kEditorInvoiceDateEdit, c.invoiceDate);
    EXPECT_EQ(shown(kEditorFormDateEdit), c.dueDate);
}

// The same cases in the opposite order: here the click has to pick up a date that is already in
// its field. Both orders must give the same due date.
TEST_P(PaymentTerm, DateFirstThenTerm) {
    const TermCase& c = GetParam();
    dialog.type(kEditorInvoiceDateEdit, c.invoiceDate);
    dialog.click(c.term);
    EXPECT_EQ(shown(kEditorFormDateEdit), c.dueDate);
}

// The due date counts calendar days across month and year ends: 28.02.1993 plus 30 is 30.3.1993,
// 15.02.1992 plus 14 is the leap day, 20.12.1993 plus 14 is 3.1.1994. A day that does not exist
// (31.4.) and a two-digit year count as no date.
INSTANTIATE_TEST_SUITE_P(
    Dates, PaymentTerm,
    ::testing::Values(
        TermCase{"28.02.1993", 233, "30.3.1993"}, TermCase{"15.02.1992", 232, "29.2.1992"},
        TermCase{"20.12.1993", 232, "3.1.1994"}, TermCase{"31.12.1993", 231, "10.1.1994"},
        TermCase{"31.4.1993", 231, ""}, TermCase{"1.1.93", 233, ""},
        // "sofort": the day the form is filled in, whatever the invoice says.
        TermCase{"28.02.1993", 230, "22.12.1993"}, TermCase{"kein Datum", 230, "22.12.1993"}));

TEST_F(EditorFixture, SwitchingToImmediateTakesTodayAndTermZero) {
    add({"Adler", "100"});
    open();
    dialog.type(kEditorInvoiceDateEdit, "28.02.1993");
    dialog.click(kEditorTerm30Radio);
    EXPECT_EQ(shown(kEditorFormDateEdit), "30.3.1993");
    EXPECT_EQ(editor->workRecord().termDays(), 30);
    dialog.click(kEditorTermImmediateRadio);
    EXPECT_EQ(shown(kEditorFormDateEdit), "22.12.1993");
    // The record holds the date as the number yyyymmdd, while the field shows it as day.month.year
    // without leading zeros.
    EXPECT_EQ(editor->workRecord().formDate(), 19931222);
    // "sofort" has to overwrite the 30 days of the earlier click in the record too, not just the
    // date on the form.
    EXPECT_EQ(editor->workRecord().termDays(), 0);
}

struct DiscountCase {
    std::string amount;
    int radio;           // 0: none, the custom percentage instead
    std::string percent; // pasted into 243 when radio is 0
    // The handlers of the amount and of the discount each recompute the result, so both orders are
    // tried. They can differ: "1e2" typed after the button gives no amount, typed before it gives
    // 98.00.
    bool amountFirst;
    std::string shownAmount; // 255
};

// The template's own amount is 1, which no case expects, so an expected result has to come from
// the invoice amount and the discount.
class Discount : public EditorFixture, public ::testing::WithParamInterface<DiscountCase> {
protected:
    void SetUp() override {
        add({"Adler", "1"});
        open();
    }
    // The percentage is pasted so that it arrives as one change. Typed key by key, "150" would
    // first count as 1 and then as 15.
    void chooseDiscount(const DiscountCase& c) {
        if (c.radio != 0) {
            dialog.click(c.radio);
        } else {
            dialog.paste(kEditorCustomDiscountEdit, c.percent);
        }
    }
};

TEST_P(Discount, ComputesTheTransferAmount) {
    const DiscountCase& c = GetParam();
    if (c.amountFirst) {
        dialog.type(kEditorInvoiceAmountEdit, c.amount);
        chooseDiscount(c);
    } else {
        chooseDiscount(c);
        dialog.type(kEditorInvoiceAmountEdit, c.amount);
    }
    EXPECT_EQ(shown(kEditorAmountEdit), c.shownAmount);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, Discount,
    ::testing::Values(
        DiscountCase{"100", 241, "", true, "98.00"}, DiscountCase{"100", 241, "", false, "98.00"},
        DiscountCase{"100", 242, "", true, "97.00"}, DiscountCase{"100", 240, "", false, "100.00"},
        DiscountCase{"100", 0, "5", true, "95.00"}, DiscountCase{"100", 0, "5", false, "95.00"},
        DiscountCase{"100", 0, "100", true, "0.00"}, DiscountCase{"100", 0, "150", true, "-50.00"},
        // Each half a cent, and each its own way.
        DiscountCase{"12.50", 242, "", true, "12.12"},
        DiscountCase{"62.50", 242, "", true, "60.63"},
        DiscountCase{"67.25", 241, "", true, "65.90"},
        DiscountCase{"130.50", 242, "", false, "126.58"},
        DiscountCase{"12.34", 242, "", false, "11.97"},
        // Refused amounts empty 255; a later click uses what the reader made of them.
        DiscountCase{"1e2", 241, "", false, ""}, DiscountCase{"1e2", 241, "", true, "98.00"},
        DiscountCase{"12,50", 241, "", false, ""}, DiscountCase{"12,50", 241, "", true, "0.00"},
        // Beyond the range of the numbers: no amount rather than a wrong one.
        DiscountCase{"1e38", 0, "32767", true, ""}));

TEST_F(Discount, ACustomPercentageClearsTheButtonsAndAButtonClearsThePercentage) {
    dialog.type(kEditorInvoiceAmountEdit, "100");
    dialog.type(kEditorCustomDiscountEdit, "5");
    EXPECT_EQ(shown(kEditorAmountEdit), "95.00");
    for (const int radio : {240, 241, 242}) {
        EXPECT_FALSE(dialog.checked(radio)) << radio;
    }
    // Further keystrokes in 221 go through the custom percentage.
    dialog.backspace(kEditorInvoiceAmountEdit);
    // The backspace turns 100 into 10, and 10 less 5 percent is 9.50. Typing "0" next appends to
    // what is left and makes it 100 again for the button that follows.
    EXPECT_EQ(shown(kEditorAmountEdit), "9.50");
    dialog.type(kEditorInvoiceAmountEdit, "0");

    dialog.click(kEditorDiscount2Radio);
    EXPECT_EQ(shown(kEditorCustomDiscountEdit), "");
    EXPECT_EQ(shown(kEditorAmountEdit), "98.00");
    EXPECT_EQ(editor->workRecord().discountRate(), fill::kRateTwoPercent);
}

// The texts are pasted because typing "70000" would pass through 7, which counts. A refused
// percentage must leave amount, button and rate alone. Cut down to 16 bits, 70000 would turn into
// 4464 and be taken, so the range has to be checked on the full number.
TEST_F(Discount, RefusedPercentagesLeaveTheRateAsItWas) {
    dialog.click(kEditorDiscount2Radio);
    dialog.type(kEditorInvoiceAmountEdit, "100");
    for (const char* refused : {"0", "32768", "65535", "70000", "-5", "x", "2.5"}) {
        dialog.paste(kEditorCustomDiscountEdit, refused);
        EXPECT_EQ(shown(kEditorAmountEdit), "98.00") << refused;
        EXPECT_TRUE(dialog.checked(kEditorDiscount2Radio)) << refused;
        EXPECT_EQ(editor->workRecord().discountRate(), fill::kRateTwoPercent) << refused;
    }
    // The largest that counts.
    dialog.paste(kEditorCustomDiscountEdit, "32767");
    // 100 less 32767 percent is 100 - 32767 = -32667.
    EXPECT_EQ(shown(kEditorAmountEdit), "-32667.00");
    EXPECT_FALSE(dialog.checked(kEditorDiscount2Radio));
}

// An empty invoice amount counts as zero, and the result replaces the 1 that the template brought
// along.
TEST_F(Discount, AButtonBeforeAnyAmountShowsZero) {
    dialog.click(kEditorDiscount2Radio);
    EXPECT_EQ(shown(kEditorAmountEdit), "0.00");
}

// The rates are compared for equality, so a typed 2 or 3 must yield the very constants the buttons
// use and not a value computed slightly differently.
TEST_F(Discount, CustomPercentagesOfTwoAndThreeGiveTheButtonsRates) {
    dialog.type(kEditorCustomDiscountEdit, "2");
    EXPECT_EQ(editor->workRecord().discountRate(), fill::kRateTwoPercent);
    dialog.retype(kEditorCustomDiscountEdit, "3");
    EXPECT_EQ(editor->workRecord().discountRate(), fill::kRateThreePercent);
}

// Opens the editor on a template with the given reference line. A second one, "Beitrag ", is there
// to scroll to.
class ReferenceLine : public EditorFixture {
protected:
    void open(std::string_view reference) {
        add({"Adler", "100", reference});
        add({"Berger", "1", "Beitrag "});
        // The qualified name is needed because this class's own open hides the one without a
        // parameter.
        EditorFixture::open();
    }
};

TEST_F(ReferenceLine, JoinsStoredLineNumberAndDate) {
    open("Rechnung Nr. ");
    dialog.type(kEditorInvoiceNumberEdit, "R17");
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Rechnung Nr. R17");
    dialog.type(kEditorInvoiceDateEdit, "01.02.1993");
    // The suffix is written from the date that was read, not copied from the typed text, so the
    // leading zeros are gone. It brings its own blank in front.
    EXPECT_EQ(editor->invoiceDateSuffix(), " vom 1.2.1993");
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Rechnung Nr. R17 vom 1.2.1993");
    // No longer a date: the suffix goes.
    dialog.backspace(kEditorInvoiceDateEdit);
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Rechnung Nr. R17");
}

// The suffix has 13 characters, so 50 + 13 is already over the 60 of the field and the line stays
// as stored. Once the number is typed, the number is dropped and the suffix goes in, cut off at
// 60.
TEST_F(ReferenceLine, TooLongDateFirstLeavesTheLineThenTheNumberIsLeftOut) {
    const std::string stored(50, 'S');
    open(stored);
    dialog.type(kEditorInvoiceDateEdit, "01.02.1993");
    EXPECT_EQ(shown(kEditorReferenceLineEdit), stored);
    dialog.type(kEditorInvoiceNumberEdit, "123456");
    // Longer than the field: the edit takes what the record holds, and so does the template.
    EXPECT_EQ(shown(kEditorReferenceLineEdit), (stored + " vom 1.2.1993").substr(0, 60));
    dialog.click(kEditorInsertButton);
    EXPECT_EQ(templates.at(editor->currentIndex())->text(folder::TextField::referenceLine),
              (stored + " vom 1.2.1993").substr(0, 60));
}

TEST_F(ReferenceLine, SixtyCharactersStillFit) {
    // 44 + "R17" + " vom 1.2.1993" is 60.
    const std::string stored(44, 'S');
    open(stored);
    dialog.type(kEditorInvoiceNumberEdit, "R17");
    dialog.type(kEditorInvoiceDateEdit, "01.02.1993");
    EXPECT_EQ(shown(kEditorReferenceLineEdit), stored + "R17 vom 1.2.1993");
    // One more and the date no longer goes in.
    dialog.type(kEditorInvoiceNumberEdit, "0");
    // With "R170" the line would have 61 characters. The number, which was typed last, is what
    // drops out, and the date stays: 44 + 13 is 57.
    EXPECT_EQ(shown(kEditorReferenceLineEdit), stored + " vom 1.2.1993");
}

// The mirror of the date-first test: 50 + 6 fits, and the date typed afterwards would make 69, so
// this time the date is left out.
TEST_F(ReferenceLine, TooLongNumberFirstKeepsTheNumberWithoutTheDate) {
    const std::string stored(50, 'S');
    open(stored);
    dialog.type(kEditorInvoiceNumberEdit, "123456");
    dialog.type(kEditorInvoiceDateEdit, "01.02.1993");
    EXPECT_EQ(shown(kEditorReferenceLineEdit), stored + "123456");
}

TEST_F(ReferenceLine, ShowingATemplateResetsThePartsUntilTheInvoiceFieldsNotify) {
    open("Rechnung ");
    dialog.type(kEditorInvoiceNumberEdit, "R17");
    dialog.type(kEditorInvoiceDateEdit, "1.2.1993");
    // Scrolling shows the second template and resets the composed parts, but the invoice fields
    // keep their texts. That is why merely entering them below is enough to bring the parts back.
    dialog.scroll(kEditorScrollBar, platform::SB_LINEDOWN);
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Beitrag ");
    EXPECT_EQ(editor->referenceBase(), "Beitrag ");
    EXPECT_EQ(editor->invoiceNumberText(), "");
    EXPECT_EQ(editor->invoiceDateSuffix(), "");
    // Clicking into the fields brings them back, one by one.
    dialog.focus(kEditorInvoiceNumberEdit);
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Beitrag R17");
    dialog.focus(kEditorInvoiceDateEdit);
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Beitrag R17 vom 1.2.1993");
    // Running a handler again without a change gives the same.
    dialog.focus(kEditorInvoiceNumberEdit);
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Beitrag R17 vom 1.2.1993");
}

TEST_F(ReferenceLine, AfterReplaceTheComposedLineIsTheNewBase) {
    open("Rechnung ");
    dialog.type(kEditorInvoiceNumberEdit, "R17");
    dialog.click(kEditorReplaceButton);
    // Replacing stores the composed line in the template, and the stored line is the base from
    // then on. The number field still holds R17, so its next notification appends it to a base
    // that already ends in it.
    EXPECT_EQ(editor->referenceBase(), "Rechnung R17");
    dialog.focus(kEditorInvoiceNumberEdit);
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Rechnung R17R17");
}

// ---- Printing and totals ----

TEST_F(EditorFixture, TwoPrintsCountAndAddUpTheAmountsAsShown) {
    add({"Adler", "1"});
    open();
    dialog.type(kEditorInvoiceAmountEdit, "100");
    dialog.click(kEditorDiscount2Radio);
    dialog.retype(kEditorRecipientNameEdit, "Adler & Co.");
    dialog.click(kEditorPrintButton);
    EXPECT_EQ(shown(kEditorPrintedCountText), "1");
    EXPECT_EQ(shown(kEditorPrintedSumText), "98.00");

    // The new amount is below the old one and the discount is switched off, so the second form is
    // worth 12.50 and the sum becomes 98.00 + 12.50.
    dialog.retype(kEditorInvoiceAmountEdit, "12.5");
    dialog.click(kEditorNoDiscountRadio);
    dialog.click(kEditorPrintButton);
    EXPECT_EQ(shown(kEditorPrintedCountText), "2");
    EXPECT_EQ(shown(kEditorPrintedSumText), "110.50");
    EXPECT_EQ(editor->printedCount(), 2);

    // What the form showed went to the printer; the folder did not change.
    const std::vector<std::string>& log = printers.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "start Quor"), 2);
    EXPECT_NE(std::find(log.begin(), log.end(), "1086,744 98.00"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "1086,744 12.50"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "189,449 Adler & Co."), log.end());
    // The name was retyped on the form without a click on insert or replace, so it reached the
    // paper but not the template.
    EXPECT_EQ(templates.at(0)->recipientName(), "Adler");
    EXPECT_TRUE(folderSaved);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(dialog.cursors, (std::vector<platform::CursorShape>{
                                  platform::CursorShape::hourGlass, platform::CursorShape::arrow,
                                  platform::CursorShape::hourGlass, platform::CursorShape::arrow}));

    // Opened again, the editor counts from nothing.
    test::ScriptedDialog again{transferEditorDialog()};
    // The second editor works on the same folder and printer, which shows that count and sum
    // belong to the editor and not to anything the two share.
    TransferEditor reopened(
        EditorContext{templates, folderPath, folderSaved, layout, printer, clock});
    again.open(reopened);
    EXPECT_EQ(again.text(kEditorPrintedCountText), "0");
    EXPECT_EQ(again.text(kEditorPrintedSumText), "0.00");
}

// The two ways a job fails here: there is no printer at all, or the printer refuses the end of the
// job after it has begun.
struct FailedJobCase {
    bool available;
    bool refuseEnd;
};

class FailedPrint : public EditorFixture, public ::testing::WithParamInterface<FailedJobCase> {};

TEST_P(FailedPrint, IsNotCounted) {
    printers.available = GetParam().available;
    printers.refuseEnd = GetParam().refuseEnd;
    add({"Adler", "25"});
    open();
    dialog.click(kEditorPrintButton);
    // Counting has to wait until the job has ended well. With refuseEnd the job gets as far as its
    // end and must still not count.
    EXPECT_EQ(shown(kEditorPrintedCountText), "0");
    EXPECT_EQ(shown(kEditorPrintedSumText), "0.00");
    // The job tells why.
    ASSERT_EQ(dialog.messages.size(), 1U);
    EXPECT_EQ(lastMessage().caption, "Drucken");
}

INSTANTIATE_TEST_SUITE_P(Jobs, FailedPrint,
                         ::testing::Values(FailedJobCase{false, false}, FailedJobCase{true, true}));

TEST_F(EditorFixture, ASumBeyondTheNumbersKeepsTheLastSumAndTells) {
    add({"Adler", "1"});
    open();
    // Typed straight into the transfer amount, so no discount is involved. The first print gives a
    // sum of 1e38, and the second would make 2e38, which is out of range.
    dialog.retype(kEditorAmountEdit, "1e38");
    dialog.click(kEditorPrintButton);
    const std::string first = shown(kEditorPrintedSumText);
    EXPECT_EQ(first, "1" + std::string(38, '0') + ".00");
    dialog.click(kEditorPrintButton);
    // The second form was printed, so the count goes on although the sum cannot follow. The single
    // message belongs to that second print.
    EXPECT_EQ(shown(kEditorPrintedCountText), "2");
    EXPECT_EQ(shown(kEditorPrintedSumText), first);
    ASSERT_EQ(dialog.messages.size(), 1U);
    EXPECT_EQ(lastMessage().text, fill::kSumOverflowMessage);
    EXPECT_EQ(lastMessage().caption, "Achtung!");
}

} // namespace
} // namespace quor::editor::testing
