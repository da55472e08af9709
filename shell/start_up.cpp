/*
 * Fills the application state when the program starts, reads the folder that was open last and
 * writes the settings back. loadStartState has to run first: it fixes the settings path that
 * saveSettings writes to and the folder path that the folder reads start from. An interrupted save
 * splits the folder's read in two: readLastFolderAtStart then only returns the question, and
 * readLastFolderAfterQuestion reads once it has been answered. Both go through readLastFolder,
 * which changes the state only when the read succeeds.
 */
#include "shell/start_up.h"

#include "folder/folder_file.h"
#include "folder/folder_messages.h"
#include "platform/file_dialog.h"
#include "platform/file_replace.h"
#include "platform/windows1252.h"
#include "shell/interrupted_save.h"
#include "shell/messages.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace quor::shell {

using folder::TemplateCollection;

namespace {

// Reads the folder of the settings file; whether it could be read.
bool readLastFolder(ApplicationState& state, std::vector<StartMessage>& messages) {
    const std::string_view path = state.folderPath.text();
    // A path relative to the start directory is read here, once: the file is identified now,
    // and later saves go to it wherever the current directory has gone.
    folder::ReadFolderResult read = folder::readFolder(toFilesystemPath(path));
    if (read.ok()) {
        state.folderHeader = read.folder->header;
        state.printLayout = read.folder->layout;
        state.templates = std::move(read.folder->templates);
        state.folderOpen = true;
        state.folderFile = std::move(read.file);
        // A lock held elsewhere only adds a warning; the folder stays open. Without a file
        // identity no lock is tried.
        if (state.folderFile && state.folderLock.lock(*state.folderFile) ==
                                    folder::FolderLock::Outcome::heldElsewhere) {
            messages.push_back({folder::inUseElsewhereNotice(path), kWarningCaption});
        }
        if (read.sepaBlock == folder::SepaBlockStatus::damaged) {
            messages.push_back({folder::sepaDamagedMessage(path), kWarningCaption});
        }
        return true;
    }
    // A missing folder returns false like other failures but adds no message.
    if (!folder::isMissingFolder(read)) {
        messages.push_back({folder::readFailureMessage(path, read), kErrorCaption});
    }
    return false;
}

} // namespace

std::vector<StartMessage> loadStartState(ApplicationState& state,
                                         const std::filesystem::path& startDirectory,
                                         const StartOptions& options,
                                         platform::MessageBoxes& boxes) {
    state.settingsPath = settingsPathIn(startDirectory);
    state.templates = TemplateCollection(TemplateCollection::startCapacity,
                                         TemplateCollection::startGrowthStep, true);
    state.folderSaved = true;
    // Set before the folder is read: a missing, failed or postponed read then leaves it false.
    state.folderOpen = false;
    state.printLayout = folder::defaultPrintLayout();

    // Asked separately because readSettingsFile returns nothing both for a missing file and for
    // one that is there but cannot be opened for writing.
    const bool firstStart = !folder::fileIsThere(state.settingsPath);
    if (const std::optional<SettingsRecord> settings = readSettingsFile(state.settingsPath)) {
        // The whole record is kept, not just the path, so that saveSettings still has the reserved
        // bytes to write back.
        state.settings = *settings;
        state.folderPath = settings->lastFolderPath;
    } else {
        (void)state.folderPath.assign(kFolderMask);
    }

    std::vector<StartMessage> messages;
    if (options.folderHome) {
        for (std::string& note :
             settleFolderHome(state, startDirectory, firstStart, *options.folderHome, boxes)) {
            messages.push_back({std::move(note), kNoteCaption});
        }
    }
    if (!options.folder) {
        std::vector<StartMessage> read = readLastFolderAtStart(state);
        messages.insert(messages.end(), std::make_move_iterator(read.begin()),
                        std::make_move_iterator(read.end()));
    }
    return messages;
}

std::vector<StartMessage> readLastFolderAtStart(ApplicationState& state) {
    std::vector<StartMessage> messages;
    const std::string_view path = state.folderPath.text();
    if (!namesAFile(path)) {
        return messages;
    }
    // Checked before the read, so that nothing is loaded or locked until the user has chosen. The
    // true in the message marks it as the question.
    if (platform::findSafetyCopy(toFilesystemPath(path)).state != platform::SafetyCopyState::none) {
        messages.push_back({folder::interruptedSaveQuestion(path), kWarningCaption, true});
        return messages;
    }
    readLastFolder(state, messages);
    return messages;
}

std::optional<PathBuffer> namedFolderPath(const StartOptions& options,
                                          const std::filesystem::path& startDirectory,
                                          std::vector<StartMessage>& messages) {
    if (!options.folder) {
        return std::nullopt;
    }
    std::filesystem::path path(*options.folder);
    if (path.is_relative()) {
        // With a caller directory of /home/a/b, the name ../c/x becomes /home/a/c/x after
        // lexically_normal below, which works on the text alone and does not follow symbolic
        // links.
        path = (options.callerDirectory.empty() ? startDirectory : options.callerDirectory) / path;
    }
    const platform::Windows1252Conversion bytes =
        platform::utf8ToWindows1252(path.lexically_normal().string());
    PathBuffer buffer;
    // Nothing is returned here with a message, unlike the case without a named folder: the caller
    // tells the two apart by the messages.
    if (!bytes.ok()) {
        messages.push_back({std::string(platform::kPathNotStorableMessage), kErrorCaption});
        return std::nullopt;
    }
    if (!buffer.assign(*bytes.bytes)) {
        messages.push_back({std::string(platform::kPathTooLongMessage), kErrorCaption});
        return std::nullopt;
    }
    return buffer;
}

std::vector<StartMessage> readLastFolderAfterQuestion(ApplicationState& state,
                                                      platform::MessageBoxes& boxes) {
    std::vector<StartMessage> messages;
    const RecoveryChoice recovery = offerRecovery(state.folderPath.text(), boxes);
    if (recovery.read) {
        // The read runs first, as the argument, and finishRecovery learns whether it succeeded. If
        // the choice is not to read, neither runs and the messages stay empty.
        finishRecovery(recovery, readLastFolder(state, messages));
    }
    return messages;
}

SettingsWriteResult saveSettings(ApplicationState& state) {
    // The record in the state takes the new path even if the write then fails.
    state.settings.lastFolderPath = state.folderPath;
    return writeSettingsFile(state.settingsPath, state.settings);
}

} // namespace quor::shell
