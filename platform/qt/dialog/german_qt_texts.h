#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quor::platform::qt {

// Qt's own texts (the file dialogs' buttons, column heads, context menus) come from Qt's German
// translation, whatever the user's locale: the program speaks German throughout. Call once the
// application object exists; a later call does nothing. False when the translation file (Debian
// package qt6-translations-l10n) is not installed; Qt's English texts stay then.
bool loadGermanQtTexts();

// The locale in which Qt's own texts show dates and sizes.
[[nodiscard]] inline QLocale germanLocale() {
    return QLocale(QLocale::German, QLocale::Germany);
}

} // namespace quor::platform::qt
