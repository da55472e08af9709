// Printing on the SEPA form: IBANs and the BIC in place of account and bank code, one character
// per box of the form's pitch, no bank name; the layouts made from the form descriptions; the
// dialog that chooses the folder's form.
#include "forms/builtin_forms.h"
#include "printing/form_choice_dialog.h"
#include "printing/sepa_print.h"
#include "printing_fakes.h"
#include "resources/printing/form_choice_template.h"
#include "values/amount_text.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::printing {

using folder::defaultPrintLayout;
using folder::FormField;
using folder::PrintLayout;
using folder::SepaForm;
using folder::TextField;
using folder::TransferTemplate;
namespace {

using testing::CallLog;
using testing::FakePrinterSystem;
using testing::RecordingMessageBoxes;
using testing::ScriptedRunner;

// Both IBANs are kept without blanks, 22 characters long, as they go into the boxes; the dialog
// tests expect the payer's in groups of four on screen and in this form in the folder.
constexpr std::string_view kIban = "DE89370400440532013000";
constexpr std::string_view kPayerIban = "DE02120300000000202051";

// Account, bank code and bank name are filled so that the tests can tell whether they were
// replaced, left out or printed. No amount is set, and the classic form prints that as "0.00".
TransferTemplate sampleRecord() {
    TransferTemplate record;
    (void)record.setText(TextField::recipientName, "Stadtwerke");
    (void)record.setText(TextField::recipientAccount, "1234567");
    (void)record.setText(TextField::bankCode, "70050000");
    (void)record.setText(TextField::bankName, "Landesbank");
    (void)record.setText(TextField::purposeLine1, "Strom");
    (void)record.setText(TextField::payerAccount, "7654321");
    return record;
}

// The editor's side: a record and the accounts the form shows.
class SepaPrintableForm final : public PrintableForm {
public:
    TransferTemplate shown = sampleRecord();
    folder::SepaAccounts accounts{std::string(kIban), "COBADEFFXXX", std::string(kPayerIban)};
    // False makes sepaAccounts() return null, and the job then prints the record's own account and
    // bank code.
    bool onSepaForm = true;

    void setFormCursor(platform::CursorShape) override {}
    // Hands out the member itself, so a test that changes form.shown sees the change in its next
    // print().
    const TransferTemplate& controlsToRecord() override { return shown; }
    [[nodiscard]] const folder::SepaAccounts* sepaAccounts() const override {
        return onSepaForm ? &accounts : nullptr;
    }
};

struct Drawn {
    int x;
    int y;
    std::string text;
};

// Picks the drawn texts out of the printer's call log. A line is "text ", x, a comma, y, a blank,
// then the text between two delimiter characters. With x 189, y 449 and the text Strom, the comma
// is at index 8 and the blank at 12, so the text starts at 14 and has 20 - 12 - 3 = 5 characters.
std::vector<Drawn> drawnTexts(const CallLog& log) {
    std::vector<Drawn> drawn;
    for (const std::string& line : log) {
        if (line.rfind("text ", 0) != 0) {
            continue;
        }
        const std::size_t comma = line.find(',');
        // Searching from the comma skips the blank after "text" and stops before any blank inside
        // the drawn text.
        const std::size_t space = line.find(' ', comma);
        drawn.push_back({std::stoi(line.substr(5, comma - 5)),
                         std::stoi(line.substr(comma + 1, space - comma - 1)),
                         line.substr(space + 2, line.size() - space - 3)});
    }
    return drawn;
}

class SepaPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        printers.entry = "Quor,CUPS,Quor";
        printer.openPrinterDevice();
        // Tests start with the SEPA positions; one that prints the classic form has to replace the
        // layout as well as clear onSepaForm.
        layout = layoutForForm(forms::sepaForm(), defaultPrintLayout());
    }

    std::vector<Drawn> print() {
        // Without this, a second print in the same test would also return the texts of the first.
        printers.log.clear();
        (void)runPrintJob(printer, layout, form, owner);
        return drawnTexts(printers.log);
    }

    // The characters drawn on one line from x on, in order.
    static std::vector<Drawn> lineFrom(const std::vector<Drawn>& drawn, DevicePoint start) {
        std::vector<Drawn> line;
        for (const Drawn& d : drawn) {
            // There is no limit to the right: a stray single character further along the same line
            // is kept and makes the length check in expectCells fail.
            if (d.y == start.y && d.x >= start.x && d.text.size() == 1) {
                line.push_back(d);
            }
        }
        return line;
    }

    // One character per box: the text in order, the n-th box n times the pitch (2.54 mm, 30
    // dots at 300 dpi, stretched by the printer's scale) from the first, within a dot.
    static void expectCells(const std::vector<Drawn>& line, std::string_view text,
                            DevicePoint start, double pitchDots) {
        // Ends the helper on a mismatch, because the loop uses one index for both the line and the
        // text.
        ASSERT_EQ(line.size(), text.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            EXPECT_EQ(line[i].text, std::string(1, text[i])) << i;
            // Dots are whole numbers but the pitch need not be: at 30.3 dots the character with
            // index 21 belongs at 636.3, which no drawn position can meet exactly.
            EXPECT_LE(std::abs(line[i].x - (start.x + pitchDots * static_cast<double>(i))), 1.0)
                << i;
        }
    }

    // Has to stand before the printer, which is built from it: members are constructed in the
    // order of their declaration.
    FakePrinterSystem printers;
    PrinterDevice printer{printers};
    PrintLayout layout;
    SepaPrintableForm form;
    RecordingMessageBoxes owner;
};

