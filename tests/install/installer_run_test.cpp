// The installer as the user meets it: its Qt main on the distribution disk that the build
// makes, with a home directory of the test's own, the dialogs worked by a scripted user. Then
// the installed program is started where it was installed.

#include "install/installer_main.h"
#include "platform/qt/dialog/dialog_units.h"
#include "resources/install/install_dialogs.h"
#include "tests/install/desktop_entry_reader.h"
#include "tests/install/scripted_user.h"
#include "tests/install/temporary_directory.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quor::install::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests name dialogs and buttons by the German texts the installer shows, so a text changed
// there has to be changed here too.
const QString kSetupCaption = QStringLiteral("SetUp einstellen");
const QString kDriveA = QStringLiteral("Ja, Diskette ist in A:");
const QString kDriveB = QStringLiteral("Ja, Diskette ist in B:");
const QString kDecline = QStringLiteral("Nein, Abbrechen");
const QString kOk = QStringLiteral("OK");

// Each test gets a fresh home directory and drive arrangement, changes start where it needs
// another one, and then calls run once. GoogleTest builds a new fixture object for each test, so
// nothing installed by one run is there in the next.
class InstallerRun : public ::testing::Test {
protected:
    void SetUp() override {
        disk = QUOR_DISK_DIR;
        home = temporary.path() / "home";
        // Makes home as well as the directory below it. The data and configuration directories are
        // not made here: several tests take a missing menu directory as the sign that nothing was
        // installed.
        std::filesystem::create_directories(home / "start");
        start.drives.driveA = disk;
        start.drives.driveB = home / "start";
        start.drives.driveC = home;
        start.places.home = home;
        start.places.dataHome = home / ".local" / "share";
        start.places.configHome = home / ".config";
        // Where the files go when the user leaves the suggested directory alone. The tests that
        // only click a drive button look for them here.
        target = home / "Quor";
    }

    // Runs the installer until its event loop ends, with a guard against a run that hangs.
    int run(ScriptedUser& user) {
        // The timer fires in whatever event loop is running at the time, that of an open dialog
        // included, so it also reaches a run that waits for an answer nobody gives. The failure is
        // recorded in the handler itself, so the test fails whatever code the installer then
        // returns.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the installer did not end";
            QCoreApplication::exit(1);
        });
        guard.start(std::chrono::seconds(120));
        const int code = runInstaller(start);
        // The script is checked both ways: steps left over mean that an expected dialog did not
        // come, unexpected entries that one came which the script did not provide for. These are
        // EXPECTs because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(user.done()) << "steps left over";
        EXPECT_THAT(user.unexpected(), IsEmpty());
        return code;
    }

    [[nodiscard]] static std::string text(const std::vector<QString>& texts, std::size_t i) {
        return i < texts.size() ? texts[i].toStdString() : std::string();
    }

    TemporaryDirectory temporary;
    std::filesystem::path disk;
    std::filesystem::path home;
    std::filesystem::path target;
    // A test may change this until run hands it to the installer. Afterwards start.places tells
    // the test where to look for the menu files and the library.
    InstallerStart start;
};

// Waits until the program reads the file (an inotify access event) or ends.
bool programReads(QProcess& program, const std::filesystem::path& file,
                  std::chrono::seconds limit) {
    // Non-blocking, so that the read below cannot hang, and close-on-exec, so that the started
    // program does not inherit the descriptor.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0 || ::inotify_add_watch(watcher, file.c_str(), IN_ACCESS) < 0) {
        ADD_FAILURE() << "cannot watch " << file;
        return false;
    }
    // Started only once the watch stands. A read made before that would leave no event, and the
    // wait would run on to its limit.
    program.start();
    bool read = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Three things end the wait: an access event, the deadline, or the end of the program. Only
    // the first gives true.
    while (!read && std::chrono::steady_clock::now() < deadline &&
           program.state() != QProcess::NotRunning) {
        pollfd wait{watcher, POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0) {
            // The kernel writes inotify_event records into the buffer, hence the alignment. They
            // are not taken apart: the watch asks for nothing but accesses to this one file, so
            // having received bytes is answer enough.
            alignas(inotify_event) char events[4096];
            read = ::read(watcher, events, sizeof events) > 0;
        }
        // No event loop runs here, so QProcess learns that the program has ended only through a
        // call like this one. With a limit of 0 it does not wait; the pause in each round comes
        // from the 100 ms of poll.
        program.waitForFinished(0);
    }
    ::close(watcher);
    return read;
}

