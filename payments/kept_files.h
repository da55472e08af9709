#pragma once

#include "folder/folder_file.h"
#include "platform/printer.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files a folder keeps: its own file and its journal beside it. Nothing Quor writes under a
// name the user gives (a SEPA file, a table, a printed PDF) may go over one of them.
namespace quor::payments {

// The folder's own file and its journal, in this order.
[[nodiscard]] std::array<std::filesystem::path, 2>
keptFilesOf(const std::filesystem::path& folderPath);

// The kept file that `path` names, a symbolic or hard link to it included; nothing when it
// names neither (or neither exists).
[[nodiscard]] std::optional<std::filesystem::path>
keptFileAt(const std::filesystem::path& path, const std::filesystem::path& folderPath);

// What no print may write while the folder is open: the folder's file as it was read and as it
// is now under its path, and its journal, once there is one.
[[nodiscard]] std::vector<platform::FileKey> keptFileKeys(const folder::FolderFileIdentity& file);

// "Die SEPA-Datei kann nicht in … geschrieben werden: Diese Datei gehört zum Ordner." for
// `what` = "Die SEPA-Datei", `done` = "geschrieben"; UTF-8.
[[nodiscard]] std::string keptFileRefusal(std::string_view what, const std::filesystem::path& path,
                                          std::string_view done = "geschrieben");

} // namespace quor::payments
