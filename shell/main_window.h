#pragma once

#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/help_viewer.h"
#include "platform/main_window_host.h"
#include "platform/message_box.h"
#include "shell/application_state.h"
#include "shell/backdrop/backdrop.h"
#include "shell/folder_commands.h"
#include "shell/launchers.h"
#include "shell/settings_record.h"
#include "shell/start_up.h"

#include <array>
#include <optional>
#include <string>

namespace quor::shell {

// The numbers of the main window's menu commands; each is also the context number of the
// command's help topic.
enum Command : int {
    cmdNewFolder = 101,
    cmdOpenFolder = 102,
    cmdSaveFolder = 103,
    cmdSaveFolderAs = 104,
    cmdEndProgram = 109,
    cmdFillInTransfers = 201,
    // Opens the editor and reads an invoice into it.
    cmdReadInvoice = 202,
    // The folder's payments: its journal, and the SEPA file of the collected transfers.
    cmdPaymentList = 203,
    cmdSepaFile = 204,
    cmdPrintPosition = 301,
    cmdPaperCrumpled = 302,
    // Added beside the calibration dialogs, in a menu table of their own.
    cmdFormView = 303,
    cmdTestPrint = 304,
    cmdCorrectFromTestPrint = 305,
    cmdPrinterCorrection = 306,
    // The folder's paper form, classic or SEPA.
    cmdFormChoice = 307,
    cmdHelpIndex = 900,
    cmdHelpOnHelp = 901,
    cmdWarranty = 908,
    cmdAbout = 909,
};

inline constexpr std::array<int, 12> kHelpContexts = {
    cmdNewFolder,  cmdOpenFolder,      cmdSaveFolder,    cmdSaveFolderAs,
    cmdEndProgram, cmdFillInTransfers, cmdPrintPosition, cmdPaperCrumpled,
    cmdHelpIndex,  cmdHelpOnHelp,      cmdWarranty,      cmdAbout,
};

inline constexpr std::array<int, 8> kAddedHelpContexts = {
    cmdFormView,   cmdTestPrint,   cmdCorrectFromTestPrint, cmdPrinterCorrection,
    cmdFormChoice, cmdReadInvoice, cmdPaymentList,          cmdSepaFile,
};

[[nodiscard]] bool hasHelpTopic(int command);

// The desktop services the main window's logic uses. The message boxes are owned by the main
// window.
struct ShellPlatform {
    platform::MainWindowHost& host;
    platform::MessageBoxes& messageBoxes;
    platform::HelpViewer& helpViewer;
    platform::FileDialogs& fileDialogs;
    platform::DialogRunner& dialogRunner;
};

// The logic of the main window: the application state, the command table, the folder, help and
// information commands, context-help mode and the backdrop.
//
// Life: the constructor does the window's construction steps (seeds the backdrop's generator,
// fixes the settings path in the current directory, reads the settings and the last folder);
// start() maximizes the window, names the folder in its title and reports a last folder that
// could not be read; afterStart() opens the editor on a folder named on the command line; the
// window's destruction quits the help viewer and the event loop; finish() (or, failing that, the
// destructor) writes the settings file.
class MainWindow final : public platform::MainWindowEvents {
public:
    explicit MainWindow(const ShellPlatform& platform, ShellHooks hooks = {},
                        const StartOptions& options = {});
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void start();
    // Once the program runs: a folder named on the command line that was opened leads into the
    // editor command, as the open command does.
    void afterStart();
    // Writes the settings file once; later calls change nothing and report the first result.
    [[nodiscard]] SettingsWriteResult finish();

    [[nodiscard]] ApplicationState& state() { return state_; }
    [[nodiscard]] const ApplicationState& state() const { return state_; }
    [[nodiscard]] bool helpMode() const { return helpMode_; }
    [[nodiscard]] Backdrop& backdrop() { return backdrop_; }

    // The command table, outside help mode.
    void runCommand(int command);
    // Command 201: opens the transfer editor when a folder is open and its header passes.
    void openEditorCommand(bool readInvoice = false);

    void onCommand(int command) override;
    void onKeyDown(platform::VirtualKey key) override;
    void onMenuIdle() override;
    bool onSetCursor(int hitTest) override;
    bool onInitMenu() override;
    void onSize(int sizeType, int width, int height) override;
    void onPaint(platform::Canvas& canvas) override;
    bool canClose() override;
    void onDestroy() override;

private:
    void showHelpIndex();
    // The title names the open folder's file: "Quor – DEMO.DAT"; "Quor" while none is open.
    void showFolderInCaption();
    // The folder named on the command line, opened as the open command opens a chosen file; the
    // last folder when it cannot be. Returns the messages of the last folder's read.
    [[nodiscard]] std::vector<StartMessage> openNamedFolder();
    // Shows the start's messages in order; a question about an interrupted save is asked and the
    // last folder read as answered.
    void showStartMessages(std::vector<StartMessage> messages);
    // Commands 303 to 306 of the form view, through the calibration launcher.
    void runFormCommand(int command);
    // Whether a folder is open; when none is, the user is told to open one first.
    [[nodiscard]] bool folderOpenOrSaid();
    // Commands 203 and 204: like the editor, only over an open folder.
    void runPaymentCommand(int command);

    ShellPlatform platform_;
    ShellHooks hooks_;
    ApplicationState state_;
    FolderCommands folders_;
    Backdrop backdrop_;
    bool helpMode_ = false;
    // The messages about the last folder (it could not be read, another Quor has it open),
    // shown once the window is up.
    std::vector<StartMessage> startMessages_;
    // What the command line asked; the named folder is opened by start().
    StartOptions options_;
    bool namedFolderOpened_ = false;
    std::optional<SettingsWriteResult> settingsWritten_;
};

} // namespace quor::shell