TEST_F(InstallerRun, InstallsFromDiskAAndTheInstalledProgramOpensTheDemonstrationFolder) {
    ScriptedUser user({{kSetupCaption, ScriptedUser::click(kDriveA)}});
    EXPECT_EQ(run(user), 0);
    // A successful installation asks nothing more and reports nothing: the setup dialog is the
    // only one seen.
    EXPECT_THAT(user.seen(), ElementsAre(kSetupCaption));

    // The four files, byte for byte; the program can be started.
    for (const char* name : {"DEMO.DAT", "QUOR.EXE", "QUOR.INI", "QUOR.HLP"}) {
        ASSERT_TRUE(std::filesystem::exists(target / name)) << name;
        // The comparison stands inside EXPECT_TRUE so that a difference does not print two whole
        // binary files into the log; the file name is enough.
        EXPECT_TRUE(readText(target / name) == readText(disk / name)) << name;
    }
    struct stat status {};
    ASSERT_EQ(::stat((target / "QUOR.EXE").c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IXUSR, 0U);
    ASSERT_EQ(::stat((target / "DEMO.DAT").c_str(), &status), 0);
    // 0111 covers the execute bits of owner, group and others together, so none of the three may
    // be set on a data file.
    EXPECT_EQ(status.st_mode & 0111, 0U);

    // The library in the system directory.
    const std::filesystem::path library = start.places.systemDirectory() / "BWCC.DLL";
    EXPECT_TRUE(readText(library) == readText(disk / "BWCC.DLL"));

    // The group and its item in the user's menu, naming the installed program.
    const std::filesystem::path menu = start.places.mergedMenus() / "quor.menu";
    const std::filesystem::path directory = start.places.desktopDirectories() / "quor.directory";
    const std::filesystem::path entry = start.places.applications() / "quor-quor.desktop";
    EXPECT_NE(readText(menu).find("<Directory>quor.directory</Directory>"), std::string::npos);
    const auto keys = desktopEntryKeys(readText(entry));
    // Fatal, because at() throws when the key is missing.
    ASSERT_TRUE(keys.contains("Exec")) << entry;
    // An Exec line that cannot be split becomes an empty list and fails the comparison, where
    // reading an empty optional would be undefined. A single element means the program is started
    // without arguments.
    EXPECT_THAT(execArguments(keys.at("Exec")).value_or(std::vector<std::string>{}),
                ElementsAre((target / "QUOR.EXE").string()));
    EXPECT_EQ(unescapeDesktopString(keys.at("Path")), target.string());
    ASSERT_TRUE(keys.contains("Icon"));
    EXPECT_TRUE(readText(keys.at("Icon")) == readText(disk / "QUOR.SVG"));
    for (const std::filesystem::path& file : {entry, directory}) {
        // No value means that the checking tool could not be run, which is told apart from an
        // empty string, the verdict without complaints.
        const auto verdict = validateDesktopFile(file);
        ASSERT_TRUE(verdict.has_value()) << "desktop-file-validate is not installed";
        EXPECT_EQ(*verdict, "") << file;
    }

    // Started as the menu starts it, the program reads its settings file and opens the
    // demonstration folder it names.
    QProcess program;
    program.setProgram(QString::fromStdString(target.string() + "/QUOR.EXE"));
    program.setWorkingDirectory(QString::fromStdString(target.string()));
    // The rest of the system environment is kept, but the three directories point into the test's
    // home. Otherwise the program could read or write the settings of whoever runs the tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       QString::fromStdString(start.places.dataHome.string()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QString::fromStdString(start.places.configHome.string()));
    // Qt's offscreen platform needs no display, so the program also starts on a build machine
    // without one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // Error output joins the normal output, so the one readAll in a failure message shows both.
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The comparison above has read DEMO.DAT too, but before the watch was set, so only accesses
    // from here on count.
    const bool opened = programReads(program, target / "DEMO.DAT", std::chrono::seconds(60));
    // Taken before kill, which would make it false in any case. It tells a program that opened the
    // folder and stayed up from one that opened it and ended.
    const bool stillRunning = program.state() != QProcess::NotRunning;
    program.kill();
    // Waits for the killed process to be gone before its output is read and its home directory is
    // given up.
    program.waitForFinished(10000);
    EXPECT_TRUE(opened) << program.readAll().toStdString();
    EXPECT_TRUE(stillRunning) << program.readAll().toStdString();
}

TEST_F(InstallerRun, DrivesBTakesTheFilesFromTheStartDirectoryAndEnterPressesNothing) {
    start.drives.driveB = disk;
    // Drive A now has no installation files, so whatever arrives in the target can only have come
    // from drive B.
    start.drives.driveA = home / "start";
    bool stillOpen = false;
    ScriptedUser user({{kSetupCaption, [&](QWidget& dialog) {
                            auto* edit = dialog.findChild<QLineEdit*>();
                            // Inside a step a fatal assertion leaves only the step, not the test.
                            // It still keeps the null pointer from being used.
                            ASSERT_NE(edit, nullptr);
                            edit->setFocus();
                            QTest::keyClick(edit, Qt::Key_Return);
                            // Taken between the key and the click. keyClick delivers the key
                            // before it returns, so a button pressed by Return would already have
                            // closed the dialog here, while after the next line it closes in any
                            // case.
                            stillOpen = dialog.isVisible();
                            QTest::mouseClick(buttonNamed(dialog, kDriveB), Qt::LeftButton);
                        }}});
    EXPECT_EQ(run(user), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(readText(target / "QUOR.INI") == readText(disk / "QUOR.INI"));
}

TEST_F(InstallerRun, TheCancelButtonStopsTheCopyBeforeTheNextFile) {
    ScriptedUser user({{kSetupCaption,
                        [](QWidget& dialog) {
                            QWidget* main = dialog.parentWidget();
                            QTest::mouseClick(buttonNamed(dialog, kDriveA), Qt::LeftButton);
                            // Queued while the setup dialog closes; handled before the first
                            // file, which is still copied.
                            if (QPushButton* cancel = buttonNamed(*main, "&Abbruch")) {
                                // Posted rather than clicked at once: the click waits in the event
                                // queue until the installer next handles events, after this step
                                // has returned.
                                postClick(*cancel);
                            }
                        }},
                       {QStringLiteral("Installation abgebrochen"), ScriptedUser::click(kOk)}});
    EXPECT_EQ(run(user), 0);

    // The state after a stop in the middle: the group and the first file are there, while the
    // second file, the menu item and the library, which come later, are not. The installer still
    // returns 0 and takes back nothing it has done.
    EXPECT_TRUE(std::filesystem::exists(target / "DEMO.DAT"));
    EXPECT_FALSE(std::filesystem::exists(target / "QUOR.EXE"));
    EXPECT_TRUE(std::filesystem::exists(start.places.mergedMenus() / "quor.menu"));
    EXPECT_FALSE(std::filesystem::exists(start.places.applications() / "quor-quor.desktop"));
    EXPECT_FALSE(std::filesystem::exists(start.places.systemDirectory() / "BWCC.DLL"));
}

// The edit takes only what the code page holds; a character that gets in all the same is
// refused rather than read as a '?', which would install into another directory.
TEST_F(InstallerRun, ACharacterTheCodePageCannotHoldIsRefused) {
    ScriptedUser user(
        {{kSetupCaption,
          [](QWidget& dialog) {
              auto* edit = dialog.findChild<QLineEdit*>();
              ASSERT_NE(edit, nullptr);
              // The capital omega is set as a whole text, not typed, which brings it past the
              // edit's handling of keys. Turned into a '?' it would name the directory Qu?r, which
              // is looked for at the end.
              edit->setText(QStringLiteral("C:\\Qu\u03A9r"));
              QTest::mouseClick(buttonNamed(dialog, kDriveA), Qt::LeftButton);
              // Still open after the message: the user declines.
              if (QPushButton* decline = buttonNamed(dialog, kDecline)) {
                  QTest::mouseClick(decline, Qt::LeftButton);
              }
          }},
         {QString::fromUtf8("Der Verzeichnisname darf keines der Zeichen [ ] ( ) , \" % und keine "
                            "Steuerzeichen enthalten und weder mit einem Leerzeichen beginnen "
                            "noch enden. Bitte w\u00E4hlen Sie einen anderen Namen."),
          ScriptedUser::click(kOk)},
         {QStringLiteral("Installation beendet"), ScriptedUser::click(kOk)}});
    EXPECT_EQ(run(user), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "Qu?r"));
    EXPECT_FALSE(std::filesystem::exists(start.places.mergedMenus()));
}

// Typed as in a shell, "~" is the home directory; the menu entry starts the program there.
TEST_F(InstallerRun, ATildeTypedInstallsIntoTheHomeDirectory) {
    ScriptedUser user({{kSetupCaption, [](QWidget& dialog) {
                            auto* edit = dialog.findChild<QLineEdit*>();
                            ASSERT_NE(edit, nullptr);
                            // The suggested directory is selected first, so the typed text
                            // replaces it and is not added to it.
                            edit->selectAll();
                            QTest::keyClicks(edit, QStringLiteral("~/Mein Quor"));
                            QTest::mouseClick(buttonNamed(dialog, kDriveA), Qt::LeftButton);
                        }}});
    EXPECT_EQ(run(user), 0);

    const std::filesystem::path installed = home / "Mein Quor";
    EXPECT_TRUE(readText(installed / "QUOR.EXE") == readText(disk / "QUOR.EXE"));
    const auto keys = desktopEntryKeys(readText(start.places.applications() / "quor-quor.desktop"));
    ASSERT_TRUE(keys.contains("Exec"));
    // The space in the name makes this more than a repetition: an Exec line without quoting would
    // split into two arguments, the first ending in "Mein".
    EXPECT_THAT(execArguments(keys.at("Exec")).value_or(std::vector<std::string>{}),
                ElementsAre((installed / "QUOR.EXE").string()));
}

// The main window stands where its table puts it, so that the setup dialog stays on an
// 800 x 600 screen.
TEST_F(InstallerRun, TheSetupDialogStaysOnASmallScreen) {
    // Copied out during the step, because the windows belong to the run and cannot be asked after
    // it.
    QRect mainWindow;
    QRect setup;
    QRect screen;
    ScriptedUser user({{kSetupCaption,
                        [&](QWidget& dialog) {
                            mainWindow = dialog.parentWidget()->geometry();
                            // Taken with the window frame, so that the title bar and borders have
                            // to fit on the screen too.
                            setup = dialog.frameGeometry();
                            screen = dialog.screen()->availableGeometry();
                            QTest::mouseClick(buttonNamed(dialog, kDecline), Qt::LeftButton);
                        }},
                       {QStringLiteral("Installation beendet"), ScriptedUser::click(kOk)}});
    EXPECT_EQ(run(user), 0);

    // The table holds dialog units, which depend on the font. The expected place is worked out
    // with the same font and conversion, not written down in pixels.
    const platform::qt::DialogBaseUnits units =
        platform::qt::dialogBaseUnits(platform::qt::dialogFont());
    const resources::DialogTemplate& table = resources::installMainDialog();
    EXPECT_EQ(mainWindow.topLeft(),
              screen.topLeft() + QPoint(platform::qt::horizontalPixels(units, table.x),
                                        platform::qt::verticalPixels(units, table.y)));
    // The rectangle starts at the screen's own corner, so the test also works on a larger screen.
    // With the corner at 0,0 the dialog must lie within x 0 to 799 and y 0 to 599.
    EXPECT_TRUE(QRect(screen.topLeft(), QSize(800, 600)).contains(setup))
        << setup.x() << "," << setup.y() << " " << setup.width() << "x" << setup.height();
}

// The parameter is true for the Escape key and false for the button. Both ways have to end alike,
// with the closing message and nothing on the disk.
class DeclinedRun : public InstallerRun, public ::testing::WithParamInterface<bool> {};

TEST_P(DeclinedRun, EndsWithoutInstallingAnything) {
    const bool byEscape = GetParam();
    ScriptedUser user({{kSetupCaption,
                        [byEscape](QWidget& dialog) {
                            if (byEscape) {
                                QTest::keyClick(&dialog, Qt::Key_Escape);
                            } else {
                                QTest::mouseClick(buttonNamed(dialog, kDecline), Qt::LeftButton);
                            }
                        }},
                       {QStringLiteral("Installation beendet"), ScriptedUser::click(kOk)}});
    EXPECT_EQ(run(user), 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(start.places.mergedMenus()));
    EXPECT_FALSE(std::filesystem::exists(start.places.systemDirectory()));
}

// The names come out as Ways/DeclinedRun.EndsWithoutInstallingAnything/Button and /Escape, which a
// test filter can pick.
INSTANTIATE_TEST_SUITE_P(Ways, DeclinedRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("Escape") : std::string("Button");
                         });

