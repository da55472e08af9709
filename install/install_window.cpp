/*
 * Runs one installation from the setup dialog to the closing of the window, copying the files of
 * the install list and asking the program manager over DDE for a group and menu entries. setUp
 * opens the conversation and posts a command, and that command later enters runInstallation, which
 * drives the remaining steps in a single call. The copy loop lets pending messages in between
 * files; clicks, close requests and DDE answers then only change members, which the loop and the
 * next command look at. closeWindow is the common end, and destroyed_ makes sure it takes effect
 * once.
 */
#include "install/install_window.h"

#include "install/install_texts.h"
#include "install/setup_dialog.h"
#include "resources/install/install_dialogs.h"

#include <utility>

namespace quor::install {

using platform::DdeAtom;
using platform::DdeMemory;
using platform::DdeMessage;
using platform::MB_ICONEXCLAMATION;
using platform::MB_OK;
using platform::WM_DDE_ACK;
using platform::WM_DDE_EXECUTE;
using platform::WM_DDE_INITIATE;
using platform::WM_DDE_TERMINATE;

namespace {

constexpr platform::ColorRef kProgressColour = 0x000000FF; // RGB(255, 0, 0)

} // namespace

InstallWindow::InstallWindow(InstallWindowHost& host, InstallFileSystem& files,
                             platform::DdeExchange& exchange)
    : host_(host), files_(files), exchange_(exchange), installList_(makeInstallList()) {
    // Needed before openConversation: this id is the sender named in each DDE message, and so the
    // address for the answers.
    window_ = exchange_.attach(*this);
}

InstallWindow::~InstallWindow() {
    // After closeWindow the conversation is over and the id is given back. Only a window that
    // never got that far, such as one that found no program manager, still has to do both here.
    if (!destroyed_) {
        endConversation();
        exchange_.detach(window_);
    }
}

bool InstallWindow::setUp() {
    openConversation();
    if (ddeServer_ == 0) {
        return false;
    }
    // The installation starts from the event loop, once the window shows.
    if (!host_.postCommand(kInstallCommand)) {
        // Sets destroyed_, so the destructor does not end the conversation a second time.
        closeWindow();
        return false;
    }
    return true;
}

void InstallWindow::command(int id) {
    if (id == kInstallCommand && !destroyed_) {
        runInstallation();
    }
}

void InstallWindow::clicked(int control) {
    if (control == resources::kInstallCancelButton) {
        cancelRequested_ = true;
    }
}

void InstallWindow::closeRequested() {
    cancelRequested_ = true;
}

void InstallWindow::runInstallation() {
    bool failed = false;
    // The dialog works on state_, so the defaults have to be in place before it opens. The empty
    // sourceDrive also serves as a marker: if it is still empty afterwards, no drive was chosen.
    state_.targetDirectory = std::string(kDefaultTargetDirectory);
    state_.setupAborted = false;
    state_.sourceDrive.clear();
    {
        SetupDialog setup(state_, files_);
        host_.runSetupDialog(setup);
    }
    // A dialog gone without any of its buttons has chosen nothing: that is no installation.
    if (!state_.setupAborted && state_.sourceDrive.empty()) {
        state_.setupAborted = true;
    }

    if (state_.setupAborted) {
        (void)host_.messageBox(kInstallEndedMessage, kInstallCaption, MB_OK);
    } else {
        createProgramGroup();
        int i = 0;
        drawProgress(0);
        const int count = static_cast<int>(installList_.size());
        // A cancel noted while messages are handled does not stop the entry about to be copied; it
        // is seen here, before the next one. A failed entry ends the loop as well, with its
        // message already shown by copyFile.
        while (i < count && !cancelRequested_ && !failed) {
            // The cancel button, close requests and the program manager's answers are handled
            // here only, between two files.
            host_.handlePendingMessages();
            const InstallEntry& entry = installList_[static_cast<std::size_t>(i)];
            host_.setItemText(resources::kInstallFileText, entry.title);
            ++i;
            drawProgress(i);
            failed = !installEntry(entry);
        }
        if (cancelRequested_) {
            (void)host_.messageBox(kInstallCancelledMessage, kInstallCaption, MB_OK);
        } else {
            copySystemLibrary();
        }
    }
    closeWindow();
}

// Paints only the strip between the last edge and the new one. The width is divided by one more
// than the number of entries, so the bar stops short of the full frame: with 5 entries and a frame
// 300 pixels wide, k = 1 gives 50 and k = 5 gives 250. k = 0 paints nothing and puts the edge back
// to 0.
void InstallWindow::drawProgress(int k) {
    const std::optional<FrameRect> frame = host_.frameRect(resources::kInstallProgressFrame);
    if (!frame) {
        return;
    }
    const std::int32_t width = frame->right - frame->left;
    const std::int32_t x = width * k / static_cast<std::int32_t>(installList_.size() + 1);
    if (x > state_.progressEdge) {
        // Rectangle(progressEdge, top + 1, x + 1, bottom) with no pen: the outline's row and
        // column at the right and bottom stay unpainted.
        host_.fillFrame(resources::kInstallProgressFrame,
                        FrameRect{state_.progressEdge, frame->top + 1, x, frame->bottom - 1},
                        kProgressColour);
    }
    state_.progressEdge = static_cast<std::int16_t>(x);
}

// An entry that is not a plain file gets both a menu entry and FileMode::program; a plain file
// gets neither.
bool InstallWindow::installEntry(const InstallEntry& entry) {
    const std::string target = targetPath(state_.targetDirectory, entry.fileName);
    if (!entry.plainFile) {
        // Requested before the copy, whatever its outcome.
        addProgramItem(target, entry.title);
    }
    const std::string source = sourcePath(state_.sourceDrive, entry.fileName);
    return copyFile(target, source, entry.plainFile ? FileMode::plain : FileMode::program);
}

bool InstallWindow::copyFile(std::string_view target, std::string_view source, FileMode mode) {
    // The source is opened before the target is created, because LocalFileSystem::createFile
    // refuses a target that is open for reading. In the other order a file copied onto itself
    // would not be noticed.
    std::unique_ptr<InstallFile> sourceFile = files_.openExisting(source);
    if (!sourceFile) {
        showFileError(FileError::cannotRead, source);
        return false;
    }
    createPath(target);
    std::unique_ptr<InstallFile> targetFile = files_.createFile(target, mode);
    if (!targetFile) {
        showFileError(FileError::cannotCreate, target);
        return false;
    }
    // Declared last, so that on every return the target is closed before the source.
    const std::unique_ptr<char[]> buffer = files_.takeBuffer(kCopyBufferSize);
    if (!buffer) {
        showCopyProblem(CopyProblem::outOfMemory);
        return false;
    }
    std::size_t read = 0;
    std::size_t written = 0;
    bool readError = false;
    // Ends on a read of 0 bytes, for which 0 bytes are written too, so read and written agree
    // after a complete copy. A file of 10000 bytes goes through as 4096, 4096, 1808 and 0. A write
    // that takes fewer bytes than were read leaves the two different, and that is how a full disk
    // is told apart below. An empty source passes once and gives an empty target.
    do {
        const std::optional<std::size_t> got =
            sourceFile->read(std::span<char>(buffer.get(), kCopyBufferSize));
        if (!got) {
            readError = true;
            break;
        }
        read = *got;
        written = targetFile->write(std::span<const char>(buffer.get(), read));
    } while (read != 0 && written == read);

    if (readError) {
        showFileError(FileError::cannotRead, source);
        return false;
    }
    if (written != read) {
        // What had the target's name keeps it; the partly written copy goes.
        showCopyProblem(CopyProblem::diskFull);
        return false;
    }
    // Until this succeeds the target's name is untouched: LocalFileSystem writes to a temporary
    // file, renames it here, and deletes it if the object goes without a successful finish.
    if (!targetFile->finish()) {
        showFileError(FileError::cannotCreate, target);
        return false;
    }
    return true;
}

void InstallWindow::createPath(std::string_view filePath) {
    // createDirectory makes a single level with mkdir, which needs the parent to exist, so outer
    // directories must come before inner ones.
    for (const std::string& level : directoriesOf(filePath)) {
        if (!directoryExists(files_, level)) {
            // A failure shows when the file inside cannot be created.
            (void)files_.createDirectory(level);
        }
    }
}

bool InstallWindow::canOpenFile(std::string_view path) {
    return files_.canOpenReadWrite(path);
}

void InstallWindow::copySystemLibrary() {
    const std::optional<std::string> systemDirectory = files_.systemDirectory();
    std::string library;
    if (systemDirectory) {
        library = targetPath(*systemDirectory, kSystemLibraryName);
        if (canOpenFile(library)) {
            // An existing library is left alone.
            return;
        }
    }
    host_.setItemText(resources::kInstallFileText, kSystemLibraryName);
    // Without a system directory the copy is not tried and library stays empty; the message then
    // asks the user to copy it by hand. After a failed copy it follows the message copyFile has
    // shown.
    const bool ok =
        systemDirectory && copyFile(library, sourcePath(state_.sourceDrive, kSystemLibraryName));
    if (!ok) {
        (void)host_.messageBox(kSystemLibraryMessage, kInstallCaption, MB_ICONEXCLAMATION);
    }
}

void InstallWindow::showCopyProblem(CopyProblem kind) {
    (void)host_.messageBox(kind == CopyProblem::outOfMemory ? kOutOfMemoryMessage
                                                            : kDiskFullMessage,
                           kInstallCaption, MB_OK | MB_ICONEXCLAMATION);
}

void InstallWindow::showFileError(FileError kind, std::string_view path) {
    const std::string_view format =
        kind == FileError::cannotRead ? kCannotReadFormat : kCannotCreateFormat;
    (void)host_.messageBox(formatText(format, path), kInstallCaption, MB_OK | MB_ICONEXCLAMATION);
}

void InstallWindow::closeWindow() {
    if (destroyed_) {
        return;
    }
    // Set before anything else, so that a second call returns at once and command ignores an
    // installation command still in the queue.
    destroyed_ = true;
    // The conversation ends before the window's own end, which posts the quit.
    endConversation();
    exchange_.detach(window_);
    host_.destroyWindow();
}

void InstallWindow::openConversation() {
    // receive reads this to know what an acknowledgement answers. It goes back to 0 after the
    // broadcast, so an acknowledgement that comes later is not taken for a server offering itself.
    pendingDdeMessage_ = WM_DDE_INITIATE;
    const DdeAtom application = exchange_.addAtom(kProgramManagerService);
    const DdeAtom topic = exchange_.addAtom(kProgramManagerService);
    // Every server answers while the broadcast runs.
    exchange_.broadcast(DdeMessage{WM_DDE_INITIATE, window_, application, topic});
    exchange_.deleteAtom(application);
    exchange_.deleteAtom(topic);
    pendingDdeMessage_ = 0;
    if (ddeServer_ == 0) {
        (void)host_.messageBox(kNoProgramManagerMessage, kInstallCaption, MB_ICONEXCLAMATION);
    }
}

void InstallWindow::receive(const DdeMessage& message) {
    if (message.message == WM_DDE_ACK) {
        if (pendingDdeMessage_ == WM_DDE_INITIATE) {
            if (ddeServer_ == 0) {
                ddeServer_ = message.sender;
            } else {
                // Only the first server to answer stays in the conversation.
                (void)exchange_.post(message.sender, DdeMessage{WM_DDE_TERMINATE, window_, 0, 0});
            }
            // The answering server passes its own pair of atoms with the acknowledgement, and the
            // receiver has to delete them, whether or not that server was chosen.
            exchange_.deleteAtom(static_cast<DdeAtom>(message.low));
            exchange_.deleteAtom(static_cast<DdeAtom>(message.high));
        } else if (pendingDdeMessage_ == WM_DDE_EXECUTE) {
            // The status is not examined: a refused command goes unnoticed.
            exchange_.free(static_cast<DdeMemory>(message.high));
            pendingDdeMessage_ = 0;
            host_.focusWindow();
        }
        return;
    }
    // ddeServer_ is 0 while there is no conversation, so a sender of 0 must be ruled out or it
    // would match.
    if (message.message == WM_DDE_TERMINATE && message.sender != 0 &&
        message.sender == ddeServer_) {
        endConversation();
    }
}

void InstallWindow::sendCommand(std::string_view text) {
    std::string bytes(text);
    // The command travels as a zero-terminated string, and a string_view brings no terminator of
    // its own.
    bytes += '\0';
    const DdeMemory block = exchange_.allocate(bytes);
    if (block != 0 && exchange_.post(ddeServer_, DdeMessage{WM_DDE_EXECUTE, window_, 0, block})) {
        // Not waited for: the answer comes when the messages are next handled.
        pendingDdeMessage_ = WM_DDE_EXECUTE;
        return;
    }
    // A block that was posted comes back with the acknowledgement and is freed in receive; one
    // that could not be posted still belongs to this side.
    if (block != 0) {
        exchange_.free(block);
    }
    (void)host_.messageBox(kProgramManagerRefusesMessage, kInstallCaption, MB_ICONEXCLAMATION);
    // Handled by the next handlePendingMessages as a cancel request.
    (void)host_.postClose();
}

void InstallWindow::createProgramGroup() {
    // Sends "[CreateGroup(Quor)]". It has to precede the AddItem commands, which do not name a
    // group.
    sendCommand(formatText(kCreateGroupFormat, kProgramGroup));
}

void InstallWindow::addProgramItem(std::string_view path, std::string_view title) {
    sendCommand(formatText(kAddItemFormat, path, title));
}

void InstallWindow::endConversation() {
    const platform::DdeWindowId server = ddeServer_;
    // Cleared before the terminate is posted, so that the server's own terminate in reply no
    // longer matches in receive and is not answered again.
    ddeServer_ = 0;
    if (exchange_.isWindow(server)) {
        (void)exchange_.post(server, DdeMessage{WM_DDE_TERMINATE, window_, 0, 0});
    }
}

} // namespace quor::install
