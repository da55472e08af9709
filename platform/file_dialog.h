#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quor::platform {

// The two file dialogs of the folder commands, by resource number.
enum class FileDialogKind : int {
    openFolder = 32512,    // "Ordner öffnen"
    newFolderName = 32513, // "Neuer Ordner-Name"
};

inline constexpr std::size_t kPathBufferSize = 80;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // initialName is a file name or a mask such as "*.DAT" (Windows-1252). Returns the full
    // path chosen (Windows-1252, at most kPathBufferSize - 1 bytes), or nothing on Cancel.
    // Moving through directories and Cancel leave the process's current directory alone; OK
    // makes the chosen file's directory current.
    virtual std::optional<std::string> runFileDialog(FileDialogKind kind,
                                                     std::string_view initialName) = 0;
};

} // namespace quor::platform
