/*
 * Checks the way from a printer entry to an open device, and from tenths of a millimetre to dots.
 * An entry is split into name, driver and port, the device is requested with these parts, and its
 * resolution gives one factor for each axis that the conversions then use. Where no usable device
 * results, the factors stay zero and distances become zero dots. The conversion is also compared
 * with exact integer arithmetic over the whole 16-bit range.
 */
#include "printing/printer_device.h"
#include "printing_fakes.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quor::printing {
namespace {

using testing::FakePrinterSystem;

struct EntryCase {
    const char* entry;
    std::optional<PrinterEntry> parts;
};

// The first two commas separate; later ones stay in the port. With one comma the driver is empty,
// with none the whole entry is the port. Name and driver may be empty, but a port of one character
// or none rejects the entry, as the X in "Name,Driver,X" does.
TEST(SplitPrinterEntry, FollowsTheCommaRules) {
    const EntryCase cases[] = {
        {"HP LaserJet III,HPPCL5A,LPT1:", PrinterEntry{"HP LaserJet III", "HPPCL5A", "LPT1:"}},
        {"A,B,LPT1:,X", PrinterEntry{"A", "B", "LPT1:,X"}},
        {"", std::nullopt},
        {"A", std::nullopt},
        {"Name,Driver,X", std::nullopt},
        {",,", std::nullopt},
        {"Name,Driver", PrinterEntry{"Name", "", "Driver"}},
        {"ABC", PrinterEntry{"", "", "ABC"}},
        // Blanks belong to the parts they stand in.
        {" Q , CUPS , Q ", PrinterEntry{" Q ", " CUPS ", " Q "}},
        {",CUPS,queue", PrinterEntry{"", "CUPS", "queue"}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string("entry |") + c.entry + "|");
        EXPECT_EQ(splitPrinterEntry(c.entry), c.parts);
    }
}

TEST(PrinterDevice, OpensTheDeviceTheEntryNames) {
    FakePrinterSystem printers;
    printers.entry = "Buero,CUPS,Buero";
    // Different resolutions show a mix-up of the axes: 880 tenths are 1039 dots across but 624
    // down.
    printers.dpiX = 300;
    printers.dpiY = 180;
    PrinterDevice printer(printers);
    printer.openPrinterDevice();

    ASSERT_EQ(printers.requests.size(), 1U);
    EXPECT_EQ(printers.requests[0].driver, "CUPS"); // the driver comes first
    EXPECT_EQ(printers.requests[0].device, "Buero");
    EXPECT_EQ(printers.requests[0].port, "Buero");
    ASSERT_NE(printer.deviceHandle(), nullptr);
    EXPECT_EQ(printer.documentName(), "Quor");
    EXPECT_EQ(printer.dotsPerMmX(), dotsPerMillimetre(300));
    EXPECT_EQ(printer.dotsPerMmY(), dotsPerMillimetre(180));
    EXPECT_EQ(printer.tenthsToDeviceX(880), 1039);
    EXPECT_EQ(printer.tenthsToDeviceY(880), 624);

    printer.closePrinterDevice();
    EXPECT_EQ(printer.deviceHandle(), nullptr);
}

// An entry that cannot be split never reaches the printer system, and the document name is then
// the entry itself instead of "Quor".
TEST(PrinterDevice, TooShortEntryOpensNothingAndKeepsTheEntryAsName) {
    for (const char* entry : {"", "X", "Name,Driver,X", ",,"}) {
        SCOPED_TRACE(entry);
        FakePrinterSystem printers;
        printers.entry = entry;
        PrinterDevice printer(printers);
        printer.openPrinterDevice();
        EXPECT_TRUE(printers.requests.empty());
        EXPECT_EQ(printer.deviceHandle(), nullptr);
        EXPECT_EQ(printer.documentName(), entry);
        EXPECT_TRUE(values::realIsZero(printer.dotsPerMmX()));
        EXPECT_TRUE(values::realIsZero(printer.dotsPerMmY()));
        // Without factors every distance is zero dots.
        EXPECT_EQ(printer.tenthsToDeviceX(880), 0);
        EXPECT_EQ(printer.tenthsToDeviceY(-70), 0);
    }
}

// "ABC" is a valid entry with only a port, so the device is requested and the document name is set
// even though the request fails.
TEST(PrinterDevice, RefusedDeviceLeavesFactorsZeroButNamesTheJob) {
    FakePrinterSystem printers;
    printers.entry = "ABC";
    printers.deviceAvailable = false;
    PrinterDevice printer(printers);
    printer.openPrinterDevice();
    ASSERT_EQ(printers.requests.size(), 1U);
    EXPECT_EQ(printers.requests[0].driver, "");
    EXPECT_EQ(printers.requests[0].port, "ABC");
    EXPECT_EQ(printer.deviceHandle(), nullptr);
    EXPECT_EQ(printer.documentName(), "Quor");
    EXPECT_EQ(printer.tenthsToDeviceX(880), 0);
}

// The entry has 106 characters. "Q,PDF," takes 6 of the 79 that are read, which leaves 73 for the
// port.
TEST(PrinterDevice, ReadsAtMost79CharactersOfTheEntry) {
    FakePrinterSystem printers;
    const std::string port(100, 'p');
    printers.entry = "Q,PDF," + port;
    PrinterDevice printer(printers);
    printer.openPrinterDevice();
    ASSERT_EQ(printers.requests.size(), 1U);
    EXPECT_EQ(printers.requests[0].port, std::string(79 - 6, 'p'));

    // The entry also ends at a zero byte.
    printers.entry = std::string("Q,PDF,/tmp/a.pdf\0junk", 21);
    // Opening again without closing reads the entry afresh. The explicit length of 21 above keeps
    // the zero byte and the junk in the string; a plain literal would end at the zero.
    printer.openPrinterDevice();
    ASSERT_EQ(printers.requests.size(), 2U);
    EXPECT_EQ(printers.requests[1].port, "/tmp/a.pdf");
}

// Only the vertical resolution is wrong here, yet the device is dropped as a whole and horizontal
// distances become zero as well.
TEST(PrinterDevice, ImpossibleResolutionCountsAsNoDevice) {
    for (const int dpi : {0, -300, PrinterDevice::kMaxDotsPerInch + 1}) {
        SCOPED_TRACE(dpi);
        FakePrinterSystem printers;
        printers.entry = "Quor,CUPS,Quor";
        printers.dpiY = dpi;
        PrinterDevice printer(printers);
        printer.openPrinterDevice();
        EXPECT_EQ(printer.deviceHandle(), nullptr);
        EXPECT_EQ(printer.tenthsToDeviceX(880), 0);
    }
}

struct ConversionCase {
    int dpi;
    std::int16_t tenths;
    std::int16_t dots;
};

// 127 tenths at 75 dpi are exactly 37.5 dots and show that halves round away from zero on both
// sides: 38 and -38.
TEST(TenthsToDots, WorkedValues) {
    const ConversionCase cases[] = {
        {300, 880, 1039}, {300, 120, 142}, {300, -70, -83}, {300, 5, 6},
        {300, -5, -6},    {300, 1, 1},     {300, 0, 0},     {180, -70, -50},
        {75, 127, 38},    {75, -127, -38}, {75, 0, 0},      {180, 0, 0},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.tenths) + " at " + std::to_string(c.dpi) + " dpi");
        EXPECT_EQ(tenthsToDots(c.tenths, dotsPerMillimetre(c.dpi)), c.dots);
    }
}

