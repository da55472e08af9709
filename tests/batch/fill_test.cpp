// fill on the built program against the transfer editor itself, typed into and clicked the way
// a user would: the ten field texts must be those its print job reads back from the form.
#include "../editor/editor_test_support.h"
#include "batch_fixture.h"
#include "platform/windows1252.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quor::batch::testing {

using folder::TextField;
namespace {

// Each row is played twice, once into the editor dialog and once as options of the built program,
// and the two results must match text for text. The fixture gives both sides the same records, in
// F.DAT for the program and in memory for the editor, and pins the editor's clock to today. The
// test runs fill first, then lets editorFields type the row and read the form back, and compares
// the texts as one JSON line. An empty optional means that the input is not typed and its option
// is not passed.
struct FillCase {
    std::string recipient{};
    std::optional<std::string> invoiceDate{};
    std::optional<std::string> invoiceNumber{};
    // The amount is held twice because the two inputs are written differently: the row with
    // "1234.5" for the editor gives fill "1.234,5". Both must stand for the same value or the
    // comparison means nothing.
    std::optional<std::string> editorAmount{}; // as typed into the editor
    std::optional<std::string> batchAmount{};  // as given to fill
    std::optional<int> term{};
    std::optional<int> discount{};
};

// 51 characters with the trailing space, so the "lang" rows compare a long stored reference with a
// date, a number or both added.
const std::string kLongReference = "Kundennummer 1234567890, Vertrag 42, Abrechnung v. ";

class FillAgainstEditor : public editor::testing::EditorFixture,
                          public ::testing::WithParamInterface<FillCase> {
protected:
    // The same record list feeds the file and the editor's templates. Adding a record to only one
    // of them would make the two sides choose from different folders.
    void SetUp() override {
        std::vector<TemplateFields> records = threeTemplates();
        // Gives the third record a stored date, 15 March 1994, unlike today's, so that the form
        // date is also compared for a template that brings its own.
        records[2].formDate = 19940315;
        records.push_back({.name = "Langmann", .amount = "75.5", .reference = kLongReference});
        writeTestFolder(dir / "F.DAT", records);
        for (const TemplateFields& fields : records) {
            ASSERT_TRUE(templates.insert(makeTemplate(fields)).ok());
        }
        // The program runs as a process of its own and takes the real date, so the editor's fixed
        // clock has to stand at today as well. It is set before the dialog opens.
        clock = values::FixedClock(values::todayDate());
        open();
    }

    // The editor's form after the user typed and clicked through the case.
    std::vector<std::string> editorFields(const FillCase& c) {
        // The recipient comes first because it picks the template, and the amount read further
        // down must be that template's.
        dialog.type(editor::testing::kEditorRecipientJumpEdit, c.recipient);
        if (c.invoiceDate) {
            dialog.type(editor::testing::kEditorInvoiceDateEdit, *c.invoiceDate);
        }
        if (c.invoiceNumber) {
            dialog.type(editor::testing::kEditorInvoiceNumberEdit, *c.invoiceNumber);
        }
        std::optional<std::string> amount = c.editorAmount;
        if (!amount && c.discount) {
            // fill takes the template's amount for the invoice's.
            amount = dialog.text(editor::testing::kEditorAmountEdit);
        }
        if (amount) {
            dialog.type(editor::testing::kEditorInvoiceAmountEdit, *amount);
        }
        if (c.term) {
            // Rows may use 0, 10, 14 or 30 only. Any other term would end at the 30 day button
            // while fill received the real number.
            dialog.click(*c.term == 0    ? editor::testing::kEditorTermImmediateRadio
                         : *c.term == 10 ? editor::testing::kEditorTerm10Radio
                         : *c.term == 14 ? editor::testing::kEditorTerm14Radio
                                         : editor::testing::kEditorTerm30Radio);
        }
        if (c.discount) {
            // 0, 2 and 3 percent have buttons of their own; other values such as 5, 100 or 150 go
            // through the custom field.
            if (*c.discount == 0 || *c.discount == 2 || *c.discount == 3) {
                dialog.click(*c.discount == 0   ? editor::testing::kEditorNoDiscountRadio
                             : *c.discount == 2 ? editor::testing::kEditorDiscount2Radio
                                                : editor::testing::kEditorDiscount3Radio);
            } else {
                dialog.type(editor::testing::kEditorCustomDiscountEdit,
                            std::to_string(*c.discount));
            }
        }
        // What the print job reads back from the form: texts cut to their fields.
        const folder::TransferTemplate& form = editor->controlsToRecord();
        // Date, four recipient texts, amount, four more texts: ten entries, whose order must stay
        // that of the keys array in the test.
        std::vector<std::string> fields = {values::dateText(form.formDate())};
        for (const TextField field : {TextField::recipientName, TextField::recipientAccount,
                                      TextField::bankCode, TextField::bankName}) {
            fields.emplace_back(form.text(field));
        }
        fields.push_back(values::amountText(form.amount()).str());
        for (const TextField field : {TextField::purposeLine1, TextField::referenceLine,
                                      TextField::payerName, TextField::payerAccount}) {
            fields.emplace_back(form.text(field));
        }
        // The form holds Windows-1252 while the program writes UTF-8, so umlauts would differ in
        // bytes without this step.
        for (std::string& field : fields) {
            field = platform::windows1252ToUtf8(field);
        }
        return fields;
    }

    // Holds F.DAT and is the program's working directory, which is why the arguments can name the
    // folder without a path.
    ScratchDirectory dir;
};

TEST_P(FillAgainstEditor, TheFormCarriesWhatTheEditorShows) {
    const FillCase& c = GetParam();
    // --trotzdem: the editor shows and prints amounts below 0.01 too, which fill refuses
    // without it.
    std::vector<std::string> arguments = {"fill",     "F.DAT", "--recipient", c.recipient,
                                          "--format", "json",  "--trotzdem"};
    // Leaves the option out altogether when the row has no value, so fill falls back on its own
    // handling just as the untouched control does.
    const auto option = [&](const char* name, const std::optional<std::string>& value) {
        if (value) {
            arguments.insert(arguments.end(), {name, *value});
        }
    };
    option("--invoice-date", c.invoiceDate);
    option("--invoice-number", c.invoiceNumber);
    option("--amount", c.batchAmount);
    option("--term", c.term ? std::optional(std::to_string(*c.term)) : std::nullopt);
    option("--discount", c.discount ? std::optional(std::to_string(*c.discount)) : std::nullopt);
    const ProgramRun filled = runBatchProgram(arguments, dir.path());
    ASSERT_EQ(filled.status, 0) << filled.err;

    const std::vector<std::string> shown = editorFields(c);
    // Paired with the editor's texts by index; a key moved here needs the same move in
    // editorFields.
    const char* keys[] = {"formDate",  "recipientName", "recipientAccount", "bankCode",
                          "bankName",  "amount",        "purposeLine1",     "referenceLine",
                          "payerName", "payerAccount"};
    // Built by hand without escaping, so a row or record whose texts hold a quote or backslash
    // cannot be compared this way. The separator goes in front of every entry but the first.
    std::string expected = "{";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        expected += (i == 0 ? "\"" : ", \"") + std::string(keys[i]) + "\": \"" + shown[i] + "\"";
    }
    expected += "}\n";
    EXPECT_EQ(filled.out, expected);
}

