#pragma once

#include "folder/print_layout.h"
#include "forms/printer_correction.h"
#include "forms/test_print_readings.h"
#include "platform/dialog.h"

#include <string>
#include <string_view>

namespace quor::printing {

inline constexpr std::string_view kBadReadingMessage =
    "Bitte geben Sie die Werte in Millimetern ein, z. B. -1,5 (h\xF6"
    "chstens 100 mm). Unten rechts d\xFCrfen beide Felder leer bleiben.";

// What the printer-correction dialog says of a value that is no number or beyond its limit:
// the field's name and what it takes.
[[nodiscard]] std::string badCorrectionMessage(std::string_view field, int limit);

// What a correction taken from the test-print readings changed in printers.ini, value by value.
[[nodiscard]] std::string correctionChangeNote(std::string_view printerName,
                                               const forms::PrinterCorrection& before,
                                               const forms::PrinterCorrection& after);

// DLG_DRUCKERKORREKTUR: shows the printer's name and lets the user change or reset its
// correction. Confirming stores the four values in `correction`; a value that is no number or
// beyond the limits is named in a message, gets the focus, and nothing is stored.
class PrinterCorrectionDialog final : public platform::DialogHandler {
public:
    PrinterCorrectionDialog(std::string_view printerName, forms::PrinterCorrection& correction)
        : printerName_(printerName), correction_(correction) {}

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

private:
    void confirm(platform::DialogControls& dialog);

    std::string printerName_;
    forms::PrinterCorrection& correction_;
};

// Where the readings of a test print go.
struct ReadingsTarget {
    folder::PrintLayout& layout;
    bool& folderSaved;
    forms::PrinterCorrection& correction;
    // The test page's first mark, tenths from the printer's origin, and how far the second
    // lies from it across and down.
    folder::LayoutPosition corner;
    int formWidth = 0;
    int formHeight = 0;
};

// DLG_PROBEDRUCK_ABLESEN: the readings at the test page's top-left mark and, if given, at its
// bottom-right mark. The shift goes into the folder's offsets (marking the folder unsaved
// when they change) or into the printer correction; a scale always goes into the printer.
class TestPrintReadingsDialog final : public platform::DialogHandler {
public:
    explicit TestPrintReadingsDialog(const ReadingsTarget& target) : target_(target) {}

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

private:
    void confirm(platform::DialogControls& dialog);

    ReadingsTarget target_;
};

} // namespace quor::printing
