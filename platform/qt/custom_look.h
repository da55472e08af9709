#pragma once

#include <QFile>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace quor::platform::qt {

// The custom look lives in the file BWCC.DLL: a Qt binary resource holding a style sheet and
// the confirm and cancel pictures under these paths once it is registered.
inline constexpr char kCustomLookFileName[] = "BWCC.DLL";
inline constexpr char kCustomLookStyleSheetPath[] = ":/bwcc/custom_look.qss";
inline constexpr char kConfirmPicturePath[] = ":/bwcc/confirm.xpm";
inline constexpr char kCancelPicturePath[] = ":/bwcc/cancel.xpm";
// A dialog whose template asks for the custom look carries this property set to true; the
// style sheet's rules reach only such dialogs.
inline constexpr char kCustomLookProperty[] = "quorCustomLook";

// The helpers below are inline so that the dialog layer can use them without linking the
// main window's library.

// True once a BWCC.DLL has been loaded in this process.
[[nodiscard]] inline bool customLookLoaded() {
    return QFile::exists(QString::fromLatin1(kCustomLookStyleSheetPath));
}

// Marks a dialog for the custom look. Call it before the dialog is first shown, because style
// sheet rules are matched when the widgets are polished.
inline void markCustomLook(QWidget& dialog, bool customLook = true) {
    dialog.setProperty(kCustomLookProperty, customLook);
}

// The picture of a confirm (1) or cancel (2) button, or an empty icon when the custom look is
// not loaded or the number has no picture.
[[nodiscard]] inline QIcon customLookPicture(int control) {
    const char* path = control == 1   ? kConfirmPicturePath
                       : control == 2 ? kCancelPicturePath
                                      : nullptr;
    if (path == nullptr || !QFile::exists(QString::fromLatin1(path))) {
        return {};
    }
    return QIcon(QString::fromLatin1(path));
}

// ${XDG_DATA_HOME:-~/.local/share}/quor/system, this platform's system directory.
[[nodiscard]] QString systemDirectory();

// Where BWCC.DLL is looked for, in order: the program's directory, then the system directory.
[[nodiscard]] QStringList customLookSearchPath();

// The files of `directory` whose name equals `name` ignoring case, as paths: the exact spelling
// alone when there is such a file, else every spelling there is (sorted by name).
[[nodiscard]] QStringList filesIgnoringCase(const QString& directory, const QString& name);

// The path of the entry of `directory` whose name equals `name` ignoring case; an exact match
// wins over other spellings.
[[nodiscard]] std::optional<QString> findFileIgnoringCase(const QString& directory,
                                                          const QString& name);

// Loads the first BWCC.DLL found in `directories` and applies its style sheet to the
// application. Returns false, silently, when none is found or none can be read; the plain Qt
// look stays then. A second call while one is loaded does nothing and returns true.
bool loadCustomLook(const QStringList& directories);

// Drops a loaded custom look again (the style sheet goes and the resource is unregistered).
void unloadCustomLook();

} // namespace quor::platform::qt
