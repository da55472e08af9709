#include "platform/qt/qt_application.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

// One application object for the whole run, made the way the program makes it. The user's
// data and configuration directories point into a scratch directory, so that no BWCC.DLL of
// the machine is found and Qt's own files land there.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        return EXIT_FAILURE;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    testing::InitGoogleTest(&argc, argv);
    quor::platform::qt::QtApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
