#pragma once

#include "folder/transfer_template.h"
#include "forms/form_description.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "printing/printer_device.h"
#include "shell/launchers.h"

#include <filesystem>

namespace quor::shell {

// The form the open folder prints on; the classic form unless the folder says otherwise.
[[nodiscard]] const forms::FormDescription& currentFormDescription(const ApplicationState& state);
// Sample accounts when the folder prints on the SEPA form, else nullptr.
[[nodiscard]] const folder::SepaAccounts* sampleSepaAccountsFor(const ApplicationState& state);

// The form view, a window of the desktop: shows the folder's layout on the form with sample
// texts and lets the user move the fields.
class FormViewRunner {
public:
    virtual ~FormViewRunner() = default;
    virtual void runFormView(ApplicationState& state, const forms::FormDescription& form) = 0;
};

// What the commands added beside the calibration dialogs need.
struct FormServices {
    printing::PrinterDevice* printer = nullptr;
    platform::MessageBoxes* messageBoxes = nullptr; // owned by the main window
    std::filesystem::path correctionsFile;          // printers.ini
    FormViewRunner* formView = nullptr;
};

// Commands 301 and 302: the two calibration dialogs over the main window. They work with or
// without an open folder and change only the current print layout and the saved flag.
// Commands 303 to 306, once the form services are given: the form view, the test print, the
// readings of a test print and the printer correction.
class CalibrationCommands final : public CalibrationLauncher {
public:
    explicit CalibrationCommands(platform::DialogRunner& runner) : runner_(runner) {}

    void setFormServices(const FormServices& services) { services_ = services; }

    void runPrintPositionDialog(ApplicationState& state) override;
    void runPaperCrumpledDialog(ApplicationState& state) override;

    void runFormView(ApplicationState& state) override;
    void runTestPrint(ApplicationState& state) override;
    void runCorrectFromTestPrint(ApplicationState& state) override;
    void runPrinterCorrection(ApplicationState& state) override;
    void runFormChoice(ApplicationState& state) override;
    // The test page with the texts of the given form.
    void printTestPage(ApplicationState& state, const folder::TransferTemplate& record,
                       const folder::SepaAccounts* sepa);

private:
    // False, after telling the user, when no printer is open.
    bool havePrinter(std::string_view caption);
    // True when the correction changed and was written to printers.ini.
    bool keepCorrection(const forms::PrinterCorrection& correction);

    platform::DialogRunner& runner_;
    FormServices services_;
};

} // namespace quor::shell
