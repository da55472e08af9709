/*
 * Checks the GiroCode builder from form to text: a form goes into buildGiroCode, and the payload
 * that comes back holds either the bytes to encode or one field with its problem. Form texts are
 * written in Windows-1252 bytes while the expected payload is UTF-8, so the tests also pin down
 * that conversion. They start from one valid sample form and change only the fields under test,
 * which ties a failure to that change. The summary and problem texts take the form together with
 * the payload built from it, so the two must belong together.
 */
#include "sepa/epc_payload.h"
#include "values/amount_text.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quor::sepa {
namespace {

// Turns the decimal text of a test case into the amount type of the form. A text that does not
// parse is reported with its wording, but the helper still returns a value, since a fatal
// assertion cannot be used in a function that returns one.
values::SixByteReal amountOf(std::string_view text) {
    const values::AmountParse parsed = values::parseAmount(text);
    EXPECT_TRUE(parsed.valid) << text;
    return parsed.value;
}

// A form that builds without a problem. The amount has one decimal on purpose: 12.3 must come out
// as 12.30.
GiroCodeForm sampleForm() {
    GiroCodeForm form;
    form.recipientName = "Franz M\xFCller";
    form.recipientIban = "DE89370400440532013000";
    form.recipientBic = "COBADEFFXXX";
    form.amount = amountOf("12.3");
    form.purposeLine = "Miete";
    form.referenceLine = "Rechnung R17 vom 1.2.1993";
    return form;
}

TEST(GiroCodePayload, HasTheElevenElementsOfVersion002) {
    const GiroCodePayload payload = buildGiroCode(sampleForm());
    ASSERT_TRUE(payload.ok());
    // The three line feeds after the amount end its line and leave two elements empty, the purpose
    // code and the structured reference. The form's purpose line does not go into the former: it
    // is joined to the reference line with one blank and forms the eleventh element.
    EXPECT_EQ(payload.bytes, "BCD\n002\n1\nSCT\nCOBADEFFXXX\nFranz M\xC3\xBC"
                             "ller\nDE89370400440532013000\nEUR12.30\n\n\n"
                             "Miete Rechnung R17 vom 1.2.1993");
    EXPECT_EQ(payload.amountText, "12.30");
}

TEST(GiroCodePayload, BuildsWhatTheFormsAllow) {
    struct Case {
        std::string_view label;
        std::string_view bic;
        std::string_view amount;
        std::string_view purpose;
        std::string_view reference;
        std::string_view expectedTail; // from the BIC line on
    };
    // An empty BIC keeps its line, because readers find elements by position, while empty elements
    // at the end are dropped: without remittance the text stops right after the amount. 5.006
    // becomes 5.01, and blanks around a text vanish before joining, so "  Miete  " with "  " gives
    // "Miete" without a trailing blank.
    const Case cases[] = {
        {"empty BIC", "", "12.30", "Miete", "",
         "\nFranz M\xC3\xBCller\nDE89370400440532013000\n"
         "EUR12.30\n\n\nMiete"},
        {"smallest amount", "COBADEFF", "0.01", "", "R17",
         "COBADEFF\nFranz M\xC3\xBCller\nDE89370400440532013000\nEUR0.01\n\n\nR17"},
        {"largest amount", "COBADEFF", "999999999.99", "", "",
         "COBADEFF\nFranz M\xC3\xBCller\nDE89370400440532013000\nEUR999999999.99"},
        {"rounded to cents", "COBADEFF", "5.006", "  Miete  ", "  ",
         "COBADEFF\nFranz M\xC3\xBCller\nDE89370400440532013000\nEUR5.01\n\n\nMiete"},
        {"umlauts and euro sign", "COBADEFF", "1", "\xC4pfel \x80", "\xDF",
         "COBADEFF\nFranz M\xC3\xBCller\nDE89370400440532013000\nEUR1.00\n\n\n"
         "\xC3\x84pfel \xE2\x82\xAC \xC3\x9F"},
        {"line break in a field", "COBADEFF", "1", "Miete\nMai", "",
         "COBADEFF\nFranz M\xC3\xBCller\nDE89370400440532013000\nEUR1.00\n\n\nMiete Mai"},
        // A reference line whose number was left out: the blanks around the gap stand as one.
        {"blanks run together", "COBADEFF", "1", "Miete  Mai", "Rechnung  vom 1.2.2027",
         "COBADEFF\nFranz M\xC3\xBCller\nDE89370400440532013000\nEUR1.00\n\n\n"
         "Miete Mai Rechnung vom 1.2.2027"},
        {"tab and blanks together", "COBADEFF", "1", "Miete \t Mai", "",
         "COBADEFF\nFranz M\xC3\xBCller\nDE89370400440532013000\nEUR1.00\n\n\nMiete Mai"},
    };
    for (const Case& c : cases) {
        GiroCodeForm form = sampleForm();
        form.recipientBic = c.bic;
        form.amount = amountOf(c.amount);
        form.purposeLine = c.purpose;
        form.referenceLine = c.reference;
        const GiroCodePayload payload = buildGiroCode(form);
        // Fatal, because back() below must not be called on an empty text; the remaining cases are
        // then skipped.
        ASSERT_TRUE(payload.ok()) << c.label;
        EXPECT_EQ(payload.bytes, "BCD\n002\n1\nSCT\n" + std::string(c.expectedTail)) << c.label;
        EXPECT_NE(payload.bytes.back(), '\n') << c.label;
    }
}

TEST(GiroCodePayload, NamesTheFieldThatIsMissingOrTooLong) {
    struct Case {
        std::string_view label;
        // A plain function pointer, so the lambdas in the table cannot capture; the long texts
        // they use are static for that reason.
        void (*change)(GiroCodeForm&);
        GiroCodeField field;
        GiroCodeProblem problem;
    };
    static const std::string name71(71, 'N');
    // Fits the limit alone, but two of them and the joining blank make 70 + 1 + 70 = 141
    // characters, one too many.
    static const std::string line70(70, 'P');
    // The amount is judged after rounding to cents: 0.004 becomes 0.00 and counts as missing,
    // 999999999.996 becomes 1000000000.00 and is too long. A name of blanks only counts as missing
    // as well.
    const Case cases[] = {
        {"no name", [](GiroCodeForm& f) { f.recipientName = "   "; }, GiroCodeField::recipientName,
         GiroCodeProblem::missing},
        {"name of 71", [](GiroCodeForm& f) { f.recipientName = name71; },
         GiroCodeField::recipientName, GiroCodeProblem::tooLong},
        {"no IBAN", [](GiroCodeForm& f) { f.recipientIban = ""; }, GiroCodeField::recipientIban,
         GiroCodeProblem::missing},
        {"wrong IBAN", [](GiroCodeForm& f) { f.recipientIban = "DE88370400440532013000"; },
         GiroCodeField::recipientIban, GiroCodeProblem::invalid},
        {"wrong BIC", [](GiroCodeForm& f) { f.recipientBic = "COBADE"; },
         GiroCodeField::recipientBic, GiroCodeProblem::invalid},
        {"amount 0", [](GiroCodeForm& f) { f.amount = amountOf("0"); }, GiroCodeField::amount,
         GiroCodeProblem::missing},
        {"amount below a cent", [](GiroCodeForm& f) { f.amount = amountOf("0.004"); },
         GiroCodeField::amount, GiroCodeProblem::missing},
        {"negative amount", [](GiroCodeForm& f) { f.amount = amountOf("-5"); },
         GiroCodeField::amount, GiroCodeProblem::negative},
        {"amount 1000000000", [](GiroCodeForm& f) { f.amount = amountOf("1000000000"); },
         GiroCodeField::amount, GiroCodeProblem::tooLong},
        {"rounds over the limit", [](GiroCodeForm& f) { f.amount = amountOf("999999999.996"); },
         GiroCodeField::amount, GiroCodeProblem::tooLong},
        {"remittance of 141",
         [](GiroCodeForm& f) {
             f.purposeLine = line70;
             f.referenceLine = line70;
         },
         GiroCodeField::remittance, GiroCodeProblem::tooLong},
    };
    for (const Case& c : cases) {
        GiroCodeForm form = sampleForm();
        c.change(form);
        const GiroCodePayload payload = buildGiroCode(form);
        EXPECT_FALSE(payload.ok()) << c.label;
        // A failed build must not leave a partial text that could still be drawn as a code.
        EXPECT_TRUE(payload.bytes.empty()) << c.label;
        EXPECT_EQ(payload.field, c.field) << c.label;
        EXPECT_EQ(payload.problem, c.problem) << c.label;
        EXPECT_FALSE(giroCodeProblemText(form, payload).empty()) << c.label;
    }
}

TEST(GiroCodePayload, TakesNameAndRemittanceAtTheirLimits) {
    const std::string name(70, 'N');
    // One short of the reference's 70, leaving room for the joining blank: 69 + 1 + 70 = 140. With
    // 61 fixed bytes and 70 for the name the payload has 271 bytes, so the total limit does not
    // interfere.
    const std::string purpose(69, 'P');
    const std::string reference(70, 'R');
    GiroCodeForm form = sampleForm();
    form.recipientName = name;
    form.purposeLine = purpose;
    form.referenceLine = reference;
    const GiroCodePayload payload = buildGiroCode(form);
    ASSERT_TRUE(payload.ok());
    EXPECT_EQ(payload.remittance.size(), 140U);
}

// The 331 bytes count encoded: a euro sign takes three, an umlaut two.
TEST(GiroCodePayload, CountsTheLimitInEncodedBytes) {
    // Fixed part with BIC COBADEFFXXX and amount 12.30: 4 + 4 + 2 + 4 + 12 + 1 + 23 + 9 + 2 = 61
    // bytes and the name's; 60 names of three bytes each and 60 + 1 + 9 of remittance.
    const std::string euros(60, '\x80');
    GiroCodeForm form = sampleForm();
    form.recipientName = euros;
    // With an empty purpose no joining blank is added, so the payload has 61 + 180 + 60 = 301
    // bytes.
    form.purposeLine = "";
    const std::string reference(30, '\xE4'); // 60 bytes
    form.referenceLine = reference;
    GiroCodePayload payload = buildGiroCode(form);
    ASSERT_TRUE(payload.ok());
    const std::size_t fits = payload.bytes.size();
    // The subtraction below is unsigned and would wrap around if the payload were already over the
    // limit.
    EXPECT_LE(fits, maxGiroCodePayloadBytes);

    // Lengthen the reference by umlauts until the code is just over the limit.
    std::string longer = reference + std::string((maxGiroCodePayloadBytes - fits) / 2, '\xE4');
    form.referenceLine = longer;
    payload = buildGiroCode(form);
    ASSERT_TRUE(payload.ok());
    // Each umlaut adds two bytes, so an odd remainder would leave one byte unused. Here (331 -
    // 301) / 2 = 15 umlauts fill the limit exactly, and one more gives 333.
    EXPECT_GE(payload.bytes.size(), maxGiroCodePayloadBytes - 1);
    longer += "\xE4";
    form.referenceLine = longer;
    payload = buildGiroCode(form);
    // Name and remittance are each within their own limits, so the problem is put down to the
    // payload as a whole.
    EXPECT_EQ(payload.field, GiroCodeField::payload);
    EXPECT_EQ(payload.problem, GiroCodeProblem::tooLong);
    EXPECT_LT(longer.size(), maxGiroCodeRemittanceLength); // the characters alone would fit
}

TEST(GiroCodeSummary, ListsWhatTheCodeHolds) {
    const GiroCodeForm form = sampleForm();
    const GiroCodePayload payload = buildGiroCode(form);
    // Text for display stays in Windows-1252, unlike the payload, and shows the IBAN in groups of
    // four.
    EXPECT_EQ(giroCodeSummary(form, payload),
              "Empf\xE4nger: Franz M\xFCller\nIBAN: DE89 3704 0044 0532 0130 00\n"
              "BIC: COBADEFFXXX\nBetrag: 12.30 EUR\n"
              "Verwendungszweck: Miete Rechnung R17 vom 1.2.1993");
}

TEST(GiroCodeProblemText, NamesTheField) {
    GiroCodeForm form = sampleForm();
    form.recipientIban = "DE88370400440532013000";
    // The IBAN message carries the specific reason, here the check digits. The literal is split
    // after \xFC because the following f is a hex digit and would be read as part of the escape.
    EXPECT_EQ(giroCodeProblemText(form, buildGiroCode(form)),
              "Die IBAN des Empf\xE4ngers ist nicht g\xFCltig: Pr\xFC"
              "fziffer stimmt nicht \x96 bitte Tippfehler pr\xFC"
              "fen.");
    // Starts afresh so that the wrong IBAN is gone and the empty name is the only problem to
    // report.
    form = sampleForm();
    form.recipientName = "";
    EXPECT_EQ(giroCodeProblemText(form, buildGiroCode(form)),
              "F\xFCr den GiroCode fehlt der Name des Empf\xE4ngers.");
}

} // namespace
} // namespace quor::sepa
