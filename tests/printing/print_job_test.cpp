/*
 * Checks where a form's fields land in printer dots, what a print job does in which order, and
 * what the user is told when it fails. The fixture's fake printer and fake form write to one log,
 * so a single comparison of that log covers cursor, read-back and printer calls together with
 * their order. A test first sets up the fake printer, then opens the device, fills the form and
 * runs the job. Message boxes are recorded apart from the log, in `owner.shown`.
 */
#include "printing/print_job.h"
#include "printing_fakes.h"
#include "sample_form.h"
#include "values/amount_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::printing {

using folder::defaultPrintLayout;
using folder::FormField;
using folder::TextField;
namespace {

using testing::CallLog;
using testing::FakeForm;
using testing::FakePrinterSystem;
using testing::fullRecord;
using testing::RecordingMessageBoxes;
using testing::RecordingPrinter;

// Each expected value is the rounded offset plus the rounded field position. The date's x at 300
// dpi is 880 tenths = 1039 dots plus the offset of -70 tenths = -83 dots, which makes 956; at 180
// dpi it is 624 - 50 = 574.
TEST(ComputeDevicePositions, DefaultLayout) {
    struct PositionsCase {
        FormField field;
        DevicePoint at300;
        DevicePoint at180;
    };
    const PositionsCase cases[] = {
        {FormField::date, {956, 260}, {574, 156}},
        {FormField::recipientName, {189, 449}, {113, 269}},
        {FormField::recipientAccount, {189, 544}, {113, 326}},
        {FormField::bankCode, {1311, 544}, {786, 326}},
        {FormField::bankName, {189, 650}, {113, 390}},
        {FormField::amount, {1086, 744}, {652, 446}},
        {FormField::purposeLine1, {189, 851}, {113, 510}},
        {FormField::referenceLine, {189, 945}, {113, 567}},
        {FormField::payerName, {189, 1040}, {113, 624}},
        {FormField::payerAccount, {200, 1134}, {120, 680}},
    };
    // The comparison below takes the `at180` column for anything but 300, so a further resolution
    // here needs a column of its own.
    for (const int dpi : {300, 180}) {
        SCOPED_TRACE(dpi);
        FakePrinterSystem printers;
        printers.entry = "Quor,CUPS,Quor";
        printers.dpiX = printers.dpiY = dpi;
        PrinterDevice printer(printers);
        printer.openPrinterDevice();
        const DevicePositions positions = computeDevicePositions(defaultPrintLayout(), printer);
        for (const PositionsCase& c : cases) {
            EXPECT_EQ(positions[c.field], dpi == 300 ? c.at300 : c.at180)
                << folder::formFieldName(c.field);
        }
    }
}

// Guards against adding the tenths first and converting once. 810 tenths are 956.7 dots and round
// to 957, while 1039 - 83 gives 956; merging the two roundings would move the date by a dot.
TEST(ComputeDevicePositions, OffsetAndPositionAreRoundedApart) {
    FakePrinterSystem printers;
    printers.entry = "Quor,CUPS,Quor";
    PrinterDevice printer(printers);
    printer.openPrinterDevice();
    // -70 + 880 tenths as one distance would give 957 dots.
    EXPECT_EQ(printer.tenthsToDeviceX(810), 957);
    EXPECT_EQ(computeDevicePositions(defaultPrintLayout(), printer)[FormField::date].x, 956);
}

// One job on a fake desktop: the printer log also holds the form's cursor and read-back.
class PrintJobTest : public ::testing::Test {
protected:
    // `form` keeps its calls in `printers.log`, so `printers` has to stay declared before it:
    // members are built in the order of their declaration.
    PrintJobTest() : form(printers.log) {}

    // Entry and resolution must be set before the device is opened, because opening is what reads
    // them. A test that wants no printer calls `openPrinterDevice()` itself, as this helper always
    // names one.
    void open(int dpi = 300) {
        printers.entry = "Quor,CUPS,Quor";
        printers.dpiX = printers.dpiY = dpi;
        printer.openPrinterDevice();
    }

    PrintJobResult run() { return runPrintJob(printer, layout, form, owner); }

