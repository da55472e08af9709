#include "platform/qt/dialog/german_qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace quor::platform::qt {

bool loadGermanQtTexts() {
    // Owned by the application object, so it goes with it.
    static QPointer<QTranslator> translator;
    if (translator != nullptr) {
        return true;
    }
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(germanLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(loaded)) {
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}

} // namespace quor::platform::qt