TEST_F(SepaPrintTest, IbanBicAndPayerIbanTakeThePlacesOfTheAccounts) {
    const std::vector<Drawn> drawn = print();
    // The expected places come from the same layout and printer as the job, so they follow any
    // correction set on the printer.
    const DevicePositions at = computeDevicePositions(layout, printer);
    expectCells(lineFrom(drawn, at[FormField::recipientAccount]), kIban,
                at[FormField::recipientAccount], 30.0);
    expectCells(lineFrom(drawn, at[FormField::bankCode]), "COBADEFFXXX", at[FormField::bankCode],
                30.0);
    expectCells(lineFrom(drawn, at[FormField::payerAccount]), kPayerIban,
                at[FormField::payerAccount], 30.0);
    // Name and purpose as one text each; no bank name, no account number, no bank code.
    std::vector<std::string> whole;
    // Texts put into boxes arrive as single characters, the amount among them, so only those drawn
    // in one piece are left. The comparison below also fixes their order.
    for (const Drawn& d : drawn) {
        if (d.text.size() > 1) {
            whole.push_back(d.text);
        }
    }
    EXPECT_EQ(whole, (std::vector<std::string>{"Stadtwerke", "Strom"}));
    EXPECT_TRUE(owner.shown.empty());
}

// The amount as people write it into the twelve boxes of "Betrag: Euro, Cent": right-aligned
// with a decimal comma, the cents in the last two boxes; one too long for the boxes starts in
// the first, as an overflowing text does everywhere.
TEST_F(SepaPrintTest, TheAmountStandsRightAlignedWithADecimalComma) {
    // firstBox counts from 0 and is twelve less the printed length, but not below 0: "1209,87" has
    // 7 characters and starts in box 5, "1234567890,50" has 13 and starts in box 0.
    struct Case {
        const char* amount;
        std::string_view printed;
        int firstBox;
    };
    for (const Case& c :
         {Case{"1209.87", "1209,87", 5}, Case{"0", "0,00", 8},
          Case{"999999999.99", "999999999,99", 0}, Case{"1234567890.5", "1234567890,50", 0}}) {
        SCOPED_TRACE(c.amount);
        form.shown.setAmount(values::parseAmount(c.amount).value);
        const std::vector<Drawn> drawn = print();
        const DevicePositions at = computeDevicePositions(layout, printer);
        const DevicePoint first{
            static_cast<std::int16_t>(at[FormField::amount].x + 30 * c.firstBox),
            at[FormField::amount].y};
        // The search starts at the field's first box, not at the expected character, so anything
        // drawn in a box that should stay empty is counted and fails.
        expectCells(lineFrom(drawn, at[FormField::amount]), c.printed, first, 30.0);
        EXPECT_EQ(sepaTextIndentDots(printer, FormField::amount, c.printed.size()),
                  30 * c.firstBox);
        // The data keeps its point: what quor-batch shows and the GiroCode carries.
        EXPECT_EQ(sepaFieldText(form.shown, form.accounts, FormField::amount).find(','),
                  std::string::npos);
    }
    // A printer's scale stretches the distance to the first box like that between boxes.
    forms::PrinterCorrection wider;
    // Set only after the loop, whose cases expect the unscaled pitch of 30 dots.
    wider.scaleX = 100;
    printer.setCorrection(wider);
    form.shown.setAmount(values::parseAmount("1209.87").value);
    const std::vector<Drawn> drawn = print();
    const DevicePositions at = computeDevicePositions(layout, printer);
    // Five boxes at 30 * 1.01 = 30.3 dots make 151.5. The cast to whole dots drops the half, which
    // the tolerance of one dot in expectCells covers.
    expectCells(
        lineFrom(drawn, at[FormField::amount]), "1209,87",
        {static_cast<std::int16_t>(at[FormField::amount].x + 151.5), at[FormField::amount].y},
        30.3);
}

