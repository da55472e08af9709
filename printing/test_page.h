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

// Where the folder's layout puts the form: the place its fields were made for (the form's
// top-left corner at the printer's origin with a new folder's offsets) moved by the layout's
// offsets. In tenths from the printer's origin, before the printer's correction.
[[nodiscard]] folder::LayoutPosition formCornerTenths(const folder::PrintLayout& layout);

// A point of the form (tenths from its top-left corner) in dots on the page, where the layout
// and the printer's correction put it: converted like a field position, so that a field made
// for a box stands in the box as drawn.
[[nodiscard]] DevicePoint formPointDots(const PrinterDevice& printer,
                                        const folder::PrintLayout& layout, int x, int y);

// Where the test page's reading scales read the form's edges, in tenths from the form's corner:
// at the top-left mark the x of the edge its x scale reads and the y of the edge its y scale
// reads, and the same at the bottom-right mark (as the form's description places the scales).
struct TestPageMarks {
    folder::LayoutPosition topLeft;
    folder::LayoutPosition bottomRight;
};
[[nodiscard]] TestPageMarks testPageMarks(const forms::FormDescription& form);

// What the readings of a test page are measured from: the top-left mark in tenths from the
// printer's origin as the page printed it (before the printer's correction), and how far the
// bottom-right mark lies from it across and down.
struct ReadingFrame {
    folder::LayoutPosition corner;
    int width = 0;
    int height = 0;
};
[[nodiscard]] ReadingFrame testPageReadingFrame(const folder::PrintLayout& layout,
                                                const forms::FormDescription& form);

// Texts to show in the fields when no form is filled in, and accounts for the SEPA form.
[[nodiscard]] folder::TransferTemplate sampleFormRecord();
[[nodiscard]] folder::SepaAccounts sampleSepaAccounts();

// The test page on plain paper: the form's outline and boxes with their captions where the
// layout puts the form, the ten texts where the layout prints them, a millimetre ruler along
// the form's top and left edge and the four reading scales where the form's description puts
// them (ticks every 0.5 mm, numbers every millimetre from -10 to +10, unsigned, in two rows on
// the scale's side, with "-" and "+" at the ends; the ruler leaves out what a scale covers).
// Everything goes through the printer's correction like a form, so a page printed after a
// correction from its readings reads 0.
[[nodiscard]] platform::PrintStatus
drawTestPage(platform::PrinterContext& device, const PrinterDevice& printer,
             const folder::PrintLayout& layout, const forms::FormDescription& form,
             const folder::TransferTemplate& record, const folder::SepaAccounts* sepa = nullptr);

// One test page on the default printer, through the same device and with the same messages as
// a form.
PrintJobResult runTestPrint(PrinterDevice& printer, const folder::PrintLayout& layout,
                            const forms::FormDescription& form,
                            const folder::TransferTemplate& record,
                            const folder::SepaAccounts* sepa, platform::MessageBoxes& owner);

} // namespace quor::printing
