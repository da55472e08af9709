#pragma once

#include "platform/file_dialog.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace quor::platform {
class MessageBoxes;
}

namespace quor::platform::qt {

// What the file dialog does with the initial name or mask it is given.
struct FileDialogStart {
    QString mask;          // the list's filter, "*.DAT"; matched ignoring case
    QString initialName;   // put into the name field, "" for a mask
    QString defaultSuffix; // appended to a typed name without extension, "dat"
};

// Splits the initial text: a name with wildcards is the mask; a plain name is the initial
// name, and its extension gives the mask ("*.DAT"). The extension, when it holds no wildcard,
// is the default suffix, in small letters as the old dialog made every path.
[[nodiscard]] FileDialogStart fileDialogStart(const QString& initialName);

// Why a chosen path cannot be handed to the logic, or nothing when it can.
enum class PathProblem {
    tooLong,     // more than kPathBufferSize - 1 bytes in Windows-1252
    notStorable, // holds characters that Windows-1252 cannot hold
};
[[nodiscard]] std::optional<PathProblem> checkChosenPath(const QString& path);
// The message for a refused path, Windows-1252 bytes.
[[nodiscard]] std::string_view pathProblemText(PathProblem problem);

// The two file dialogs of the folder commands, as Qt's own (non-native) file dialog with the
// old captions and labels. The full path comes back with its case kept. A typed name that no
// file has finds the file that has it in other letters; where several do, the list shows just
// them. The dialog starts in the process's current directory and leaves it alone while the
// user moves through directories and on Cancel, so that a folder named relative to it stays
// where it was; after OK the current directory is the chosen file's.
class QtFileDialogs final : public platform::FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<std::string> runFileDialog(platform::FileDialogKind kind,
                                             std::string_view initialName) override;

private:
    QWidget* parent_;
};

// The save dialog of a file the program writes besides folders (a table, a SEPA file): Qt's
// own dialog in German, starting at `initialPath`, with the name filter ("SEPA-Datei (*.xml)")
// and a suffix for a name typed without one. It does not ask before an existing file; the
// caller does, with replaceQuestion. The chosen path, or nothing on Cancel.
[[nodiscard]] std::optional<QString> chooseFileToSave(QWidget* owner, const QString& caption,
                                                      const QString& filter, const QString& suffix,
                                                      const QString& initialPath);

// Whether an existing file may be replaced: asked with "Nein" as the default. True at once
// when there is no file at the path.
[[nodiscard]] bool replaceQuestion(platform::MessageBoxes& boxes, const QString& path,
                                   std::string_view caption);

} // namespace quor::platform::qt
