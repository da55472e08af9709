/*
 * Lets the user choose the folder's paper form and default payer IBAN, and changes the folder only
 * on confirmation. setup fills the controls from the stored settings; from then on the edit field
 * holds the working value, which typedIban reads back in normalised form for both the warning and
 * confirm. Cancelling, or confirming the same values, leaves layout, settings and saved flag
 * alone.
 */
#include "printing/form_choice_dialog.h"

#include "printing/sepa_print.h"
#include "resources/printing/form_choice_template.h"
#include "sepa/iban.h"

namespace quor::printing {

using folder::SepaForm;

namespace {

using namespace resources;

constexpr std::size_t kIbanBuffer = 128;

std::string typedIban(const platform::DialogControls& dialog) {
    return sepa::normalizeAccountText(dialog.itemText(kFormChoicePayerIbanEdit, kIbanBuffer),
                                      sepa::maxIbanLength);
}

} // namespace

void FormChoiceDialog::setup(platform::DialogControls& dialog) {
    const folder::SepaSettings& settings = sepa_.settings();
    dialog.checkRadioButton(kFormChoiceClassicRadio, kFormChoiceSepaRadio,
                            settings.form == SepaForm::sepa ? kFormChoiceSepaRadio
                                                            : kFormChoiceClassicRadio);
    dialog.setItemText(kFormChoicePayerIbanEdit, sepa::groupInFours(settings.defaultPayerIban));
    showPayerIban(dialog, true);
}

// With grouped set, the text is rewritten only if its grouped form differs from what the field
// shows. The note is set either way, and an empty warning clears it.
void FormChoiceDialog::showPayerIban(platform::DialogControls& dialog, bool grouped) {
    const std::string iban = typedIban(dialog);
    if (grouped) {
        const std::string shown = sepa::groupInFours(iban);
        if (shown != dialog.itemText(kFormChoicePayerIbanEdit, kIbanBuffer)) {
            dialog.setItemText(kFormChoicePayerIbanEdit, shown);
        }
    }
    dialog.setItemText(kFormChoicePayerIbanNote, sepa::ibanWarning(iban));
}

void FormChoiceDialog::notify(platform::DialogControls& dialog,
                              const platform::ControlEvent& event) {
    switch (event.control) {
    // Controls 1 and 2 are the standard Windows OK and Cancel ids, which Enter and Esc also send.
    case 1:
        confirm(dialog);
        break;
    case 2:
        dialog.endDialog(platform::kDialogCancel);
        break;
    case kFormChoicePayerIbanEdit:
        // Grouped and checked when left; while typing a note only goes.
        if (event.code == platform::Notification::killFocus) {
            showPayerIban(dialog, true);
        } else if (event.code == platform::Notification::change &&
                   sepa::ibanWarning(typedIban(dialog)).empty()) {
            dialog.setItemText(kFormChoicePayerIbanNote, {});
        }
        break;
    default:
        break;
    }
}

void FormChoiceDialog::confirm(platform::DialogControls& dialog) {
    folder::SepaSettings chosen;
    chosen.form = dialog.isButtonChecked(kFormChoiceSepaRadio) ? SepaForm::sepa : SepaForm::classic;
    chosen.defaultPayerIban = typedIban(dialog);
    if (!(chosen == sepa_.settings())) {
        (void)followFormLayout(layout_, sepa_.settings().form, chosen.form);
        // Must come after followFormLayout, which needs the old form; once the settings are
        // replaced, both of its form arguments would be the new one.
        sepa_.setSettings(chosen);
        folderSaved_ = false;
    }
    dialog.endDialog(platform::kDialogOk);
}

int runFormChoiceDialog(platform::DialogRunner& runner, folder::SepaFolderData& sepa,
                        folder::PrintLayout& layout, bool& folderSaved) {
    FormChoiceDialog dialog(sepa, layout, folderSaved);
    return runner.runModal(formChoiceDialog(), dialog);
}

} // namespace quor::printing