TEST_F(InstallerRun, WithoutWritableMenuDirectoriesThereIsNoProgramManager) {
    // A file where the data directory would be.
    std::filesystem::create_directories(start.places.dataHome.parent_path());
    // No directory can be made below a regular file, whoever runs the test, whereas taken-away
    // permissions would not stop root. The parent is made first because a stream creates no
    // directories.
    std::ofstream(start.places.dataHome.string()) << "in the way";
    // The message is the first step of the script, so the setup dialog must not appear at all.
    ScriptedUser user({{QStringLiteral("Kann keine Verbindung zum Programm-Manager aufbauen"),
                        ScriptedUser::click(kOk)}});
    EXPECT_EQ(run(user), 0);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(InstallerRun, AnExistingDirectoryAnsweredNoIsLeftAsItWas) {
    std::filesystem::create_directories(target);
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the installer starts.
    std::ofstream(target / "QUOR.INI") << "mine";
    ScriptedUser user(
        {{kSetupCaption, ScriptedUser::click(kDriveA)},
         {QString::fromUtf8("Achtung! Verzeichnis existiert schon. Evtl. Vorhandene Dateien mit "
                            "den Namen: Quor.EXE, Quor.INI, DEMO.DAT und Quor.HLP werden "
                            "gel\u00F6scht. Installation trotzdem fortsetzen?"),
          ScriptedUser::click(QStringLiteral("Nein"))},
         {QStringLiteral("Installation beendet"), ScriptedUser::click(kOk)}});
    EXPECT_EQ(run(user), 0);
    // The old content shows that the answer came before any replacing, and the missing DEMO.DAT
    // that the first file was not copied either.
    EXPECT_EQ(readText(target / "QUOR.INI"), "mine");
    EXPECT_FALSE(std::filesystem::exists(target / "DEMO.DAT"));
}

} // namespace
} // namespace quor::install::testing
