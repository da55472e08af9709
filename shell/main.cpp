// QUOR: the one place where the shell's logic meets the Qt desktop. The Qt platform objects are
// made here and handed to the logic; everything else happens in the logic.

#include "folder/file_keys.h"
#include "payments/kept_files.h"
#include "platform/file_replace.h"
#include "platform/qt/canvas/qt_canvas.h"
#include "platform/qt/dialog/qt_dialog.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/formview/plus_direction_pixmap.h"
#include "platform/qt/help/qt_help_viewer.h"
#include "platform/qt/printing/desktop_config.h"
#include "platform/qt/printing/qt_printer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_main_window.h"
#include "printing/printer_device.h"
#include "program/qt_editor_launcher.h"
#include "program/qt_form_view.h"
#include "program/qt_payments_launcher.h"
#include "resources/forms/form_dialogs.h"
#include "resources/menu/form_menu_items.h"
#include "shell/calibration_commands.h"
#include "shell/command_line.h"
#include "shell/main_window.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

int print(std::FILE* stream, std::string_view text, int status) {
    (void)std::fwrite(text.data(), 1, text.size(), stream);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    namespace qt = quor::platform::qt;
    using quor::shell::CommandLine;
    // A file-size limit makes a save fail with its message instead of ending the program.
    quor::platform::ignoreFileSizeLimitSignal();

    // Help and version are answered before Qt wants a display.
    CommandLine commandLine = quor::shell::readCommandLine(std::span<char* const>(argv, argc));
    if (commandLine.action == CommandLine::Action::help) {
        return print(stdout, quor::shell::commandLineHelp(), 0);
    }
    if (commandLine.action == CommandLine::Action::version) {
        return print(stdout, quor::shell::versionText(), 0);
    }
    std::vector<char*> qtArguments = commandLine.qtArguments;
    int qtArgumentCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    qt::QtApplication application(qtArgumentCount, qtArguments.data());
    quor::shell::finishCommandLine(commandLine,
                                   std::span<char* const>(qtArguments.data(), qtArgumentCount));
    if (commandLine.action == CommandLine::Action::error) {
        return print(stderr, commandLine.error + "\n", 1);
    }
    quor::shell::StartOptions startOptions;
    if (!commandLine.operands.empty()) {
        startOptions.folder = commandLine.operands.front();
    }
    startOptions.callerDirectory = commandLine.callerDirectory;
    if (commandLine.documents) {
        if (const std::filesystem::path documents = quor::shell::userDocumentsDirectory();
            !documents.empty()) {
            const std::filesystem::path programDirectory =
                QCoreApplication::applicationDirPath().toStdString();
            startOptions.folderHome =
                quor::shell::FolderHome{documents / "Quor", programDirectory / "DEMO.DAT"};
        }
    }

    qt::QtMainWindow window;
    qt::QtMessageBoxes messageBoxes(&window);
    qt::QtFileDialogs fileDialogs(&window);
    qt::QtHelpViewer helpViewer(&window);
    qt::QtDialogRunner dialogRunner(&window);
    dialogRunner.setIconProvider([](std::string_view resource) {
        if (resource == quor::resources::kPlusDirectionPicture) {
            return qt::plusDirectionPixmap();
        }
        return resource == "A_ICON" ? qt::quorIconPixmap() : QPixmap();
    });

    // The default printer; it is opened once the window is up and kept for the whole run.
    qt::QtPrinterSystem printers;
    quor::printing::PrinterDevice printer(printers);

    qt::QtEditorLauncher editor(&window, printer);
    quor::shell::CalibrationCommands calibration(dialogRunner);
    qt::QtFormViewRunner formView(&window, printer, calibration, &helpViewer);
    calibration.setFormServices({&printer, &messageBoxes, qt::printerCorrectionsPath(), &formView});
    editor.setFormView(&formView);
    editor.setHelp(&helpViewer);
    qt::QtPaymentsLauncher payments(&window, &helpViewer);
    quor::shell::ShellHooks hooks;
    hooks.editor = &editor;
    hooks.calibration = &calibration;
    hooks.payments = &payments;

    quor::shell::MainWindow logic({window, messageBoxes, helpViewer, fileDialogs, dialogRunner},
                                  hooks, startOptions);
    // No print writes into the open folder's file or its journal, whatever name the printer
    // entry gives it.
    printers.protectFiles([&logic] {
        const std::optional<quor::folder::FolderFileIdentity>& file = logic.state().folderFile;
        return file ? quor::payments::keptFileKeys(*file) : std::vector<quor::platform::FileKey>{};
    });
    window.setEvents(&logic);
    window.addMenuItems(quor::resources::printPositionMenuAdditions());
    logic.start();
    printer.openPrinterDevice();
    printer.setCorrection(
        quor::forms::loadPrinterCorrection(qt::printerCorrectionsPath(), printer.deviceName()));
    QTimer::singleShot(0, &window, [&logic] { logic.afterStart(); });
    const int result = application.exec();
    printer.closePrinterDevice();
    window.setEvents(nullptr);
    // The settings file is written without a message, as it always was.
    (void)logic.finish();
    return result;
}
