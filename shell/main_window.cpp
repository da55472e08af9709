/*
 * Routes the window's events: a menu number arrives in onCommand(), goes on to runCommand() when
 * help mode is off, and ends in the folder commands, a launcher, the help viewer or a dialog. One
 * ApplicationState is filled during construction, handed to the folder commands and passed to the
 * launchers, so the caption is refreshed after steps that may change the open folder. Opening a
 * folder, the editor commands and afterStart() meet in openEditorCommand(), which holds the checks
 * made before the editor runs. The order is construction, start(), afterStart(), events, then
 * finish(), which saves the state as it then stands.
 */
#include "shell/main_window.h"

#include "folder/folder_header.h"
#include "shell/info/information_dialog.h"
#include "shell/messages.h"
#include "shell/start_up.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quor::shell {

using platform::VirtualKey;

// Searches both tables, so a new command needs an entry in one of them; without it, onCommand()
// answers with the "no help" message.
bool hasHelpTopic(int command) {
    return std::find(kHelpContexts.begin(), kHelpContexts.end(), command) != kHelpContexts.end() ||
           std::find(kAddedHelpContexts.begin(), kAddedHelpContexts.end(), command) !=
               kAddedHelpContexts.end();
}

// ShellPlatform holds references, so the services must outlive this object. folders_ is built on
// state_, which the class declares before it; swapping those two members would hand over a state
// not yet constructed.
MainWindow::MainWindow(const ShellPlatform& platform, ShellHooks hooks, const StartOptions& options)
    : platform_(platform), hooks_(hooks),
      folders_(state_, platform.messageBoxes, platform.fileDialogs), options_(options) {
    backdrop_.generator().seedFromLocalTime();
    std::error_code error;
    const std::filesystem::path startDirectory = std::filesystem::current_path(error);
    // When the current directory cannot be determined, an empty path goes in. The messages are
    // only kept here, because start() shows them once the window is maximized.
    startMessages_ = loadStartState(state_, error ? std::filesystem::path() : startDirectory,
                                    options_, platform.messageBoxes);
}

// Covers a run that ends without a call to finish(); after such a call the stored result makes
// this one do nothing.
MainWindow::~MainWindow() {
    (void)finish();
}

void MainWindow::start() {
    platform_.host.maximize();
    state_.defaultHeader = folder::defaultHeader();
    // Moved to a local because showStartMessages() takes its list by value and lengthens it. The
    // clear() gives the member a definite empty state, which a move alone does not promise.
    std::vector<StartMessage> messages = std::move(startMessages_);
    startMessages_.clear();
    showStartMessages(std::move(messages));
    // The named folder comes after the constructor's messages, so a question about an interrupted
    // save is settled before another folder is opened.
    if (options_.folder) {
        showStartMessages(openNamedFolder());
    }
    // Waits for both steps above, since either can change which folder is open.
    showFolderInCaption();
    // The file dialogs start where the user's folders are; every start-up read is done.
    if (options_.folderHome) {
        // The error is dropped on purpose: if the change fails, the current directory stays as it
        // was and the program runs on.
        std::error_code error;
        std::filesystem::current_path(options_.folderHome->directory, error);
    }
}

