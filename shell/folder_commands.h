#pragma once

#include "folder/folder_file.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace quor::shell {

enum class SaveOutcome {
    saved,
    noFolder, // "Kein Ordner offen!" was shown; nothing was written
    failed,   // the write failed and was reported; the old file is intact
    declined, // the user would not drop an unreadable SEPA block; nothing was written
};

// The commands of the "Ordner" menu on the application state: new (101), open (102), save (103)
// and save under a new name (104). A write that fails is reported and changes nothing in memory,
// and the file keeps its previous content.
class FolderCommands {
public:
    FolderCommands(ApplicationState& state, platform::MessageBoxes& boxes,
                   platform::FileDialogs& fileDialogs)
        : state_(state), boxes_(boxes), fileDialogs_(fileDialogs) {}

    // True when a new folder was created: the editor command follows.
    [[nodiscard]] bool newFolder();
    // True when a folder was read: the editor command follows.
    [[nodiscard]] bool openFolder();
    SaveOutcome saveFolder();
    void saveFolderAs();

    // The question before unsaved changes could be lost. False when the command that asks must
    // stop: the user cancelled, or the save the user asked for failed.
    [[nodiscard]] bool askToSaveChanges();

private:
    void adopt(FolderFile&& folder);
    // Before a save of a folder whose SEPA block could not be read: false when the user keeps it.
    [[nodiscard]] bool mayDropUnreadableSepa(std::string_view path);

    ApplicationState& state_;
    platform::MessageBoxes& boxes_;
    platform::FileDialogs& fileDialogs_;
};

} // namespace quor::shell
