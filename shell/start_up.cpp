#include "shell/start_up.h"

#include "folder/folder_file.h"
#include "shell/folder_messages.h"
#include "shell/messages.h"

#include <utility>

namespace quor::shell {

std::optional<std::string> loadStartState(ApplicationState& state,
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

    const std::string_view path = state.folderPath.text();
    if (!folderExists(path)) {
        return std::nullopt;
    }
    ReadFolderResult read = readFolder(toFilesystemPath(path));
    if (read.ok()) {
        state.folderHeader = read.folder->header;
        state.printLayout = read.folder->layout;
        state.templates = std::move(read.folder->templates);
        state.folderOpen = true;
        if (read.sepaBlock == SepaBlockStatus::damaged) {
            return sepaDamagedMessage(path);
        }
        return std::nullopt;
    }
    if (read.status == ReadFolderStatus::cannotOpen) {
        return std::nullopt;
    }
    return readFailureMessage(path, read);
}

SettingsWriteResult saveSettings(ApplicationState& state) {
    state.settings.lastFolderPath = state.folderPath;
    return writeSettingsFile(state.settingsPath, state.settings);
}

} // namespace quor::shell
