/*
 * Turns the fields of a transfer into text and dots for the SEPA form, and fits a layout's field
 * positions to a form's boxes. Text passes from sepaFieldText through sepaPrintedText to
 * printSepaField, which draws it. firstCell and cellDots serve both the drawing and
 * sepaTextIndentDots, so a computed indent matches the printed amount. layoutForForm works in
 * tenths before any conversion to dots; followFormLayout uses it first as a test, then to build
 * the new positions. No state is kept between calls.
 */
#include "printing/sepa_print.h"

#include "forms/builtin_forms.h"
#include "printing/print_job.h"

#include <algorithm>

namespace quor::printing {

using folder::FormField;
using folder::PrintLayout;
using folder::SepaAccounts;
using folder::SepaForm;
using folder::TransferTemplate;

namespace {

// Where a character line sits in a box: its cell of 1/6 inch ends at the box's bottom edge.
constexpr int kLineHeightTenths = 44;
// Text in a box without cells starts half a column (1/20 inch) in.
constexpr int kHalfColumnTenths = 13;

// Values must fit 16 bits: 32767 tenths is about 3.2 m.
std::int16_t tenths(int value) {
    return static_cast<std::int16_t>(value);
}

// Fields written one character per box of the form.
bool isCellField(FormField field) {
    return field == FormField::recipientAccount || field == FormField::bankCode ||
           field == FormField::payerAccount || field == FormField::amount;
}

// The box in which the text of a field starts.
int firstCell(FormField field, std::size_t length) {
    const int capacity = forms::sepaForm().placement(field).capacity;
    // Without the length check an overlong amount would get a negative box and start left of its
    // field.
    if (field != FormField::amount || length > static_cast<std::size_t>(capacity)) {
        return 0;
    }
    // With 12 boxes, the 7 characters of "1209,87" start in box 5 and end in box 11, counted from
    // 0.
    return capacity - static_cast<int>(length);
}

// The distance of box `cell` from the field's first box in dots; a printer correction scales
// distances from its origin, and so the distance of each box from the first.
int cellDots(const PrinterDevice& printer, const forms::FieldPlacement& placement, int cell) {
    // The whole distance from the first box is converted at once, so rounding to dots does not add
    // up from box to box.
    const std::int16_t offset =
        printer.tenthsToDeviceX(tenths(forms::cellOffsetTenths(placement, cell)));
    return forms::correctedDot(offset, 0, printer.correction().scaleX);
}

} // namespace

const forms::FormDescription& formDescription(SepaForm form) {
    return form == SepaForm::sepa ? forms::sepaForm() : forms::classicForm();
}

std::string sepaFieldText(const TransferTemplate& record, const SepaAccounts& accounts,
                          FormField field) {
    switch (field) {
    case FormField::recipientAccount:
        return accounts.recipientIban;
    case FormField::bankCode:
        return accounts.recipientBic;
    case FormField::bankName:
        return {};
    case FormField::payerAccount:
        return accounts.payerIban;
    default:
        return printedFieldText(record, field);
    }
}

std::string sepaPrintedText(const TransferTemplate& record, const SepaAccounts& accounts,
                            FormField field) {
    std::string text = sepaFieldText(record, accounts, field);
    // Points in other fields belong to their text and stay. The length does not change.
    if (field == FormField::amount) {
        std::replace(text.begin(), text.end(), '.', ',');
    }
    return text;
}

// `length` must count the decimal separator too, as printSepaField does when it places the amount.
int sepaTextIndentDots(const PrinterDevice& printer, FormField field, std::size_t length) {
    const forms::FieldPlacement& placement = forms::sepaForm().placement(field);
    const int cell = firstCell(field, length);
    return cell == 0 ? 0 : cellDots(printer, placement, cell);
}

platform::PrintStatus printSepaField(platform::PrinterContext& device, const PrinterDevice& printer,
                                     DevicePoint at, FormField field,
                                     const TransferTemplate& record, const SepaAccounts& accounts) {
    const std::string text = sepaPrintedText(record, accounts, field);
    if (text.empty()) {
        return platform::PrintStatus::success();
    }
    const forms::FieldPlacement& placement = forms::sepaForm().placement(field);
    if (!isCellField(field) || placement.cellPitchHundredths == 0) {
        return device.drawText(at.x, at.y, text);
    }
    // Each character in its own box.
    const int first = firstCell(field, text.size());
    // Runs over the text, not the boxes, so nothing is cut off. A failure ends the loop with the
    // earlier characters already drawn.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto x = static_cast<std::int16_t>(
            at.x + cellDots(printer, placement, first + static_cast<int>(i)));
        platform::PrintStatus drawn = device.drawText(x, at.y, text.substr(i, 1));
        if (!drawn.ok) {
            return drawn;
        }
    }
    return platform::PrintStatus::success();
}

PrintLayout layoutForForm(const forms::FormDescription& form, const PrintLayout& base) {
    const PrintLayout standard = folder::defaultPrintLayout();
    PrintLayout layout = base;
    for (const FormField field : folder::kFormFields) {
        const forms::FieldPlacement& placement = form.placement(field);
        const forms::FormBox* box = form.boxOf(field);
        if (box == nullptr) {
            continue;
        }
        const int inset = placement.cellPitchHundredths != 0 ? 0 : kHalfColumnTenths;
        // The standard offset is taken off because printing adds the layout's offset again; base's
        // own shift therefore still moves the print. A box at x 50, y 100, height 84 without cells
        // gives 63 and 140 before that subtraction.
        layout[field] = {tenths(box->x + inset - standard.offsetX),
                         tenths(box->y + box->height - kLineHeightTenths - standard.offsetY)};
    }
    return layout;
}

bool followFormLayout(PrintLayout& layout, SepaForm from, SepaForm to) {
    if (from == to) {
        return false;
    }
    // Built on the layout itself, so fields without a box compare equal. One field moved by a
    // tenth is enough to keep all positions as they are.
    const PrintLayout made = layoutForForm(formDescription(from), layout);
    if (made.fieldPositions() != layout.fieldPositions()) {
        return false;
    }
    layout = layoutForForm(formDescription(to), layout);
    return true;
}

} // namespace quor::printing
