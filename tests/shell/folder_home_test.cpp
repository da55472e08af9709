/*
 * Starts the shell window under scripted message boxes and file dialogs and checks which folder
 * ends up open, what the title and the editor show and what lands in Quor.INI. One group names a
 * folder at the start, with names that work and names that fail; another keeps the folders in a
 * home directory, with the demo copy and the move out of the start directory. Answers are queued
 * before the start or command that asks for them, and the settings file is compared after endRun.
 * The documents directory lookup and the move between file systems are tested without a window.
 */
#include "folder/folder_messages.h"
#include "platform/file_dialog.h"
#include "shell/folder_home.h"
#include "shell/messages.h"
#include "shell_test_support.h"
#include "tests/support/unprivileged.h"

#include <sys/stat.h>

namespace quor::shell::testing {
namespace {

using platform::IDNO;
using platform::IDYES;

// A folder named on the command line: the start opens it as the open command opens a chosen
// file, and the title names it.
class NamedFolderTest : public ShellTest {
protected:
    // The settings name last.dat, so a start whose named folder fails still has a folder to fall
    // back on.
    void SetUp() override {
        ShellTest::SetUp();
        writeFolderFile(dir / "last.dat", {"Alt"});
        writeBytes(dir / "Quor.INI", settingsBytes(inDir("last.dat")));
    }

    // A relative folder is looked up in callerDirectory, not in the start directory: "Kunden.DAT"
    // has to open as dir/caller/Kunden.DAT.
    StartOptions named(std::string folder) {
        StartOptions options;
        options.folder = std::move(folder);
        options.callerDirectory = dir / "caller";
        return options;
    }
};

TEST_F(NamedFolderTest, OpensInsteadOfTheLastFolderLeadsIntoTheEditorAndIsRemembered) {
    fs::create_directory(dir / "caller");
    writeFolderFile(dir / "caller" / "Kunden.DAT", {"Zeta", "Anna"});

    startWindow(named("Kunden.DAT"));
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().folderPath.text(), inDir("caller/Kunden.DAT"));
    // Two templates can only come from Kunden.DAT; last.dat holds one.
    ASSERT_EQ(state().templates.count(), 2);
    EXPECT_TRUE(boxes.calls.empty());
    ASSERT_FALSE(host.captions.empty());
    // Byte 0x96 is the en dash in Windows-1252, so captions are compared in that encoding and not
    // in UTF-8.
    EXPECT_EQ(host.captions.back(), "Quor \x96 Kunden.DAT");
    // The editor follows once the program runs, as after the open command.
    EXPECT_TRUE(editor.openedOn.empty());
    window->afterStart();
    EXPECT_EQ(editor.openedOn, std::vector<std::string>{inDir("caller/Kunden.DAT")});
    // A second call must not open the editor again; the request is used up by the first.
    window->afterStart();
    EXPECT_EQ(editor.openedOn.size(), 1U);

    endRun();
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes(inDir("caller/Kunden.DAT")));
}

TEST_F(NamedFolderTest, AFolderThatCannotBeOpenedGetsTheOpenCommandsMessageAndTheLastOneOpens) {
    // The file exists and can be read, but twelve equal bytes are no folder, so this case fails on
    // the content and not on the path.
    writeBytes(dir / "kaputt.dat", std::vector<std::uint8_t>(12, 0x41));
    struct Case {
        std::string folder;
        std::string message;
    };
    // An empty message means that the text is only searched for the file name. The last two names
    // fail for different reasons: E2 9C 93 is the check mark U+2713, which Windows-1252 lacks,
    // while the byte FF cannot occur in valid UTF-8 at all.
    const std::vector<Case> cases = {
        {inDir("fehlt.dat"), std::string(kFileMissingMessage)},
        {inDir("*.DAT"), std::string(kFileMissingMessage)},
        {inDir("kaputt.dat"), ""},
        {"/" + std::string(100, 'a') + ".dat", std::string(platform::kPathTooLongMessage)},
        {inDir("Haken\xE2\x9C\x93.dat"), std::string(platform::kPathNotStorableMessage)},
        {inDir("roh\xFF.dat"), std::string(platform::kPathNotStorableMessage)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.folder);
        // One fixture serves all cases, so records of the round before would spoil the count of
        // one box and the empty editor list.
        boxes.calls.clear();
        editor.openedOn.clear();
        startWindow(named(test.folder));
        // Exactly one box: the failed name is reported, and the fallback to last.dat adds no
        // message of its own.
        ASSERT_EQ(boxes.calls.size(), 1U);
        EXPECT_EQ(boxes.calls[0].caption, kErrorCaption);
        if (test.message.empty()) {
            EXPECT_NE(boxes.calls[0].text.find("kaputt.dat"), std::string::npos);
        } else {
            EXPECT_EQ(boxes.calls[0].text, test.message);
        }
        EXPECT_TRUE(state().folderOpen);
        EXPECT_EQ(state().folderPath.text(), inDir("last.dat"));
        window->afterStart();
        // The fallback counts as an ordinary start: the folder is open, but the editor does not
        // follow as it does for a folder named with success.
        EXPECT_TRUE(editor.openedOn.empty());
        endRun();
        EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes(inDir("last.dat")));
    }
}

