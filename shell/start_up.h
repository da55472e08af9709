#pragma once

#include "platform/message_box.h"
#include "shell/application_state.h"
#include "shell/folder_home.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::shell {

// A message of the start-up, shown once the main window is up.
struct StartMessage {
    std::string text;
    std::string_view caption;
    // The last folder's save was interrupted: the folder is read only once that has been asked
    // about (readLastFolderAfterQuestion); the text is the question.
    bool interruptedSave = false;
};

// What the command line asks of the start.
struct StartOptions {
    // A folder to open instead of the last one, as typed (UTF-8): opened by the open command's
    // steps once the window is up (namedFolderPath, FolderCommands::openNamedFolder); where it
    // cannot be opened, the last folder is read then.
    std::optional<std::string> folder;
    // The directory a relative folder name is read against; empty: the start directory.
    std::filesystem::path callerDirectory;
    // Where the user's folders live, when they live apart from the program's files.
    std::optional<FolderHome> folderHome;
};

// The start-up steps that fill the application state: the settings path is fixed in the start
// directory, the settings file is read and the folder that was open at the last exit is read
// again, without a header check, and locked. A missing last folder is no error. A last folder
// that is there but cannot be opened or read (damaged) leaves the program without a folder and
// its path in place, so that it is written back. The result holds the messages to show: that
// one, or that another Quor holds the folder's lock or that its SEPA block is damaged. A last
// folder whose save was interrupted is not read yet: the result holds the question instead.
// With a folder home, its start-up steps come between the settings and the folder (they may ask
// a question at once). With a named folder the last folder is not read here (readLastFolderAtStart
// reads it should the named one fail).
[[nodiscard]] std::vector<StartMessage> loadStartState(ApplicationState& state,
                                                       const std::filesystem::path& startDirectory,
                                                       const StartOptions& options,
                                                       platform::MessageBoxes& boxes);

// The last folder's read of the start: nothing to read, the question about its interrupted save,
// or its read with the messages of it.
[[nodiscard]] std::vector<StartMessage> readLastFolderAtStart(ApplicationState& state);

// The folder named on the command line as a full path in a path buffer, as the file dialog
// returns a chosen file, read against the caller's directory; or nothing, with the file dialog's
// message for a path that the program cannot keep.
[[nodiscard]] std::optional<PathBuffer> namedFolderPath(const StartOptions& options,
                                                        const std::filesystem::path& startDirectory,
                                                        std::vector<StartMessage>& messages);

// Asks about the interrupted save of the last folder (offerRecovery) and reads the folder as
// the answer says; the result holds the messages of that read.
[[nodiscard]] std::vector<StartMessage> readLastFolderAfterQuestion(ApplicationState& state,
                                                                    platform::MessageBoxes& boxes);

// Puts all 80 bytes of the open folder's path into the settings record, keeps the reserved
// bytes, and writes the settings file at the path fixed at start.
[[nodiscard]] SettingsWriteResult saveSettings(ApplicationState& state);

} // namespace quor::shell