TEST_F(SepaPrintTest, APrinterScaleStretchesTheBoxesToo) {
    forms::PrinterCorrection correction;
    correction.scaleX = 100; // 1 % wider
    printer.setCorrection(correction);
    const std::vector<Drawn> drawn = print();
    const DevicePositions at = computeDevicePositions(layout, printer);
    // The stretch adds up along the line: the last of the 22 characters stands 636.3 dots from the
    // first instead of 630, so an unscaled pitch would miss the tolerance from the fifth character
    // on.
    expectCells(lineFrom(drawn, at[FormField::recipientAccount]), kIban,
                at[FormField::recipientAccount], 30.3);
}

TEST_F(SepaPrintTest, OnTheClassicFormNothingChanges) {
    form.onSepaForm = false;
    layout = defaultPrintLayout();
    const std::vector<Drawn> drawn = print();
    std::vector<std::string> texts;
    for (const Drawn& d : drawn) {
        texts.push_back(d.text);
    }
    // Here each text is drawn in one piece, the amount keeps its decimal point, and the list also
    // fixes the order of drawing.
    EXPECT_EQ(texts, (std::vector<std::string>{"Stadtwerke", "1234567", "0.00", "70050000",
                                               "Landesbank", "Strom", "7654321"}));
}

TEST(LayoutForForm, TheClassicFormGivesTheDefaultLayout) {
    PrintLayout base = defaultPrintLayout();
    // Print offset and park position belong to the folder, not to the form, and must survive the
    // change of positions.
    base.offsetX = -50;
    base.parkPosition = 300;
    PrintLayout expected = defaultPrintLayout();
    expected.offsetX = -50;
    expected.parkPosition = 300;
    EXPECT_EQ(layoutForForm(forms::classicForm(), base), expected);
}

TEST(LayoutForForm, PutsEachSepaFieldAtTheBottomOfItsBox) {
    const PrintLayout sepa = layoutForForm(forms::sepaForm(), defaultPrintLayout());
    const forms::FormDescription& form = forms::sepaForm();
    for (const FormField field : {FormField::recipientName, FormField::recipientAccount,
                                  FormField::bankCode, FormField::payerAccount}) {
        const forms::FormBox* box = form.boxOf(field);
        // boxOf() gives null for a field without a box, so the test stops here before reading it.
        ASSERT_NE(box, nullptr);
        const folder::LayoutPosition at = sepa[field];
        // With the default shift of the print (-70, 120): the first cell at the box's edge, a
        // line of 4.4 mm up from its bottom.
        EXPECT_EQ(at.x - 70, box->x);
        // In tenths of a millimetre: a box at x 50 and y 300 with height 85 would give the
        // position x 120 and y 385 - 120 - 44 = 221.
        EXPECT_EQ(at.y + 120 + 44, box->y + box->height);
    }
    // The form has no box for the bank's name: it keeps its place.
    EXPECT_EQ(sepa.bankNamePos, defaultPrintLayout().bankNamePos);
}

// The result tells whether the layout was moved. Going to the SEPA form and back must restore the
// default exactly.
TEST(FollowFormLayout, MovesOnlyPositionsThatWereTheOldFormsOwn) {
    PrintLayout layout = defaultPrintLayout();
    EXPECT_TRUE(followFormLayout(layout, SepaForm::classic, SepaForm::sepa));
    EXPECT_EQ(layout, layoutForForm(forms::sepaForm(), defaultPrintLayout()));
    EXPECT_TRUE(followFormLayout(layout, SepaForm::sepa, SepaForm::classic));
    EXPECT_EQ(layout, defaultPrintLayout());

    PrintLayout own = defaultPrintLayout();
    // One position changed by the user is enough to keep the whole layout, including the positions
    // that were still the form's own.
    own.amountPos.x = 1000;
    EXPECT_FALSE(followFormLayout(own, SepaForm::classic, SepaForm::sepa));
    EXPECT_EQ(own.amountPos.x, 1000);
    EXPECT_EQ(own.recipientAccountPos, defaultPrintLayout().recipientAccountPos);
}

// ---- DLG_FORMULAR ----

using namespace resources;

class FormChoiceTest : public ::testing::Test {
protected:
    int run(std::vector<ScriptedRunner::Action> actions) {
        runner.actions = std::move(actions);
        // The dialog works directly on the fixture's folder data, layout and saved flag, so the
        // tests read the outcome from these members.
        return runFormChoiceDialog(runner, sepa, layout, folderSaved);
    }

