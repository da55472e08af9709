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

// The messages for a chosen path that the program cannot keep, Windows-1252.
inline constexpr std::string_view kPathTooLongMessage = "Der Pfad ist zu lang: h\xF6"
                                                        "chstens 79 Zeichen.";
inline constexpr std::string_view kPathNotStorableMessage =
    "Der Pfad enth\xE4lt Zeichen, die Quor nicht speichern kann.";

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