// The values are positional: recipient, date, number, editor amount, fill amount, term, discount.
// The last rows reach the edges: 100 less 150 percent is -50, and -7.25 less 100 percent is 0,
// both under the 0.01 that fill accepts without --trotzdem.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillAgainstEditor,
    ::testing::Values(FillCase{"mei", "01.02.1993", "R17", "100", "100", 14, 2}, FillCase{"mei"},
                      FillCase{"ADL", std::nullopt, std::nullopt, "12.5", "12,5"},
                      FillCase{"meier", "28.02.1993", std::nullopt, "100", "100,00", 30, 5},
                      FillCase{"lang", "01.02.1993", "123456", "50", "50", 10, 3},
                      FillCase{"lang", "01.02.1993"}, FillCase{"lang", std::nullopt, "9"},
                      FillCase{"mei", "20.12.1993", "X", std::nullopt, std::nullopt, 0},
                      FillCase{"nag", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, 3},
                      FillCase{"mei", std::nullopt, "R1", "100", "100", std::nullopt, 150},
                      FillCase{"m", "15.02.1992", std::nullopt, "0.01", "0,01", 14, 3},
                      FillCase{"mei", std::nullopt, std::nullopt, "1234.5", "1.234,5", 10, 0},
                      FillCase{"n", "31.12.1993", "Rg-2", "-7.25", "-7,25", 30, 100}));

} // namespace
} // namespace quor::batch::testing