TEST_F(NamedFolderTest, TheTitleFollowsTheOpenFolder) {
    // Without settings there is no last folder, so the title starts as the bare program name.
    fs::remove(dir / "Quor.INI");
    startWindow();
    ASSERT_EQ(host.captions.size(), 1U);
    EXPECT_EQ(host.captions.back(), "Quor");

    writeFolderFile(dir / "zwei.dat", {"B"});
    fileDialogs.results.push_back(inDir("zwei.dat"));
    window->onCommand(cmdOpenFolder);
    EXPECT_EQ(host.captions.back(), "Quor \x96 zwei.dat");

    // Saving under a new name makes drei.dat the open folder, so the title has to leave zwei.dat
    // although the templates are the same.
    fileDialogs.results.push_back(inDir("drei.dat"));
    window->onCommand(cmdSaveFolderAs);
    EXPECT_EQ(host.captions.back(), "Quor \x96 drei.dat");

    fileDialogs.results.push_back(inDir("neu.dat"));
    window->onCommand(cmdNewFolder);
    EXPECT_EQ(host.captions.back(), "Quor \x96 neu.dat");
}

TEST(DocumentsDirectoryTest, TakesTheDesktopsDocumentsDirectoryOrHomeDokumente) {
    const fs::path home = "/home/anna";
    struct Case {
        std::string file; // user-dirs.dirs; "-" for none
        fs::path documents;
    };
    // Where the file gives no usable entry, the result is home/Dokumente. That covers a missing
    // file, another key, a relative path and a quote left open. Escaped quotes lose their
    // backslash, and of two entries the later one wins, so $HOME/a followed by $HOME/b gives
    // home/b.
    const std::vector<Case> cases = {
        {"-", home / "Dokumente"},
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home / "Dokumente"},
        {"# Kommentar\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home / "Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home / "Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Meine \\\"Akten\\\"\"\n", home / "Meine \"Akten\""},
        {"XDG_DOCUMENTS_DIR=\"/srv/akten\"\n", "/srv/akten"},
        // The home directory itself means none; a relative path is not allowed.
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home / "Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home / "Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"akten\"\n", home / "Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/offen\n", home / "Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", home / "b"},
    };
    // mkdtemp writes the generated name over the X's in this buffer, so the string must be
    // writable and is turned into a path only afterwards.
    std::string pattern = (fs::temp_directory_path() / "quor-dirs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path config = pattern;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        fs::remove(config / "user-dirs.dirs");
        if (test.file != "-") {
            // The temporary stream is closed at the end of the statement, so the text is on disk
            // before documentsDirectory reads it.
            std::ofstream(config / "user-dirs.dirs") << test.file;
        }
        EXPECT_EQ(documentsDirectory(home, config), test.documents);
    }
    fs::remove_all(config);
}