// tenths * dpi / 254, rounded half away from zero, in exact integers.
std::int32_t exactDots(std::int32_t tenths, std::int32_t dpi) {
    const std::int64_t numerator = static_cast<std::int64_t>(tenths) * dpi;
    // Division truncates, so half the divisor is added to the magnitude and the sign put back
    // afterwards. For 127 tenths at 75 dpi this is (19050 + 254) / 508 = 38.
    const std::int64_t magnitude = (std::llabs(numerator) * 2 + 254) / (2 * 254);
    return static_cast<std::int32_t>(numerator < 0 ? -magnitude : magnitude);
}

TEST(TenthsToDots, EvenResolutionsGiveTheExactQuotientInSixteenBits) {
    for (const int dpi : {72, 180, 240, 300, 360, 600, 1200}) {
        const values::SixByteReal factor = dotsPerMillimetre(dpi);
        // The counter is wider than the 16-bit value it stands for, which could never pass 32767
        // and end the loop.
        for (std::int32_t tenths = -32768; tenths <= 32767; ++tenths) {
            // Results beyond 16 bits wrap, and the conversion must wrap alike: 32767 tenths at 300
            // dpi are 38701 dots, which become -26835.
            const auto expected = static_cast<std::int16_t>(exactDots(tenths, dpi));
            const std::int16_t got = tenthsToDots(static_cast<std::int16_t>(tenths), factor);
            // The first mismatch ends the test, since a wrong factor would otherwise report
            // thousands of failures.
            if (got != expected) {
                ADD_FAILURE() << tenths << " tenths at " << dpi << " dpi: " << got << " dots, not "
                              << expected;
                return;
            }
        }
    }
}

} // namespace
} // namespace quor::printing
