#pragma once

#include "folder/form_field.h"
#include "folder/print_layout.h"
#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"
#include "forms/field_overflow.h"
#include "forms/form_description.h"
#include "printing/printer_device.h"

namespace quor::printing {

// The printable area and the sheet in dots from the printer's origin; without a page the
// device cannot tell, both reach as far as dots go.
struct PageAreas {
    forms::DotArea printable;
    forms::DotArea sheet;
};
[[nodiscard]] PageAreas pageAreas(const PrinterDevice& printer);

// Each of the ten texts of the record (on the SEPA form with its accounts) where the job would
// print it, checked against its box
// on the form, the printable area and the sheet; in the order of the form's fields.
[[nodiscard]] folder::FormFieldArray<forms::FieldCheck>
checkPrintedFields(const forms::FormDescription& form, const folder::PrintLayout& layout,
                   const PrinterDevice& printer, const folder::TransferTemplate& record,
                   const folder::SepaAccounts* sepa = nullptr);

// The form view, shown over a window for the record as it is filled in now.
class FormViewer {
public:
    FormViewer() = default;
    FormViewer(const FormViewer&) = delete;
    FormViewer& operator=(const FormViewer&) = delete;
    virtual ~FormViewer() = default;
    // `sepa`: the form's accounts when the folder prints on the SEPA form, else nullptr.
    virtual void showFormView(const folder::TransferTemplate& record,
                              const folder::SepaAccounts* sepa) = 0;
};

} // namespace quor::printing