// The quor command's start: the user's folders live in Dokumente/Quor, the settings file stays in
// the start directory.
class FolderHomeTest : public ShellTest {
protected:
    // The home directory is only named here, not created: the first start has to make it, and
    // tests that need it beforehand create it themselves.
    void SetUp() override {
        ShellTest::SetUp();
        options.folderHome = FolderHome{dir / "Dokumente" / "Quor", QUOR_DEMO_FOLDER};
        home = options.folderHome->directory;
    }

    StartOptions options;
    fs::path home;
};

TEST_F(FolderHomeTest, FirstStartMakesTheFolderHomeWithTheDemoFolderAndTheDialogsStartThere) {
    startWindow(options);
    EXPECT_EQ(readBytes(home / "DEMO.DAT"), readBytes(QUOR_DEMO_FOLDER));
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().folderPath.text(), (home / "DEMO.DAT").string());
    EXPECT_EQ(host.captions.back(), "Quor \x96 DEMO.DAT");
    EXPECT_TRUE(boxes.calls.empty());
    // The start changes the working directory of the whole process to the folder home, while
    // Quor.INI stays in dir.
    EXPECT_EQ(fs::current_path(), home);
    EXPECT_FALSE(fs::exists(dir / "DEMO.DAT"));
    endRun();
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes((home / "DEMO.DAT").string()));

    // The next start finds its settings and copies nothing again, nor asks anything.
    fs::current_path(dir);
    // The file gets content of its own between the runs; the count of 1 below belongs to it, so a
    // second copy of the demo must not have replaced it.
    writeFolderFile(home / "DEMO.DAT", {"Eigen"});
    startWindow(options);
    ASSERT_EQ(state().templates.count(), 1);
    EXPECT_TRUE(boxes.calls.empty());
}

// The existing file differs from DEMO.DAT only in case. On a case-sensitive file system both could
// stand side by side, so the start has to compare names without regard to case.
TEST_F(FolderHomeTest, FirstStartKeepsADemoFolderThatIsThere) {
    fs::create_directories(home);
    writeFolderFile(home / "demo.dat", {"Eigen"});
    startWindow(options);
    EXPECT_EQ(state().folderPath.text(), (home / "demo.dat").string());
    EXPECT_EQ(state().templates.count(), 1);
    EXPECT_FALSE(fs::exists(home / "DEMO.DAT"));
}

TEST_F(FolderHomeTest, FoldersOfTheOldPlaceAreMovedOnYesWithEveryByteAndTheLastFollows) {
    // The path is relative to the old place. After the move it must be written back as the full
    // path in the new home, or the next start would miss the folder.
    writeBytes(dir / "Quor.INI", settingsBytes("DEMO.DAT"));
    fs::copy_file(QUOR_DEMO_FOLDER, dir / "DEMO.DAT");
    writeFolderFile(dir / "kunden.dat", {"Anna"});
    // The two files of this name hold different templates, so replacing either one would show in
    // the bytes.
    writeFolderFile(dir / "Doppelt.DAT", {"Hier"});
    fs::create_directories(home);
    writeFolderFile(home / "Doppelt.DAT", {"Dort", "Zwei"});
    std::ofstream(dir / "notiz.txt") << "bleibt";
    // The bytes are taken before the start, since the move removes the originals.
    const auto demo = readBytes(dir / "DEMO.DAT");
    const auto kunden = readBytes(dir / "kunden.dat");
    const auto here = readBytes(dir / "Doppelt.DAT");
    const auto there = readBytes(home / "Doppelt.DAT");

    boxes.answers.push_back(IDYES);
    startWindow(options);
    // The first box is the question, the second names the folder that could not be moved.
    ASSERT_GE(boxes.calls.size(), 2U);
    EXPECT_EQ(boxes.calls[0].caption, kMoveFoldersCaption);
    EXPECT_NE(boxes.calls[0].text.find(dir.string()), std::string::npos);
    EXPECT_NE(boxes.calls[0].text.find(home.string()), std::string::npos);
    EXPECT_EQ(readBytes(home / "DEMO.DAT"), demo);
    EXPECT_EQ(readBytes(home / "kunden.dat"), kunden);
    EXPECT_FALSE(fs::exists(dir / "DEMO.DAT"));
    EXPECT_FALSE(fs::exists(dir / "kunden.dat"));
    // A folder of the same name in the new place is never replaced; both stay as they were.
    EXPECT_EQ(readBytes(dir / "Doppelt.DAT"), here);
    EXPECT_EQ(readBytes(home / "Doppelt.DAT"), there);
    EXPECT_NE(boxes.calls[1].text.find("Doppelt.DAT"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "notiz.txt"));
    EXPECT_TRUE(fs::exists(dir / "Quor.INI"));

    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().folderPath.text(), (home / "DEMO.DAT").string());
    endRun();
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes((home / "DEMO.DAT").string()));
}

