/*
 * Settles what happens to the copy left by an interrupted save before its folder is read. The
 * caller runs offerRecovery first, reads the folder only if the returned choice allows it, and
 * then passes that choice to finishRecovery with the outcome of the read.
 */
#include "shell/interrupted_save.h"

#include "folder/folder_messages.h"
#include "platform/file_replace.h"
#include "shell/messages.h"
#include "shell/path_buffer.h"

#include <cerrno>

namespace quor::shell {

RecoveryChoice offerRecovery(std::string_view path, platform::MessageBoxes& boxes) {
    const std::filesystem::path file = toFilesystemPath(path);
    const platform::SafetyCopy copy = platform::findSafetyCopy(file);
    switch (copy.state) {
    case platform::SafetyCopyState::none:
        // A default choice means: read the folder, discard nothing.
        return {};
    case platform::SafetyCopyState::inUse: {
        // Read now, the folder would be half old and half new.
        folder::ReadFolderResult busy;
        // A read result is made up with EBUSY so that the usual read failure message can be
        // reused.
        busy.status = folder::ReadFolderStatus::cannotOpen;
        busy.errorNumber = EBUSY;
        (void)boxes.messageBox(folder::readFailureMessage(path, busy), kErrorCaption,
                               platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return {false, {}};
    }
    case platform::SafetyCopyState::left:
        break;
    }
    switch (boxes.messageBox(folder::interruptedSaveQuestion(path), kWarningCaption,
                             platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
    case platform::IDYES: {
        const platform::FileReplaceResult restored = platform::restoreSafetyCopy(file, copy.path);
        if (!restored.ok()) {
            (void)boxes.messageBox(
                folder::restoreFailureMessage(path, copy.path, restored.errorNumber), kErrorCaption,
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return {false, {}};
        }
        return {};
    }
    case platform::IDNO:
        // The copy is only noted here, as it may still be needed if the read fails.
        return {true, copy.path};
    default:
        return {false, {}};
    }
}

void finishRecovery(const RecoveryChoice& choice, bool folderRead) {
    if (folderRead && !choice.discardAfterRead.empty()) {
        (void)platform::discardSafetyCopy(choice.discardAfterRead);
    }
}

} // namespace quor::shell
