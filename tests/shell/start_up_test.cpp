/*
 * Follows a run of the program from its settings file to the window state and back to disk.
 * Starting the window reads the settings record, takes the last folder path from it and tries to
 * load that folder; ending the run writes the record again. Files must therefore be in place
 * before startWindow, and state() must not be used after endRun, which destroys the window. Many
 * tests compare the settings file byte for byte, so a path or reserved byte lost on the way shows
 * up.
 */
#include "shell/messages.h"
#include "shell_test_support.h"
#include "tests/support/unprivileged.h"

#include <sys/stat.h>

namespace quor::shell::testing {
namespace {

using platform::MB_ICONEXCLAMATION;
using platform::MB_OK;

class StartUpTest : public ShellTest {};

TEST_F(StartUpTest, FirstStartWithoutSettingsFileCreatesItAtExit) {
    startWindow();
    EXPECT_FALSE(state().folderOpen);
    EXPECT_TRUE(state().folderSaved);
    // Without a settings file the path starts as a mask, which names no folder, so nothing is
    // loaded and no message appears.
    EXPECT_EQ(state().folderPath.text(), "*.DAT");
    EXPECT_EQ(state().templates.count(), 0);
    EXPECT_EQ(state().templates.capacity(), 500);
    EXPECT_EQ(state().templates.growthStep(), 200);
    EXPECT_TRUE(state().templates.equalKeysAllowed());
    EXPECT_EQ(state().printLayout, folder::defaultPrintLayout());
    EXPECT_EQ(state().defaultHeader, folder::defaultHeader());
    EXPECT_EQ(host.maximized, 1);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(state().settingsPath, dir / "Quor.INI");

    endRun();
    // The mask is written as the path, with zeros in the rest of the 86 bytes.
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes("*.DAT"));
}

TEST_F(StartUpTest, ReopensTheLastFolderWithoutOpeningTheEditor) {
    folder::PrintLayout layout;
    layout.offsetX = 15;
    writeFolderFile(dir / "kunden.dat", {"Zeta", "Anna", "Meier"}, layout);
    writeBytes(dir / "Quor.INI", settingsBytes(inDir("kunden.dat")));

    startWindow();
    EXPECT_TRUE(state().folderOpen);
    EXPECT_TRUE(state().folderSaved);
    EXPECT_EQ(state().folderPath.text(), inDir("kunden.dat"));
    ASSERT_EQ(state().templates.count(), 3);
    // Records are kept sorted by name, so Anna comes first although Zeta was inserted before her.
    EXPECT_EQ(state().templates.at(0)->recipientName(), "Anna");
    EXPECT_EQ(state().printLayout.offsetX, 15);
    EXPECT_EQ(state().folderHeader, folder::defaultHeader());
    // Reopening at start only loads the folder; the editor launcher must not run until the user
    // gives a command.
    EXPECT_TRUE(editor.openedOn.empty());
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(StartUpTest, LowerCaseSettingsFileIsUsedAndWrittenBackUnderItsName) {
    writeFolderFile(dir / "a.dat", {"Anna"});
    // Bytes behind the terminator and the reserved bytes belong to the record and come back.
    const std::vector<std::uint8_t> original =
        settingsBytes(inDir("a.dat"), "alt\xE4", {0x01, 0x80, 0xFF, 0x00, 0x7F, 0x22});
    writeBytes(dir / "quor.ini", original);

    startWindow();
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().settingsPath, dir / "quor.ini");
    endRun();

    EXPECT_EQ(readBytes(dir / "quor.ini"), original);
    // Writing under the fixed spelling would leave two settings files, and the next start would
    // prefer the new one.
    EXPECT_FALSE(fs::exists(dir / "Quor.INI"));
}

TEST_F(StartUpTest, MissingLastFolderStartsWithoutFolderAndKeepsItsPath) {
    const std::vector<std::uint8_t> original =
        settingsBytes(inDir("weg.dat"), "", {9, 8, 7, 6, 5, 4});
    writeBytes(dir / "Quor.INI", original);

    startWindow();
    EXPECT_FALSE(state().folderOpen);
    // The path outlives the failed lookup. Clearing it would make the file written at exit differ
    // from the original, and a folder that is only absent for a while would be forgotten.
    EXPECT_EQ(state().folderPath.text(), inDir("weg.dat"));
    EXPECT_TRUE(boxes.calls.empty());

    // The missing folder is passed over silently at start; the user hears of it on the first
    // command that needs an open folder.
    window->onCommand(cmdFillInTransfers);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].text, kOpenFolderFirstMessage);
    EXPECT_EQ(boxes.calls[0].caption, kNoTemplatesCaption);
    EXPECT_EQ(boxes.calls[0].flags, MB_OK | MB_ICONEXCLAMATION);

    endRun();
    EXPECT_EQ(readBytes(dir / "Quor.INI"), original);
}

