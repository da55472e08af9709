#include "shell/start_up.h"

#include "folder/folder_file.h"
#include "platform/file_replace.h"
#include "shell/folder_messages.h"
#include "shell/interrupted_save.h"
#include "shell/messages.h"

#include <utility>

namespace quor::shell {

namespace {

// Reads the folder of the settings file; whether it could be read.
bool readLastFolder(ApplicationState& state, std::vector<StartMessage>& messages) {
    const std::string_view path = state.folderPath.text();
    // A path relative to the start directory is read here, once: the file is identified now,
    // and later saves go to it wherever the current directory has gone.
    ReadFolderResult read = readFolder(toFilesystemPath(path));
    if (read.ok()) {
        state.folderHeader = read.folder->header;
        state.printLayout = read.folder->layout;
        state.templates = std::move(read.folder->templates);
        state.folderOpen = true;
        state.folderFile = std::move(read.file);
        if (state.folderFile &&
            state.folderLock.lock(*state.folderFile) == FolderLock::Outcome::heldElsewhere) {
            messages.push_back({inUseElsewhereNotice(path), kWarningCaption});
        }
        if (read.sepaBlock == SepaBlockStatus::damaged) {
            messages.push_back({sepaDamagedMessage(path), kWarningCaption});
        }
        return true;
    }
    if (!isMissingFolder(read)) {
        messages.push_back({readFailureMessage(path, read), kErrorCaption});
    }
    return false;
}

} // namespace

std::vector<StartMessage> loadStartState(ApplicationState& state,
                                         const std::filesystem::path& startDirectory) {
    state.settingsPath = settingsPathIn(startDirectory);
    state.templates = TemplateCollection(TemplateCollection::startCapacity,
                                         TemplateCollection::startGrowthStep, true);
    state.folderSaved = true;
    state.folderOpen = false;
    state.printLayout = defaultPrintLayout();

    if (const std::optional<SettingsRecord> settings = readSettingsFile(state.settingsPath)) {
        state.settings = *settings;
        state.folderPath = settings->lastFolderPath;
    } else {
        (void)state.folderPath.assign(kFolderMask);
    }

    std::vector<StartMessage> messages;
    const std::string_view path = state.folderPath.text();
    if (!namesAFile(path)) {
        return messages;
    }
    if (platform::findSafetyCopy(toFilesystemPath(path)).state != platform::SafetyCopyState::none) {
        messages.push_back({interruptedSaveQuestion(path), kWarningCaption, true});
        return messages;
    }
    readLastFolder(state, messages);
    return messages;
}

std::vector<StartMessage> readLastFolderAfterQuestion(ApplicationState& state,
                                                      platform::MessageBoxes& boxes) {
    std::vector<StartMessage> messages;
    const RecoveryChoice recovery = offerRecovery(state.folderPath.text(), boxes);
    if (recovery.read) {
        finishRecovery(recovery, readLastFolder(state, messages));
    }
    return messages;
}

SettingsWriteResult saveSettings(ApplicationState& state) {
    state.settings.lastFolderPath = state.folderPath;
    return writeSettingsFile(state.settingsPath, state.settings);
}

} // namespace quor::shell
