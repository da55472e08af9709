/*
 * Measures each text a job would print against its form box, the printable area and the sheet,
 * without sending anything to the printer. Positions come from computeDevicePositions, which
 * runPrintJob uses as well, so offsets, rounding and the printer's correction match the printed
 * page. pageAreas supplies the two rectangles, and each result is stored under its field.
 */
#include "printing/form_check.h"

#include "printing/print_job.h"
#include "printing/sepa_print.h"

#include <limits>

namespace quor::printing {

using folder::FormField;
using folder::PrintLayout;

PageAreas pageAreas(const PrinterDevice& printer) {
    constexpr int kFar = std::numeric_limits<std::int16_t>::max();
    const platform::PrinterContext* device = printer.deviceHandle();
    const std::optional<platform::PageGeometry> page =
        device != nullptr ? device->pageGeometry() : std::nullopt;
    if (!page) {
        const forms::DotArea everywhere{-kFar, -kFar, kFar, kFar};
        return {everywhere, everywhere};
    }
    // Dots count from the printable area's top-left corner, so the sheet begins at negative
    // coordinates. With an unprintable left margin of 50 dots and paper 2480 dots wide, the sheet
    // runs from -50 to 2430.
    return {{0, 0, page->printableWidth, page->printableHeight},
            {-page->printableLeft, -page->printableTop, page->paperWidth - page->printableLeft,
             page->paperHeight - page->printableTop}};
}

folder::FormFieldArray<forms::FieldCheck> checkPrintedFields(const forms::FormDescription& form,
                                                             const PrintLayout& layout,
                                                             const PrinterDevice& printer,
                                                             const folder::TransferTemplate& record,
                                                             const folder::SepaAccounts* sepa) {
    const DevicePositions positions = computeDevicePositions(layout, printer);
    const PageAreas areas = pageAreas(printer);
    const platform::PrinterContext* device = printer.deviceHandle();
    const int dpiX = device != nullptr ? device->dotsPerInchX() : 0;
    const int dpiY = device != nullptr ? device->dotsPerInchY() : 0;
    folder::FormFieldArray<forms::FieldCheck> checks{};
    for (const FormField field : folder::kFormFields) {
        const auto length = static_cast<int>((sepa != nullptr ? sepaFieldText(record, *sepa, field)
                                                              : printedFieldText(record, field))
                                                 .size());
        forms::FieldCheck& check = checks[field];
        if (device == nullptr) {
            // Without a printer only the form's boxes can be checked.
            check =
                forms::checkField(form, field, length, 0, 0, 1, 1, areas.printable, areas.sheet);
            // The check above ran at position 0,0 and 1 dot per inch, because there is no device
            // to give real values. Its page overhangs therefore mean nothing and are cleared; only
            // the box result is kept.
            check.pastPrintable = 0;
            check.pastSheet = 0;
            continue;
        }
        // Where the text starts: the SEPA form's amount stands right-aligned in its boxes.
        const int x =
            positions[field].x +
            (sepa != nullptr ? sepaTextIndentDots(printer, field, static_cast<std::size_t>(length))
                             : 0);
        check = forms::checkField(form, field, length, x, positions[field].y, dpiX, dpiY,
                                  areas.printable, areas.sheet);
    }
    return checks;
}

} // namespace quor::printing