TEST_F(StartUpTest, DamagedLastFolderIsReportedOnceAndLeavesNoFolderOpen) {
    // 500 bytes of the letter A exist and can be opened but do not parse as a folder, which sets
    // this case apart from a missing file.
    std::vector<std::uint8_t> damaged(500, 0x41);
    writeBytes(dir / "kaputt.dat", damaged);
    const std::vector<std::uint8_t> original = settingsBytes(inDir("kaputt.dat"));
    writeBytes(dir / "Quor.INI", original);

    startWindow();
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].text, "Der Ordner " + inDir("kaputt.dat") +
                                       " ist besch\xE4"
                                       "digt und kann nicht gelesen werden.");
    EXPECT_EQ(boxes.calls[0].caption, kErrorCaption);
    EXPECT_EQ(boxes.calls[0].flags, MB_OK | MB_ICONEXCLAMATION);
    // The message comes once the window is up.
    EXPECT_EQ(log.front(), "maximize");
    EXPECT_FALSE(state().folderOpen);
    EXPECT_EQ(state().templates.count(), 0);
    EXPECT_EQ(state().printLayout, folder::defaultPrintLayout());

    // Saving has nothing to write over the damaged file.
    window->onCommand(cmdSaveFolder);
    EXPECT_EQ(boxes.calls.back().text, kNoFolderOpenMessage);
    EXPECT_EQ(readBytes(dir / "kaputt.dat"), damaged);

    endRun();
    // The path of the damaged folder stays in the settings, so the next start tries it again.
    EXPECT_EQ(readBytes(dir / "Quor.INI"), original);
}

// A last folder that is there but cannot be opened is no missing one: the user hears why.
TEST_F(StartUpTest, ALastFolderThatCannotBeOpenedIsReported) {
    writeFolderFile(dir / "kunden.dat", {"Anna"});
    // The file stays readable but not writable. That is enough to refuse it, because a folder has
    // to open for both.
    ASSERT_EQ(::chmod((dir / "kunden.dat").c_str(), 0444), 0);
    // The path is stored relative here, and the message quotes it as stored, without the
    // directory.
    writeBytes(dir / "Quor.INI", settingsBytes("kunden.dat"));
    // Permission bits do not stop the superuser, so the start has to run without those rights for
    // the open to fail.
    quor::test::runUnprivileged(dir, [&] {
        startWindow();
        ASSERT_EQ(boxes.calls.size(), 1U);
        EXPECT_EQ(boxes.calls[0].text, "Der Ordner kunden.dat kann nicht ge\xF6"
                                       "ffnet werden: keine Berechtigung.");
        EXPECT_EQ(boxes.calls[0].caption, kErrorCaption);
        EXPECT_FALSE(state().folderOpen);
        EXPECT_EQ(state().folderPath.text(), "kunden.dat");
    });
}

TEST_F(StartUpTest, ShortSettingsFileReadsAsZeros) {
    writeFolderFile(dir / "a.dat", {"Anna"});
    std::vector<std::uint8_t> shortFile = settingsBytes(inDir("a.dat"));
    // One byte short of a full record. The path in the first 80 bytes is still complete, but a
    // short file is not used in part: every field reads as zero.
    shortFile.resize(85);
    writeBytes(dir / "Quor.INI", shortFile);

    startWindow();
    EXPECT_FALSE(state().folderOpen);
    EXPECT_EQ(state().folderPath.text(), "");
    endRun();
    // Exit writes a full record of zeros, so the path from the short file is gone afterwards.
    EXPECT_EQ(readBytes(dir / "Quor.INI"), std::vector<std::uint8_t>(86, 0));
}

TEST_F(StartUpTest, SettingsFileGoesToTheStartDirectoryAfterTheDirectoryChanged) {
    fs::create_directory(dir / "woanders");
    writeFolderFile(dir / "woanders" / "b.dat", {"Berta"});
    // Changes the current directory while the dialog is open, as browsing to another directory
    // does.
    fileDialogs.duringDialog = [&] { fs::current_path(dir / "woanders"); };
    fileDialogs.results.push_back(inDir("woanders/b.dat"));

    startWindow();
    window->onCommand(cmdOpenFolder);
    ASSERT_TRUE(state().folderOpen);
    ASSERT_EQ(fs::current_path(), dir / "woanders");
    endRun();

    // The settings path is fixed at start as a full path. A relative one would now resolve inside
    // woanders and put the file there.
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes(inDir("woanders/b.dat")));
    EXPECT_FALSE(fs::exists(dir / "woanders" / "Quor.INI"));
}

TEST_F(StartUpTest, WritingTheSettingsFileKeepsItsPermissions) {
    writeBytes(dir / "Quor.INI", settingsBytes("*.DAT"));
    ASSERT_EQ(::chmod((dir / "Quor.INI").c_str(), 0640), 0);
    startWindow();
    endRun();
    struct stat info {};
    ASSERT_EQ(::stat((dir / "Quor.INI").c_str(), &info), 0);
    // The mask strips the file type bits and leaves the permissions. A write that swaps in a new
    // file has to carry 0640 over, or the file would get the default mode.
    EXPECT_EQ(info.st_mode & 0777, 0640U);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(StartUpTest, SettingsAreWrittenOnceAndAlsoWhenTheWindowGoesAwayUnfinished) {
    startWindow();
    // finish() is not called here; destroying the window has to write the settings by itself.
    window.reset();
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes("*.DAT"));
}

} // namespace
} // namespace quor::shell::testing
