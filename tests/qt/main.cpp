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
    // An English locale, so that the tests see whether Qt's own texts are German regardless.
    qputenv("LANG", "C");
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LANGUAGE"}) {
        qunsetenv(name);
    }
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
