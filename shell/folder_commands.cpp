#include "shell/folder_commands.h"

#include "folder/folder_file.h"
#include "folder/folder_messages.h"
#include "shell/interrupted_save.h"
#include "shell/messages.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace quor::shell {

using folder::writeFailureMessage;
using folder::writeFolder;
using folder::WriteFolderResult;

namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;
using platform::MB_DEFBUTTON2;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_OKCANCEL;
using platform::MB_YESNO;
using platform::MB_YESNOCANCEL;

constexpr unsigned kNoteFlags = MB_OK | MB_ICONEXCLAMATION;

// The name chosen in a file dialog, as it goes into a path buffer. The dialog never returns a
// path longer than the buffer; should one come, it is taken as a cancel rather than cut.
std::optional<PathBuffer> chosenPath(const std::optional<std::string>& chosen,
                                     const PathBuffer& start) {
    if (!chosen) {
        return std::nullopt;
    }
    PathBuffer path = start;
    if (!path.assign(*chosen)) {
        return std::nullopt;
    }
    return path;
}

} // namespace

void FolderCommands::adopt(folder::FolderFile&& folder) {
    state_.folderHeader = folder.header;
    state_.printLayout = folder.layout;
    state_.templates = std::move(folder.templates);
}

bool FolderCommands::mayDropUnreadableSepa(std::string_view path) {
    return !state_.templates.sepa().unreadableBlock() ||
           boxes_.messageBox(folder::sepaDropQuestion(path), kWarningCaption,
                             platform::MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void FolderCommands::takeOver(std::optional<folder::FolderFileIdentity> file, bool warn) {
    state_.folderLock.release();
    state_.folderFile = std::move(file);
    if (state_.folderFile &&
        state_.folderLock.lock(*state_.folderFile) == folder::FolderLock::Outcome::heldElsewhere &&
        warn) {
        (void)boxes_.messageBox(folder::inUseElsewhereNotice(state_.folderPath.text()),
                                kWarningCaption, kNoteFlags);
    }
}

bool FolderCommands::mayOverwrite(std::string_view path) {
    // Whatever its permissions: a file that cannot be opened may still be emptied by a write.
    return !namesAFile(path) || !folder::fileIsThere(toFilesystemPath(path)) ||
           boxes_.messageBox(kOverwriteQuestion, kWarningCaption,
                             MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
}

bool FolderCommands::askToSaveChanges() {
    if (state_.folderSaved) {
        return true;
    }
    switch (
        boxes_.messageBox(kUnsavedQuestion, kProgramEndCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        // Going on after a save that did not happen would throw the unsaved changes away.
        const SaveOutcome outcome = saveFolder();
        return outcome == SaveOutcome::saved || outcome == SaveOutcome::noFolder;
    }
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool FolderCommands::openFolder() {
    if (!askToSaveChanges()) {
        return false;
    }
    const PathBuffer kept = state_.folderPath;
    (void)state_.folderPath.assign(kFolderMask);
    const std::optional<PathBuffer> chosen =
        chosenPath(fileDialogs_.runFileDialog(platform::FileDialogKind::openFolder, kFolderMask),
                   state_.folderPath);
    if (!chosen) {
        state_.folderPath = kept;
        return false;
    }
    return openChosen(*chosen, kept);
}

bool FolderCommands::openNamedFolder(const PathBuffer& path) {
    const PathBuffer kept = state_.folderPath;
    return openChosen(path, kept);
}

bool FolderCommands::openChosen(const PathBuffer& chosen, const PathBuffer& kept) {
    state_.folderPath = chosen;
    const std::string_view path = state_.folderPath.text();
    if (namesAFile(path)) {
        const RecoveryChoice recovery = offerRecovery(path, boxes_);
        if (!recovery.read) {
            state_.folderPath = kept;
            return false;
        }
        folder::ReadFolderResult read = folder::readFolder(toFilesystemPath(path));
        finishRecovery(recovery, read.ok());
        if (read.ok()) {
            adopt(std::move(*read.folder));
            state_.folderSaved = true;
            state_.folderOpen = true;
            takeOver(std::move(read.file), true);
            if (read.sepaBlock == folder::SepaBlockStatus::damaged) {
                (void)boxes_.messageBox(folder::sepaDamagedMessage(path), kWarningCaption,
                                        kNoteFlags);
            }
            return true;
        }
        if (!folder::isMissingFolder(read)) {
            // The folder open before stays open, under its own path.
            (void)boxes_.messageBox(folder::readFailureMessage(path, read), kErrorCaption,
                                    kNoteFlags);
            state_.folderPath = kept;
            return false;
        }
    }
    (void)boxes_.messageBox(kFileMissingMessage, kErrorCaption, kNoteFlags);
    state_.folderPath = kept;
    return false;
}

SaveOutcome FolderCommands::saveFolder() {
    if (!state_.folderOpen) {
        (void)boxes_.messageBox(kNoFolderOpenMessage, kWarningCaption, kNoteFlags);
        return SaveOutcome::noFolder;
    }
    const std::string_view path = state_.folderPath.text();
    if (state_.folderFile && !folder::isUnchanged(*state_.folderFile) &&
        boxes_.messageBox(folder::changedOnDiskQuestion(path), kWarningCaption,
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return SaveOutcome::declined;
    }
    if (!mayDropUnreadableSepa(path)) {
        return SaveOutcome::declined;
    }
    const std::filesystem::path target =
        state_.folderFile ? state_.folderFile->path : toFilesystemPath(path);
    WriteFolderResult written =
        writeFolder(target, state_.folderHeader, state_.printLayout, state_.templates);
    if (!written.ok()) {
        (void)boxes_.messageBox(writeFailureMessage(path, written), kErrorCaption, kNoteFlags);
        return SaveOutcome::failed;
    }
    state_.templates.sepa().setUnreadableBlock(false);
    takeOver(std::move(written.file), false);
    state_.folderSaved = true;
    (void)boxes_.messageBox(kFolderSavedMessage, kNoteCaption, kNoteFlags);
    return SaveOutcome::saved;
}

void FolderCommands::saveFolderAs() {
    if (!state_.folderOpen) {
        (void)boxes_.messageBox(kNoFolderOpenMessage, kWarningCaption, kNoteFlags);
        return;
    }
    const std::optional<PathBuffer> newPath = chosenPath(
        fileDialogs_.runFileDialog(platform::FileDialogKind::newFolderName, kDefaultFolderName),
        PathBuffer(kDefaultFolderName));
    if (!newPath) {
        return;
    }
    const std::string_view path = newPath->text();
    if (!mayOverwrite(path)) {
        return;
    }
    if (!mayDropUnreadableSepa(state_.folderPath.text())) {
        return;
    }
    // Written first, taken over only when the write succeeded: a failed save-as leaves the
    // folder open under its old path.
    WriteFolderResult written = writeFolder(toFilesystemPath(path), state_.folderHeader,
                                            state_.printLayout, state_.templates);
    if (!written.ok()) {
        (void)boxes_.messageBox(writeFailureMessage(path, written), kErrorCaption, kNoteFlags);
        return;
    }
    (void)state_.folderPath.assign(path);
    // The collection in memory becomes the one read back from the new file. Should that read
    // fail, the collection just written stays: it holds the same records.
    folder::ReadFolderResult read = folder::readFolder(written.file->path);
    if (read.ok()) {
        adopt(std::move(*read.folder));
        written.file = std::move(read.file);
    }
    takeOver(std::move(written.file), true);
    state_.folderOpen = true;
    state_.folderSaved = true;
    (void)boxes_.messageBox(kTemplatesSavedMessage, kNoteCaption, kNoteFlags);
}

bool FolderCommands::newFolder() {
    if (!askToSaveChanges()) {
        return false;
    }
    const std::optional<PathBuffer> newPath = chosenPath(
        fileDialogs_.runFileDialog(platform::FileDialogKind::newFolderName, kDefaultFolderName),
        PathBuffer(kDefaultFolderName));
    if (!newPath) {
        return false;
    }
    const std::string_view path = newPath->text();
    if (!mayOverwrite(path)) {
        return false;
    }
    state_.defaultHeader = folder::defaultHeader();
    // The empty folder is written before the open one is given up, so that a failed write
    // leaves the open folder as it was. It keeps the collection's capacity and growth step.
    folder::TemplateCollection empty(state_.templates.capacity(), state_.templates.growthStep(),
                                     state_.templates.equalKeysAllowed());
    // Like the calibration, the folder's form and the payer's IBAN carry over.
    empty.sepa().setSettings(state_.templates.sepa().settings());
    WriteFolderResult written =
        writeFolder(toFilesystemPath(path), state_.defaultHeader, state_.printLayout, empty);
    if (!written.ok()) {
        (void)boxes_.messageBox(writeFailureMessage(path, written), kErrorCaption, kNoteFlags);
        return false;
    }
    (void)state_.folderPath.assign(path);
    state_.templates.removeAll();
    state_.folderHeader = state_.defaultHeader;
    state_.folderOpen = true;
    state_.folderSaved = true;
    takeOver(std::move(written.file), true);
    return true;
}

} // namespace quor::shell
