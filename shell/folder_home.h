#pragma once

#include "platform/message_box.h"
#include "shell/application_state.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quor::shell {

// Where the user's folders live when QUOR is started by the quor command: the directory Quor/ in
// the documents directory, apart from the program's own files (the settings file stays in the
// start directory).
struct FolderHome {
    std::filesystem::path directory;  // .../Dokumente/Quor
    std::filesystem::path demoFolder; // the program's DEMO.DAT, copied there on the first start
};

// The documents directory as the desktop names it: XDG_DOCUMENTS_DIR in user-dirs.dirs of
// configHome ("$HOME/..." or an absolute path, in double quotes). Where that names none, or
// names the home directory itself (which the file means as "none"), home/Dokumente.
[[nodiscard]] std::filesystem::path documentsDirectory(const std::filesystem::path& home,
                                                       const std::filesystem::path& configHome);
// The same for the user's home and config directory (platform::DesktopPlaces); empty for a
// user without a home.
[[nodiscard]] std::filesystem::path userDocumentsDirectory();

// The file in the start directory that remembers the user's answer "no" to the move question.
inline constexpr std::string_view kKeepFoldersMarker = "ordner-bleiben.txt";

// What moving the folders did; `kept` names each that stayed, with the reason (Windows-1252).
struct FolderMove {
    std::vector<std::filesystem::path> moved; // their new paths
    std::vector<std::string> kept;
};

// Moves a file into a directory under the same name. A file there of that name is never
// replaced. Across file systems the copy is checked byte for byte and made durable before the
// original goes; should any step fail, the original stays and the copy is removed.
// The reason of a failure (Windows-1252), or empty on success.
[[nodiscard]] std::string moveFileInto(const std::filesystem::path& file,
                                       const std::filesystem::path& directory);

// The folder files (*.DAT in any case, plain files) directly in a directory, sorted.
[[nodiscard]] std::vector<std::filesystem::path>
folderFilesIn(const std::filesystem::path& directory);

// The start-up steps of the folder home, after the settings file was read and before the last
// folder is read:
// - first start (there was no settings file): the folder home is made and the demonstration
//   folder copied there unless one is there already; it becomes the folder to open;
// - later starts with folder files still in the start directory: the question whether to move
//   them to the folder home, unless the user said no before. Yes moves them (the last folder's
//   path follows its file) and tells what stayed; no is remembered.
// Returns the notes to show once the window is up.
[[nodiscard]] std::vector<std::string> settleFolderHome(ApplicationState& state,
                                                        const std::filesystem::path& startDirectory,
                                                        bool firstStart, const FolderHome& home,
                                                        platform::MessageBoxes& boxes);

} // namespace quor::shell
