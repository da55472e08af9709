#include "platform/qt/qt_application.h"

#include "platform/qt/custom_look.h"
#include "platform/qt/dialog/german_qt_texts.h"

namespace quor::platform::qt {

QtApplication::QtApplication(int& argc, char** argv) : app_(argc, argv) {
    QCoreApplication::setApplicationName(QStringLiteral("quor22"));
    // No display name: Qt would append it to every window title, and the captions are fixed.
    // The desktop file name is the id of the installed menu entry, so that task bars and docks
    // find its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.quor_project.quor"));
    // The main window's destruction posts the quit; nothing else ends the loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    (void)loadGermanQtTexts();
    // A missing or unreadable BWCC.DLL leaves the plain look; nothing is reported.
    customLook_ = loadCustomLook(customLookSearchPath());
}

QtApplication::~QtApplication() {
    unloadCustomLook();
}

int QtApplication::exec() {
    return QApplication::exec();
}

} // namespace quor::platform::qt
