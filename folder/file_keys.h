#pragma once

#include "folder/folder_file.h"
#include "platform/printer.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace quor::folder {

// The file under the path, links followed; nothing when there is none.
[[nodiscard]] std::optional<platform::FileKey> fileKeyOf(const std::filesystem::path& path);

// The files that belong to an open folder and that no print may write: the file it was read
// from or last written to, and the file under its path now, should someone have put another
// one there.
[[nodiscard]] std::vector<platform::FileKey> openFolderFiles(const FolderFileIdentity& file);

} // namespace quor::folder
