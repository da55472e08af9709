#pragma once

#include "shell/application_state.h"
#include "shell/path_buffer.h"

#include <filesystem>

namespace quor::platform::qt {

// The open folder's file, where its journal lies beside it: the file it was read from or last
// written to, wherever the current directory has gone since; else its path, in the file
// system's spelling.
[[nodiscard]] inline std::filesystem::path openFolderFile(const shell::ApplicationState& state) {
    return state.folderFile ? state.folderFile->path
                            : shell::toFilesystemPath(state.folderPath.text());
}

} // namespace quor::platform::qt