void MainWindow::showStartMessages(std::vector<StartMessage> messages) {
    // Counts by index because the insertion below can reallocate the vector, which would
    // invalidate iterators and references. size() is read again on each pass, so inserted messages
    // are shown too.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].interruptedSave) {
            // The question comes with the window, and the folder is read after the answer.
            std::vector<StartMessage> after =
                readLastFolderAfterQuestion(state_, platform_.messageBoxes);
            // The new messages go directly behind the question. With A, question, B and an answer
            // that yields C, the list becomes A, question, C, B, and C is shown next.
            messages.insert(messages.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            std::make_move_iterator(after.begin()),
                            std::make_move_iterator(after.end()));
            continue;
        }
        (void)platform_.messageBoxes.messageBox(messages[i].text, messages[i].caption,
                                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

// Reasons for refusing the named folder are shown at once, while the messages of the fallback read
// are returned for start() to show. An empty result therefore means either that the named folder
// opened or that the last folder was read without a message.
std::vector<StartMessage> MainWindow::openNamedFolder() {
    std::vector<StartMessage> refused;
    const std::optional<PathBuffer> path =
        namedFolderPath(options_, state_.settingsPath.parent_path(), refused);
    for (const StartMessage& message : refused) {
        (void)platform_.messageBoxes.messageBox(message.text, message.caption,
                                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    if (path && folders_.openNamedFolder(*path)) {
        // Only noted here; the editor waits for afterStart(), which runs from the event loop.
        namedFolderOpened_ = true;
        return {};
    }
    return readLastFolderAtStart(state_);
}

void MainWindow::afterStart() {
    if (namedFolderOpened_) {
        // Cleared before the editor opens, so a second call does not open it again.
        namedFolderOpened_ = false;
        openEditorCommand();
    }
}

void MainWindow::showFolderInCaption() {
    std::string caption(kMainWindowCaption);
    if (state_.folderOpen) {
        const std::string_view path = state_.folderPath.text();
        // Keeps the part behind the last slash: in "/a/DEMO.DAT" the slash is at 2, and the text
        // from 3 on is "DEMO.DAT". A path without a slash is shown whole.
        const std::size_t slash = path.find_last_of('/');
        // Byte 0x96 is the en dash in Windows-1252, the encoding of the caption texts.
        caption += " \x96 ";
        caption += slash == std::string_view::npos ? path : path.substr(slash + 1);
    }
    platform_.host.setCaption(caption);
}

// The result is stored even when the write failed, so a failure is not retried, and state changes
// made after the first call are not saved.
SettingsWriteResult MainWindow::finish() {
    if (!settingsWritten_) {
        settingsWritten_ = saveSettings(state_);
    }
    return *settingsWritten_;
}

void MainWindow::showHelpIndex() {
    platform_.helpViewer.winHelp(kHelpFile, platform::HELP_INDEX, 0);
}

void MainWindow::runCommand(int command) {
    switch (command) {
    case cmdNewFolder:
        // A false result leaves caption and editor alone, so a folder that was not created does
        // not lead into the editor.
        if (folders_.newFolder()) {
            showFolderInCaption();
            openEditorCommand();
        }
        break;
    case cmdOpenFolder:
        if (folders_.openFolder()) {
            showFolderInCaption();
            openEditorCommand();
        }
        break;
    case cmdSaveFolder:
        (void)folders_.saveFolder();
        break;
    case cmdSaveFolderAs:
        // The result is not looked at; the caption is rebuilt from the state, which is right
        // whether or not the path changed.
        folders_.saveFolderAs();
        showFolderInCaption();
        break;
    case cmdEndProgram:
        // The close is posted, not carried out here, so this handler returns first; the question
        // about unsaved changes belongs to canClose().
        platform_.host.postClose();
        break;
    case cmdFillInTransfers:
        openEditorCommand();
        break;
    case cmdReadInvoice:
        openEditorCommand(true);
        break;
    case cmdPaymentList:
    case cmdSepaFile:
        runPaymentCommand(command);
        break;
    case cmdPrintPosition:
        // Launchers are optional: with a null hook the command does nothing.
        if (hooks_.calibration != nullptr) {
            hooks_.calibration->runPrintPositionDialog(state_);
        }
        break;
    case cmdPaperCrumpled:
        if (hooks_.calibration != nullptr) {
            hooks_.calibration->runPaperCrumpledDialog(state_);
        }
        break;
    case cmdFormView:
    case cmdTestPrint:
    case cmdCorrectFromTestPrint:
    case cmdPrinterCorrection:
        runFormCommand(command);
        break;
    case cmdFormChoice:
        if (hooks_.calibration != nullptr) {
            hooks_.calibration->runFormChoice(state_);
        }
        break;
    case cmdHelpIndex:
        showHelpIndex();
        break;
    case cmdHelpOnHelp:
        platform_.helpViewer.winHelp(kHelpOnHelpFile, platform::HELP_INDEX, 0);
        break;
    case cmdWarranty:
        showWarrantyDialog(platform_.dialogRunner);
        break;
    case cmdAbout:
        showAboutDialog(platform_.dialogRunner);
        break;
    // Unknown numbers are ignored without a message.
    default:
        break;
    }
}

// Expects only the four numbers that runCommand() forwards. The default branch stands for
// cmdPrinterCorrection, so a further number sent here without its own case would open the printer
// correction.
void MainWindow::runFormCommand(int command) {
    CalibrationLauncher* launcher = hooks_.calibration;
    if (launcher == nullptr) {
        return;
    }
    switch (command) {
    case cmdFormView:
        launcher->runFormView(state_);
        break;
    case cmdTestPrint:
        launcher->runTestPrint(state_);
        break;
    case cmdCorrectFromTestPrint:
        launcher->runCorrectFromTestPrint(state_);
        break;
    default:
        launcher->runPrinterCorrection(state_);
        break;
    }
}

bool MainWindow::folderOpenOrSaid() {
    if (!state_.folderOpen) {
        (void)platform_.messageBoxes.messageBox(kOpenFolderFirstMessage, kNoTemplatesCaption,
                                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    return state_.folderOpen;
}

void MainWindow::runPaymentCommand(int command) {
    // Asked before the launcher is looked at, so the user gets the message even when no payments
    // launcher is set.
    if (!folderOpenOrSaid()) {
        return;
    }
    if (hooks_.payments == nullptr) {
        return;
    }
    if (command == cmdPaymentList) {
        hooks_.payments->runPaymentList(state_);
    } else {
        hooks_.payments->runSepaFile(state_);
    }
}

// The checks run in a fixed order: an open folder, then a header that passes, then a launcher. The
// header is not examined while no folder is open. Reading an invoice goes through the same checks.
void MainWindow::openEditorCommand(bool readInvoice) {
    if (!folderOpenOrSaid()) {
        return;
    }
    if (!folder::checkFolderHeader(state_.folderHeader, platform_.messageBoxes)) {
        return;
    }
    if (hooks_.editor == nullptr) {
        return;
    }
    if (readInvoice) {
        hooks_.editor->readInvoice(state_);
    } else {
        hooks_.editor->runTransferEditor(state_);
    }
}

void MainWindow::onCommand(int command) {
    if (!helpMode_) {
        runCommand(command);
        return;
    }
    // In help mode a command shows its topic instead of running.
    if (hasHelpTopic(command)) {
        // Help mode ends only when a topic is found. After the "no topic" message it stays on, so
        // the user can pick another item or leave with Escape.
        helpMode_ = false;
        platform_.helpViewer.winHelp(kHelpFile, platform::HELP_CONTEXT,
                                     static_cast<std::uint32_t>(command));
        return;
    }
    (void)platform_.messageBoxes.messageBox(kNoHelpTopicMessage, kNoHelpTopicCaption,
                                            platform::MB_OK);
}

void MainWindow::onKeyDown(VirtualKey key) {
    if (key == VirtualKey::F1) {
        // Shift+F1 enters help mode, while plain F1 shows the index and leaves the mode as it is.
        if (platform_.host.isKeyDown(VirtualKey::Shift)) {
            helpMode_ = true;
            // Set at once, so the pointer changes without waiting for the next onSetCursor() call.
            platform_.host.setCursor(platform::CursorShape::help);
        } else {
            showHelpIndex();
        }
    } else if (key == VirtualKey::Escape && helpMode_) {
        helpMode_ = false;
        platform_.host.setCursor(platform::CursorShape::arrow);
    }
}

void MainWindow::onMenuIdle() {
    // F1 in an open menu: the posted Enter makes the menu choose its highlighted item, whose
    // command then arrives in help mode.
    if (platform_.host.isKeyDown(VirtualKey::F1)) {
        // Must be set by the time the command arrives; otherwise onCommand() would run the
        // highlighted item.
        helpMode_ = true;
        platform_.host.postKeyDown(VirtualKey::Return);
    }
}

// True means the cursor was set here. Outside the client area and the menu, such as on a border,
// help mode does not claim the cursor.
bool MainWindow::onSetCursor(int hitTest) {
    if (helpMode_ && (hitTest == platform::HTCLIENT || hitTest == platform::HTMENU)) {
        platform_.host.setCursor(platform::CursorShape::help);
        return true;
    }
    return false;
}

bool MainWindow::onInitMenu() {
    if (helpMode_) {
        platform_.host.setCursor(platform::CursorShape::help);
        return true;
    }
    return false;
}

void MainWindow::onSize(int sizeType, int width, int height) {
    backdrop_.onSize(sizeType, width, height);
}

void MainWindow::onPaint(platform::Canvas& canvas) {
    backdrop_.paintBackdrop(canvas);
}

bool MainWindow::canClose() {
    // The same question as before a folder is replaced; a failed save keeps the program
    // running so that the changes can still be saved elsewhere.
    return folders_.askToSaveChanges();
}

// Only ends the help viewer and the event loop; the settings are written later, by finish().
void MainWindow::onDestroy() {
    platform_.helpViewer.winHelp(kHelpFile, platform::HELP_QUIT, 0);
    platform_.host.postQuit();
}

} // namespace quor::shell
