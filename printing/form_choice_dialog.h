#pragma once

#include "folder/print_layout.h"
#include "folder/sepa_extension.h"
#include "platform/dialog.h"

namespace quor::printing {

// DLG_FORMULAR: which paper form the folder prints on, classic or SEPA, and the payer's IBAN
// for every template without one of its own. Confirmed changes go into the folder's SEPA
// settings and clear folderSaved; switching the form moves the field positions to the new
// form's when they were still the old form's own.
class FormChoiceDialog final : public platform::DialogHandler {
public:
    FormChoiceDialog(folder::SepaFolderData& sepa, folder::PrintLayout& layout, bool& folderSaved)
        : sepa_(sepa), layout_(layout), folderSaved_(folderSaved) {}

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

private:
    void confirm(platform::DialogControls& dialog);
    void showPayerIban(platform::DialogControls& dialog, bool grouped);

    folder::SepaFolderData& sepa_;
    folder::PrintLayout& layout_;
    bool& folderSaved_;
};

// The command of the "Druckposition" menu: runs the dialog modally; 1 confirmed, 2 cancelled.
int runFormChoiceDialog(platform::DialogRunner& runner, folder::SepaFolderData& sepa,
                        folder::PrintLayout& layout, bool& folderSaved);

} // namespace quor::printing
