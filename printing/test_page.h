#pragma once

#include "folder/print_layout.h"
#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"
#include "forms/form_description.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"

namespace quor::printing {

// Where the form lies on the printer's page: its top-left corner at the sheet's corner, which
// is up and left of the printer's origin by the unprintable margin. In dots from the origin
// (0, 0 when the device cannot tell its page) and in tenths of a millimetre.
[[nodiscard]] DevicePoint formCornerDots(const PrinterDevice& printer);
[[nodiscard]] LayoutPosition formCornerTenths(const PrinterDevice& printer);

// A point of the form (tenths from its top-left corner) in dots on the page, with the
// printer's correction, as the print puts it.
[[nodiscard]] DevicePoint formPointDots(const PrinterDevice& printer, int x, int y);

// Where the test page's reading scales stand, in tenths from the form's corner: the top-left
// corner of the form's first box (the one nearest the form's top-left corner, which itself
// lies at the sheet's edge where no printer prints) and the form's bottom-right corner.
struct TestPageMarks {
    LayoutPosition topLeft;
    LayoutPosition bottomRight;
    int boxWidth = 0; // of the first box
    int boxHeight = 0;
};
[[nodiscard]] TestPageMarks testPageMarks(const forms::FormDescription& form);

// Texts to show in the fields when no form is filled in, and accounts for the SEPA form.
[[nodiscard]] TransferTemplate sampleFormRecord();
[[nodiscard]] SepaAccounts sampleSepaAccounts();

// The test page on plain paper: the form's outline and boxes with their captions, the ten
// texts where the layout prints them, a millimetre ruler along the form's top and left edge
// and reading scales at the two marks (ticks every 0.5 mm, numbers every millimetre from -10
// to +10, unsigned, with "-" and "+" at the ends). Everything goes
// through the printer's correction like a form.
[[nodiscard]] platform::PrintStatus
drawTestPage(platform::PrinterContext& device, const PrinterDevice& printer,
             const PrintLayout& layout, const forms::FormDescription& form,
             const TransferTemplate& record, const SepaAccounts* sepa = nullptr);

// One test page on the default printer, through the same device and with the same messages as
// a form.
PrintJobResult runTestPrint(PrinterDevice& printer, const PrintLayout& layout,
                            const forms::FormDescription& form, const TransferTemplate& record,
                            const SepaAccounts* sepa, platform::MessageBoxes& owner);

} // namespace quor::printing
