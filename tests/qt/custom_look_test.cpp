/*
 * Checks an optional look that is loaded from a DLL file, by rendering dialogs and comparing the
 * colour of single pixels with the expected grey. The fixture builds small directories holding a
 * usable, foreign or misnamed file, and the tests pass these to the loader as an ordered search
 * list. The loaded look is state of the whole process: it shows in the application's style sheet
 * and in the pictures, so it has to be unloaded before the next test starts.
 */
#include "platform/qt/custom_look.h"
#include "platform/qt/dialog/qt_dialog.h"
#include "platform/qt/qt_application.h"
#include "tests/qt/qt_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

const QColor kDialogFace(0xC0, 0xC0, 0xC0);

// Renders the dialog at a fixed size and returns the pixel in its middle, (60, 40) of 120 by 80. A
// child widget covering that point would be measured instead of the face.
QColor faceOf(QDialog& dialog) {
    dialog.resize(120, 80);
    dialog.show();
    support::waitUntil([&] { return dialog.isVisible(); });
    const QImage image = dialog.grab().toImage();
    dialog.hide();
    return image.pixelColor(60, 40);
}

// Every test leaves the process without a custom look again.
class CustomLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        ASSERT_TRUE(QFile::exists(QStringLiteral(QUOR_BWCC_FILE)));
    }
    // Runs even when an ASSERT has left the test body early, so a failed test does not pass its
    // look on.
    void TearDown() override { unloadCustomLook(); }

    // Each call makes a new numbered directory, so files whose names differ only in case never
    // meet. A null `content` copies the real file; otherwise the given bytes are written. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QString directoryWith(const QString& name, const QByteArray* content = nullptr) {
        const QString dir = scratch_.filePath(QString::number(++directories_));
        QDir().mkpath(dir);
        const QString target = QDir(dir).filePath(name);
        if (content != nullptr) {
            QFile file(target);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*content);
        } else {
            EXPECT_TRUE(QFile::copy(QStringLiteral(QUOR_BWCC_FILE), target));
        }
        return dir;
    }

    QTemporaryDir scratch_;
    int directories_ = 0;
};

TEST_F(CustomLookTest, ApplicationStartsWithThePlainLookWhenNoFileIsFound) {
    // The test program's application object searched its directory and the scratch system
    // directory, neither of which holds the file.
    EXPECT_FALSE(customLookLoaded());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(customLookPicture(1).isNull());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("quor22"));
    // Without a display name of its own Qt appends none to the fixed window captions.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("quor22"));
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    // The id of the installed menu entry (packaging/de.quor_project.quor.desktop).
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("de.quor_project.quor"));
}

