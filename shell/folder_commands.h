#pragma once

#include "folder/folder_file.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

#include <optional>
#include <string_view>

namespace quor::shell {

enum class SaveOutcome {
    saved,
    noFolder, // "Kein Ordner offen!" was shown; nothing was written
    declined, // the user kept the file (another program had changed it, or an unreadable SEPA
              // block would be dropped); nothing was written and the changes stay in memory
    failed,   // the write failed and was reported; the old file is intact
};

// The commands of the "Ordner" menu on the application state: new (101), open (102), save (103)
// and save under a new name (104). A write that fails is reported and changes nothing in memory,
// and the file keeps its previous content. Saves go to the file identified when the folder was
// read or last written, and ask before they overwrite changes that another program made there.
class FolderCommands {
public:
    FolderCommands(ApplicationState& state, platform::MessageBoxes& boxes,
                   platform::FileDialogs& fileDialogs)
        : state_(state), boxes_(boxes), fileDialogs_(fileDialogs) {}

    // True when a new folder was created: the editor command follows.
    [[nodiscard]] bool newFolder();
    // True when a folder was read: the editor command follows.
    [[nodiscard]] bool openFolder();
    // The open command's steps after the file dialog, for a folder named on the command line:
    // true when it was read; otherwise its message was shown and the open folder stays.
    [[nodiscard]] bool openNamedFolder(const PathBuffer& path);
    SaveOutcome saveFolder();
    void saveFolderAs();

    // The question before unsaved changes could be lost. False when the command that asks must
    // stop: the user cancelled, or the save the user asked for did not happen.
    [[nodiscard]] bool askToSaveChanges();

private:
    // Reads the chosen folder in place of the open one; on failure the path goes back to kept.
    [[nodiscard]] bool openChosen(const PathBuffer& chosen, const PathBuffer& kept);
    void adopt(folder::FolderFile&& folder);
    // Before a save of a folder whose SEPA block could not be read: false when the user keeps it.
    [[nodiscard]] bool mayDropUnreadableSepa(std::string_view path);
    // The file just read or written becomes the open folder's file and is locked; where another
    // Quor holds it, a note says so when `warn`.
    void takeOver(std::optional<folder::FolderFileIdentity> file, bool warn);
    // The overwrite question, where there is a file under the chosen path. False: leave it.
    [[nodiscard]] bool mayOverwrite(std::string_view path);

    ApplicationState& state_;
    platform::MessageBoxes& boxes_;
    platform::FileDialogs& fileDialogs_;
};

} // namespace quor::shell
