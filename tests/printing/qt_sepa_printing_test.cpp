// A SEPA form printed into a PDF file and read back: the IBANs stand in their boxes, one
// character each at the form's pitch, the amount right-aligned with a decimal comma, and the
// bank's name is not printed.
#include "forms/builtin_forms.h"
#include "pdf_readback.h"
#include "platform/qt/printing/qt_printer.h"
#include "platform/windows1252.h"
#include "printing/print_job.h"
#include "printing/sepa_print.h"
#include "printing_fakes.h"
#include "qt_test_environment.h"
#include "values/amount_text.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace quor::printing {

using folder::FormField;
using folder::TextField;
namespace {

namespace fs = std::filesystem;

class SepaOnPaper final : public PrintableForm {
public:
    folder::TransferTemplate shown;
    folder::SepaAccounts accounts{"DE89370400440532013000", "COBADEFFXXX",
                                  "DE02120300000000202051"};

    void setFormCursor(platform::CursorShape) override {}
    const folder::TransferTemplate& controlsToRecord() override { return shown; }
    [[nodiscard]] const folder::SepaAccounts* sepaAccounts() const override { return &accounts; }
};

TEST(SepaPdfPrinting, IbansAndTheAmountStandInTheirBoxesAndNoBankNameIsPrinted) {
    ASSERT_TRUE(testing::popplerAvailable());
    const fs::path directory = testing::scratchDirectory() / "sepa";
    fs::create_directories(directory);
    const fs::path pdf = directory / "sepa.pdf";
    testing::nameDefaultPdfPrinter(pdf);

    platform::qt::QtPrinterSystem printers;
    PrinterDevice printer(printers);
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    SepaOnPaper form;
    (void)form.shown.setText(TextField::recipientName, "Stadtwerke");
    (void)form.shown.setText(TextField::bankName, "Landesbank");
    (void)form.shown.setText(TextField::recipientAccount, "1234567");
    form.shown.setAmount(values::parseAmount("1209.87").value);
    const folder::PrintLayout layout =
        layoutForForm(forms::sepaForm(), folder::defaultPrintLayout());
    testing::RecordingMessageBoxes owner;
    ASSERT_TRUE(runPrintJob(printer, layout, form, owner).reachedDevice);
    fs::remove(testing::desktopIni());

    const std::optional<std::vector<testing::PdfWord>> words = testing::pdfWords(pdf);
    ASSERT_TRUE(words.has_value());
    const DevicePositions at = computeDevicePositions(layout, printer);
    const auto find = [&](const std::string& text) -> const testing::PdfWord* {
        for (const testing::PdfWord& word : *words) {
            if (word.text == text) {
                return &word;
            }
        }
        return nullptr;
    };
    struct Expected {
        std::string text;
        FormField field;
    };
    for (const Expected& e : {Expected{"DE89370400440532013000", FormField::recipientAccount},
                              Expected{"COBADEFFXXX", FormField::bankCode},
                              Expected{"DE02120300000000202051", FormField::payerAccount}}) {
        SCOPED_TRACE(e.text);
        const testing::PdfWord* word = find(e.text);
        ASSERT_NE(word, nullptr);
        // The first box at the field's place, each character 2.54 mm (30 dots) on.
        EXPECT_NEAR(testing::toDots(word->xMin, 300), at[e.field].x, 2.0);
        EXPECT_NEAR(testing::toDots(word->yMin, 300), at[e.field].y, 2.0);
        EXPECT_NEAR(testing::toDots(word->xMax - word->xMin, 300),
                    30.0 * static_cast<double>(e.text.size()), 4.0);
    }
    // The amount right-aligned in the twelve boxes of "Betrag: Euro, Cent" with a decimal
    // comma: from the sixth box to the end of the twelfth, the cents in the last two.
    const testing::PdfWord* amount = find("1209,87");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(find("1209.87"), nullptr);
    EXPECT_NEAR(testing::toDots(amount->xMin, 300), at[FormField::amount].x + 5 * 30.0, 2.0);
    EXPECT_NEAR(testing::toDots(amount->xMax, 300), at[FormField::amount].x + 12 * 30.0, 4.0);
    EXPECT_NEAR(testing::toDots(amount->yMin, 300), at[FormField::amount].y, 2.0);
    EXPECT_NE(find("Stadtwerke"), nullptr);
    EXPECT_EQ(find("Landesbank"), nullptr);
    EXPECT_EQ(find("1234567"), nullptr);
}

} // namespace
} // namespace quor::printing
