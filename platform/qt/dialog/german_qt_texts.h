#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

class QFileDialog;

namespace quor::platform::qt {

// Qt's own texts (the file dialogs' buttons, column heads, context menus, the file types of
// the shared MIME database) come from Qt's German translation and the German locale, whatever
// the user's locale: the program speaks German throughout. Call once the application object
// exists; a later call does nothing. False when the translation file (Debian package
// qt6-translations-l10n) is not installed; Qt's English texts stay then.
bool loadGermanQtTexts();

// The locale in which Qt's own texts show dates and sizes.
[[nodiscard]] inline QLocale germanLocale() {
    return QLocale(QLocale::German, QLocale::Germany);
}

// Gives a Qt file dialog (not a native one) the German dates and sizes in its file list, and
// columns and places wide enough for their German texts. Call before the dialog shows.
void showGermanFileList(QFileDialog& dialog);

} // namespace quor::platform::qt