TEST_F(FolderHomeTest, NoLeavesTheFoldersAndIsNotAskedAgain) {
    writeBytes(dir / "Quor.INI", settingsBytes("kunden.dat"));
    writeFolderFile(dir / "kunden.dat", {"Anna"});

    boxes.answers.push_back(IDNO);
    startWindow(options);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_TRUE(fs::exists(dir / "kunden.dat"));
    EXPECT_FALSE(fs::exists(home / "kunden.dat"));
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().templates.count(), 1);
    EXPECT_EQ(fs::current_path(), home);
    endRun();
    // The settings come back byte for byte, so the relative path still means the start directory
    // although the run worked in home.
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes("kunden.dat"));

    // The first run left the working directory in home; the second must begin in dir again, where
    // Quor.INI lies.
    fs::current_path(dir);
    boxes.calls.clear();
    startWindow(options);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(state().folderOpen);
}

TEST_F(FolderHomeTest, AMoveThatFailsLosesNothing) {
    writeBytes(dir / "Quor.INI", settingsBytes("kunden.dat"));
    writeFolderFile(dir / "kunden.dat", {"Anna"});
    const auto kunden = readBytes(dir / "kunden.dat");
    fs::create_directories(home);
    // Mode 0555 lets the directory be listed and entered, but no file can be created in it.
    ASSERT_EQ(::chmod(home.c_str(), 0555), 0);
    // Root is not bound by permission bits, so the move would succeed under it and the test would
    // check nothing.
    quor::test::runUnprivileged(dir, [&] {
        boxes.answers.push_back(IDYES);
        startWindow(options);
        ASSERT_EQ(boxes.calls.size(), 2U);
        EXPECT_NE(boxes.calls[1].text.find("kunden.dat: keine Berechtigung"), std::string::npos)
            << boxes.calls[1].text;
        EXPECT_EQ(readBytes(dir / "kunden.dat"), kunden);
        EXPECT_TRUE(state().folderOpen);
        // The path keeps its old relative form, as the folder did not move.
        EXPECT_EQ(state().folderPath.text(), "kunden.dat");
        window.reset();
    });
    // A failed ASSERT in the lambda returns from the lambda alone, so it does not by itself skip
    // this line.
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
}

// Across file systems the move copies: the copy must be whole before the original goes.
TEST_F(FolderHomeTest, AMoveAcrossFileSystemsKeepsEveryByte) {
    struct stat here {};
    struct stat shm {};
    // On one device a plain rename would do and the copying would go untested, so the test is
    // skipped there.
    if (::stat(dir.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    std::string pattern = "/dev/shm/quor-move-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path other = pattern;
    writeFolderFile(dir / "kunden.dat", {"Anna", "Bert"});
    const auto kunden = readBytes(dir / "kunden.dat");
    // An empty result means the file was moved; otherwise the text holds the reason, as the second
    // call shows.
    EXPECT_EQ(moveFileInto(dir / "kunden.dat", other), "");
    EXPECT_EQ(readBytes(other / "kunden.dat"), kunden);
    EXPECT_FALSE(fs::exists(dir / "kunden.dat"));
    // A file there of that name stays, and so does the original.
    writeFolderFile(dir / "kunden.dat", {"Neu"});
    EXPECT_NE(moveFileInto(dir / "kunden.dat", other), "");
    EXPECT_EQ(readBytes(other / "kunden.dat"), kunden);
    EXPECT_TRUE(fs::exists(dir / "kunden.dat"));
    fs::remove_all(other);
}

} // namespace
} // namespace quor::shell::testing