    // The user leaves the edit for the confirm button.
    static ScriptedRunner::Action leave(int control) {
        // The control is captured by value because the action runs after leave() has returned. The
        // edit gains the focus first, so that moving to the button really takes it away.
        return [control](testing::ScriptedDialog& shown) {
            shown.focus(control);
            shown.focus(platform::kDialogOk);
        };
    }
    static ScriptedRunner::Action choose(int radio) { return ScriptedRunner::click(radio); }

    ScriptedRunner runner;
    folder::SepaFolderData sepa;
    PrintLayout layout = defaultPrintLayout();
    // Starts as true so that a change to the folder shows as false.
    bool folderSaved = true;
};

TEST_F(FormChoiceTest, ShowsTheFoldersChoice) {
    sepa.setSettings({SepaForm::sepa, std::string(kPayerIban)});
    // With no actions nothing closes the dialog, and its controls can be read as they were first
    // filled.
    EXPECT_EQ(run({}), ScriptedRunner::kStillOpen);
    EXPECT_EQ(runner.opened, std::vector<std::string>{"DLG_FORMULAR"});
    EXPECT_TRUE(runner.dialog->isButtonChecked(kFormChoiceSepaRadio));
    EXPECT_FALSE(runner.dialog->isButtonChecked(kFormChoiceClassicRadio));
    EXPECT_EQ(runner.dialog->text(kFormChoicePayerIbanEdit), "DE02 1203 0000 0000 2020 51");
    EXPECT_EQ(runner.dialog->text(kFormChoicePayerIbanNote), "");
}

TEST_F(FormChoiceTest, SepaChosenChangesTheFolderAndItsLayout) {
    EXPECT_EQ(run({choose(kFormChoiceSepaRadio),
                   ScriptedRunner::retype(kFormChoicePayerIbanEdit, "de02 1203 0000 0000 2020 51"),
                   leave(kFormChoicePayerIbanEdit), ScriptedRunner::click(1)}),
              platform::kDialogOk);
    EXPECT_EQ(runner.dialog->text(kFormChoicePayerIbanEdit), "DE02 1203 0000 0000 2020 51");
    // The typed lower-case letters and blanks are gone from the stored IBAN, while the edit shows
    // it in capitals and groups.
    EXPECT_EQ(sepa.settings(), (folder::SepaSettings{SepaForm::sepa, std::string(kPayerIban)}));
    EXPECT_EQ(layout, layoutForForm(forms::sepaForm(), defaultPrintLayout()));
    EXPECT_FALSE(folderSaved);
}

TEST_F(FormChoiceTest, AWrongIbanIsNotedButTaken) {
    // Differs from the payer's IBAN only in the check digits, 03 instead of 02.
    EXPECT_EQ(run({ScriptedRunner::retype(kFormChoicePayerIbanEdit, "DE03120300000000202051"),
                   leave(kFormChoicePayerIbanEdit), ScriptedRunner::click(1)}),
              platform::kDialogOk);
    // Windows-1252 bytes. The literal is split after each \xFC because the "f" that follows is a
    // hex digit and would be read as part of the escape.
    EXPECT_EQ(runner.dialog->text(kFormChoicePayerIbanNote),
              "Pr\xFC"
              "fziffer stimmt nicht \x96 bitte Tippfehler pr\xFC"
              "fen");
    EXPECT_EQ(sepa.settings().defaultPayerIban, "DE03120300000000202051");
    // Only the IBAN was changed; the form was not, so the layout has no reason to move.
    EXPECT_EQ(sepa.settings().form, SepaForm::classic);
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(runner.dialog->messages.empty());
}

TEST_F(FormChoiceTest, UnchangedOrCancelledLeavesTheFolderAlone) {
    // Confirming without a change must not mark the folder as unsaved.
    EXPECT_EQ(run({ScriptedRunner::click(1)}), platform::kDialogOk);
    EXPECT_TRUE(folderSaved);
    // The second run uses the same folder data, and cancelling has to drop the radio button's
    // choice before it reaches settings or layout.
    EXPECT_EQ(run({choose(kFormChoiceSepaRadio), ScriptedRunner::click(2)}),
              platform::kDialogCancel);
    EXPECT_TRUE(folderSaved);
    EXPECT_EQ(sepa.settings(), folder::SepaSettings{});
    EXPECT_EQ(layout, defaultPrintLayout());
}

} // namespace
} // namespace quor::printing