    FakePrinterSystem printers;
    PrinterDevice printer{printers};
    folder::PrintLayout layout = defaultPrintLayout();
    FakeForm form;
    RecordingMessageBoxes owner;
};

// The park position of 500 tenths is 590.6 dots, hence the blank at 591. It is drawn ahead of the
// fields and at y 0.
TEST_F(PrintJobTest, PrintsEveryFieldInOrderAfterTheParkBlank) {
    open();
    layout.parkPosition = 500;
    form.shown = fullRecord();
    const PrintJobResult result = run();

    // The form is read back before the document starts, and the arrow returns only after the
    // document has ended.
    const CallLog expected = {
        "cursor wait",
        "controlsToRecord",
        "start Quor",
        "text 591,0 [ ]", // no offset applies to the park blank
        "text 956,260 [1.2.1993]",
        "text 189,449 [Stadtwerke M\xFCnchen]",
        "text 189,544 [1234567]",
        "text 1086,744 [98.00]", // the amount before the bank code
        "text 1311,544 [70050000]",
        "text 189,650 [Bayerische Landesbank]",
        "text 189,851 [Strom Juni]",
        "text 189,945 [Kunden-Nr. 4711 Rg. R17]",
        "text 189,1040 [B\xFCro Me\xDFner]",
        "text 200,1134 [7654321]",
        "endPage",
        "endDocument",
        "cursor arrow",
    };
    EXPECT_EQ(printers.log, expected);
    EXPECT_TRUE(result.reachedDevice);
    EXPECT_EQ(result.failure, PrintFailure::none);
    EXPECT_TRUE(owner.shown.empty());
}

// An empty text or date makes no call to the printer, but a zero amount is still printed as 0.00.
// Positions belong to the fields, so the bank name stays at y 650 although nothing stands above
// it. The default layout yields no park blank.
TEST_F(PrintJobTest, EmptyFieldsDrawNothingAndTheOthersKeepTheirPlaces) {
    open();
    form.shown.setText(TextField::bankName, "Sparkasse");
    // No date and an amount of zero.
    const PrintJobResult result = run();
    const CallLog expected = {
        "cursor wait",
        "controlsToRecord",
        "start Quor",
        "text 1086,744 [0.00]",
        "text 189,650 [Sparkasse]",
        "endPage",
        "endDocument",
        "cursor arrow",
    };
    EXPECT_EQ(printers.log, expected);
    EXPECT_TRUE(result.reachedDevice);
}

// Nothing is clamped to the sheet. The x offset of -3000 tenths is -3543 dots; the recipient's own
// 272 dots bring it to -3271, and the amount's 1169 bring it to -2374.
TEST_F(PrintJobTest, NegativePositionsGoToTheDeviceAsTheyAre) {
    open();
    layout.offsetX = -3000;
    layout.offsetY = -2000;
    layout.parkPosition = -100;
    form.shown.setText(TextField::recipientName, "X");
    // An assertion, because the log entries below are read by index. The first three are the wait
    // cursor, the read-back and the document start, so the texts begin at 3.
    ASSERT_TRUE(run().reachedDevice);
    EXPECT_EQ(printers.log[3], "text -118,0 [ ]");
    EXPECT_EQ(printers.log[4], "text -3271,-2055 [X]");
    EXPECT_EQ(printers.log[5], "text -2374,-1760 [0.00]");
}

// The form is read back even without a device, and the cursor is restored. No document is started,
// so the log holds no printer call at all.
TEST_F(PrintJobTest, WithoutDeviceTheUserIsToldAndNothingIsPrinted) {
    printers.entry = ""; // no default printer
    printer.openPrinterDevice();
    form.shown = fullRecord();
    const PrintJobResult result = run();

    const CallLog expected = {"cursor wait", "controlsToRecord", "cursor arrow"};
    EXPECT_EQ(printers.log, expected);
    EXPECT_FALSE(result.reachedDevice);
    EXPECT_EQ(result.failure, PrintFailure::noDevice);
    ASSERT_EQ(owner.shown.size(), 1U);
    EXPECT_EQ(owner.shown[0].text,
              "Kein Drucker verf\xFCgbar. Bitte richten Sie einen Standarddrucker ein.");
    EXPECT_EQ(owner.shown[0].caption, "Drucken");
    EXPECT_EQ(owner.shown[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

struct RefusalCase {
    RecordingPrinter::Step step;
    CallLog printerCalls; // between the read-back and the arrow
};

// Once a document has started, both `endPage` and `endDocument` are called, whichever later step
// is refused. A refused text stops the remaining texts: the amount is missing from that case. A
// refused start leaves nothing to end.
TEST_F(PrintJobTest, RefusalIsReportedAndAStartedDocumentIsEnded) {
    const RefusalCase cases[] = {
        {RecordingPrinter::Step::startDocument, {"start Quor"}},
        {RecordingPrinter::Step::drawText,
         {"start Quor", "text 189,449 [N]", "endPage", "endDocument"}},
        {RecordingPrinter::Step::endPage,
         {"start Quor", "text 189,449 [N]", "text 1086,744 [0.00]", "endPage", "endDocument"}},
        {RecordingPrinter::Step::endDocument,
         {"start Quor", "text 189,449 [N]", "text 1086,744 [0.00]", "endPage", "endDocument"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Log and boxes pile up over the rounds, and both are compared as a whole below, so each
        // round starts with them empty.
        printers.log.clear();
        owner.shown.clear();
        printers.refuse = c.step;
        open();
        form.shown.setText(TextField::recipientName, "N");
        const PrintJobResult result = run();

        CallLog expected = {"cursor wait", "controlsToRecord"};
        expected.insert(expected.end(), c.printerCalls.begin(), c.printerCalls.end());
        expected.push_back("cursor arrow");
        EXPECT_EQ(printers.log, expected);
        EXPECT_FALSE(result.reachedDevice);
        EXPECT_EQ(result.failure, PrintFailure::refused);
        EXPECT_EQ(result.reason, "Papierstau");
        // The box is read by index below, so a missing one has to end the test here.
        ASSERT_EQ(owner.shown.size(), 1U);
        EXPECT_EQ(owner.shown[0].text, "Der Druckauftrag wurde vom Drucker abgelehnt: Papierstau.");
        EXPECT_EQ(owner.shown[0].caption, "Drucken");
        EXPECT_EQ(owner.shown[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

// Message and failure are separate: a waiting job brings a message although `failure` is `none`
// and the form counts as printed.
struct HandOverCase {
    const char* name;
    platform::PrintStatus handedOver;
    bool reachedDevice;
    PrintFailure failure;
    std::string message; // empty: no message
};

TEST_F(PrintJobTest, HandOverDecidesWhetherTheFormCountsAndWhatTheUserIsTold) {
    // The waiting text is split after \x84 because a hex escape takes in every hex digit that
    // follows, and the B of the printer's name is one.
    const HandOverCase cases[] = {
        {"on its way", platform::PrintStatus::success(), true, PrintFailure::none, ""},
        // The spooler keeps the job: it reached the device and is printed later.
        {"waiting", platform::PrintStatus::waiting("B\xFCro"), true, PrintFailure::none,
         "Der Drucker \x84"
         "B\xFCro\x93 ist angehalten. Der Auftrag wartet und wird gedruckt, "
         "sobald der Drucker wieder bereit ist."},
        {"no service", platform::PrintStatus::unreachable("Verbindung abgelehnt"), false,
         PrintFailure::serviceUnreachable,
         "Der Druckdienst ist nicht erreichbar. Das Formular wurde nicht gedruckt."},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner.shown.clear();
        printers.handedOver = c.handedOver;
        open();
        form.shown.setText(TextField::recipientName, "N");
        const PrintJobResult result = run();

        // Only the last entry is looked at, so the log need not be cleared between rounds. The
        // arrow must come back however the hand-over ends.
        EXPECT_EQ(printers.log.back(), "cursor arrow");
        EXPECT_EQ(result.reachedDevice, c.reachedDevice);
        EXPECT_EQ(result.failure, c.failure);
        // Without a message no box may appear, and the reads of `shown[0]` below must then be
        // skipped.
        if (c.message.empty()) {
            EXPECT_TRUE(owner.shown.empty());
            continue;
        }
        ASSERT_EQ(owner.shown.size(), 1U);
        EXPECT_EQ(owner.shown[0].text, c.message);
        EXPECT_EQ(owner.shown[0].caption, "Drucken");
        EXPECT_EQ(owner.shown[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

// Success gives an empty text. Without a reason the colon goes too, and a reason that already ends
// in a full stop gets no second one.
TEST(PrintJobMessage, EndsWithOneFullStop) {
    EXPECT_EQ(printJobMessage({true, PrintFailure::none, "", ""}), "");
    EXPECT_EQ(printJobMessage({false, PrintFailure::refused, "", ""}),
              "Der Druckauftrag wurde vom Drucker abgelehnt.");
    EXPECT_EQ(printJobMessage({false, PrintFailure::refused, "Warteschlange gestoppt.", ""}),
              "Der Druckauftrag wurde vom Drucker abgelehnt: Warteschlange gestoppt.");
}

} // namespace
} // namespace quor::printing