TEST_F(CustomLookTest, MissingOrForeignFilesLeaveThePlainLookSilently) {
    // The explicit length is needed because of the NUL byte: without it the array would end after
    // three bytes.
    const QByteArray foreign("MZ\x90\x00 this is a real DLL of the old desktop", 40);
    // Three ways to miss: no directory, the right name with foreign content, and the right content
    // under another name.
    const QStringList directories = {scratch_.filePath(QStringLiteral("absent")),
                                     directoryWith(QStringLiteral("BWCC.DLL"), &foreign),
                                     directoryWith(QStringLiteral("OTHER.DLL"))};
    EXPECT_FALSE(loadCustomLook(directories));
    EXPECT_FALSE(customLookLoaded());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(CustomLookTest, FoundIgnoringCaseAndAppliedOnlyToMarkedDialogs) {
    const QByteArray foreign("not a resource file");
    // The first directory matches by name but holds no usable file, so loading succeeds only if
    // the search goes on to the second.
    const QStringList directories = {directoryWith(QStringLiteral("Bwcc.Dll"), &foreign),
                                     directoryWith(QStringLiteral("bwcc.dll"))};
    ASSERT_TRUE(loadCustomLook(directories));
    EXPECT_TRUE(customLookLoaded());
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    QDialog marked;
    markCustomLook(marked);
    QPushButton markedButton(QStringLiteral("Schalter"), &marked);
    EXPECT_EQ(faceOf(marked), kDialogFace);

    // Shown while the look is still loaded, so only the missing mark can account for the different
    // face.
    QDialog plain;
    EXPECT_NE(faceOf(plain), kDialogFace);

    // The confirm picture is green, the cancel picture red, at their centres.
    const QImage confirm = customLookPicture(1).pixmap(20, 20).toImage();
    const QImage cancel = customLookPicture(2).pixmap(20, 20).toImage();
    ASSERT_FALSE(confirm.isNull());
    ASSERT_FALSE(cancel.isNull());
    const QColor green = confirm.pixelColor(8, 15);
    const QColor red = cancel.pixelColor(10, 10);
    // A grey or white pixel has equal channels and fails this: green 128 passes with red 60 (128 >
    // 120) but not with red 64.
    EXPECT_GT(green.green(), 2 * green.red());
    EXPECT_GT(red.red(), 2 * red.green());
    EXPECT_TRUE(customLookPicture(3).isNull());

    // TearDown unloads once more, so unloading must also work when nothing is loaded.
    unloadCustomLook();
    EXPECT_FALSE(customLookLoaded());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

class SilentHandler final : public DialogHandler {
public:
    void setup(DialogControls& /*dialog*/) override {}
    void notify(DialogControls& /*dialog*/, const ControlEvent& /*event*/) override {}
};

TEST_F(CustomLookTest, DialogsFromTablesWearItWhenTheirTableAsksForIt) {
    ASSERT_TRUE(loadCustomLook({directoryWith(QStringLiteral("BWCC.DLL"))}));
    const std::array controls = {resources::pushButton(1, "Schalter", 10, 60, 33, 20)};
    // The look stays loaded in both rounds; only the table's flag differs.
    for (const bool customLook : {true, false}) {
        const resources::DialogTemplate table{.name = "DLG_TEST",
                                              .caption = "Test",
                                              .width = 120,
                                              .height = 90,
                                              .systemMenu = true,
                                              .customLook = customLook,
                                              .controls = controls};
        // Declared before the dialog that refers to it, so it is destroyed after it.
        SilentHandler handler;
        QtDialog dialog(table, handler, nullptr);
        dialog.setup();
        QDialog& window = dialog.window();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QColor face = window.grab().toImage().pixelColor(5, 5);
        window.hide();
        // Tests both directions: the face must be the grey when the flag is set and must not be
        // when it is clear.
        EXPECT_EQ(face == kDialogFace, customLook);
    }
}

TEST_F(CustomLookTest, SystemDirectoryFollowsXdgDataHome) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch_.path()));
    EXPECT_EQ(systemDirectory(), scratch_.path() + QStringLiteral("/quor/system"));
    EXPECT_EQ(customLookSearchPath(),
              QStringList({QCoreApplication::applicationDirPath(), systemDirectory()}));

    // A relative value does not count, nor does an empty one.
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share/quor/system");
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(systemDirectory(), fallback);
    qputenv("XDG_DATA_HOME", "");
    EXPECT_EQ(systemDirectory(), fallback);
    // Restored before the file is installed, so the copy below goes to the process's usual system
    // directory and not into `scratch_`.
    qputenv("XDG_DATA_HOME", saved);

    // The file in the system directory is found when the program's directory has none.
    QDir().mkpath(systemDirectory());
    const QString installed = QDir(systemDirectory()).filePath(QStringLiteral("BWCC.DLL"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUOR_BWCC_FILE), installed));
    EXPECT_TRUE(loadCustomLook(customLookSearchPath()));
    unloadCustomLook();
    // The fixture's scratch directory does not cover this file. Left behind, it would make the
    // next QFile::copy to the same path fail, as that does not overwrite.
    QFile::remove(installed);
}

} // namespace
} // namespace quor::platform::qt
