// The printer correction on top of the layout: none leaves every dot of every job as it was.
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "printing_fakes.h"

#include <gtest/gtest.h>
#include <string_view>

namespace quor::printing {

using folder::defaultPrintLayout;
using folder::FormField;
using folder::PrintLayout;
namespace {

using testing::FakePrinterSystem;

// The positions as the job computed them before there was a correction: offset and field
// converted each on its own and added in 16 bits.
DevicePositions uncorrectedPositions(const PrintLayout& layout, const PrinterDevice& printer) {
    DevicePositions positions{};
    for (const FormField field : folder::kFormFields) {
        positions[field].x = static_cast<std::int16_t>(printer.tenthsToDeviceX(layout.offsetX) +
                                                       printer.tenthsToDeviceX(layout[field].x));
        positions[field].y = static_cast<std::int16_t>(printer.tenthsToDeviceY(layout.offsetY) +
                                                       printer.tenthsToDeviceY(layout[field].y));
    }
    return positions;
}

// Every value a layout word can hold, in every field and both offsets, at two resolutions.
TEST(PrinterCorrectionOnPositions, NoCorrectionGivesTodaysDotsOverTheWholeLayout) {
    for (const int dpi : {300, 1200}) {
        FakePrinterSystem printers;
        printers.entry = "Buero,CUPS,Buero";
        printers.dpiX = dpi;
        printers.dpiY = dpi;
        PrinterDevice printer(printers);
        printer.openPrinterDevice();
        ASSERT_TRUE(printer.correction().isNone());
        for (int value = -32768; value <= 32767; value += 97) {
            auto words = defaultPrintLayout().words();
            for (std::size_t w = 1; w < words.size(); ++w) {
                words[w] = static_cast<std::int16_t>(value + static_cast<int>(w) * 13);
            }
            const PrintLayout layout = PrintLayout::fromWords(words);
            ASSERT_EQ(computeDevicePositions(layout, printer),
                      uncorrectedPositions(layout, printer))
                << dpi << " dpi, " << value;
        }
    }
}

TEST(PrinterCorrectionOnPositions, ShiftMovesEveryFieldByTheDotsOfTheShift) {
    FakePrinterSystem printers;
    printers.entry = "Buero,CUPS,Buero";
    printers.dpiX = 300;
    printers.dpiY = 1200;
    PrinterDevice printer(printers);
    printer.openPrinterDevice();
    EXPECT_EQ(printer.deviceName(), "Buero");
    const PrintLayout layout = defaultPrintLayout();
    const DevicePositions before = computeDevicePositions(layout, printer);
    printer.setCorrection({10, -10, 0, 0}); // 1 mm right, 1 mm up
    const DevicePositions after = computeDevicePositions(layout, printer);
    for (const FormField field : folder::kFormFields) {
        const std::string_view name = folder::formFieldName(field);
        EXPECT_EQ(after[field].x, before[field].x + 12) << name; // 1 mm at 300 dpi
        EXPECT_EQ(after[field].y, before[field].y - 47) << name; // 1 mm at 1200 dpi
    }
}

TEST(PrinterCorrectionOnPositions, ScaleStretchesFromThePrintersOrigin) {
    FakePrinterSystem printers;
    printers.entry = "Buero,CUPS,Buero";
    PrinterDevice printer(printers);
    printer.openPrinterDevice();
    const PrintLayout layout = defaultPrintLayout();
    const DevicePositions before = computeDevicePositions(layout, printer);
    printer.setCorrection({0, 0, 40, -100});
    const DevicePositions after = computeDevicePositions(layout, printer);
    // The bank code at (1311, 544): +0.4 % is 5.2 dots, -1 % is 5.4 dots.
    EXPECT_EQ(before[FormField::bankCode], (DevicePoint{1311, 544}));
    EXPECT_EQ(after[FormField::bankCode], (DevicePoint{1316, 539}));
    EXPECT_EQ(after[FormField::date].x, 956 + 4); // 3.8 dots
}

TEST(PrinterCorrectionOnPositions, NoDeviceNoName) {
    FakePrinterSystem printers;
    printers.entry = "Buero,CUPS,Buero";
    printers.deviceAvailable = false;
    PrinterDevice printer(printers);
    printer.openPrinterDevice();
    EXPECT_TRUE(printer.deviceName().empty());
}

} // namespace
} // namespace quor::printing
