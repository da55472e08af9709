/*
 * Checks the text rules behind the installer: which files it copies, how titles and paths are put
 * together, which directories a path needs and how message texts are filled in. No test needs a
 * file on disk; texts go in and results are compared. Drive paths with backslashes and absolute
 * paths with slashes go through the same functions, so the tables of paths hold both kinds.
 */
#include "install/install_list.h"
#include "install/install_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quor::install {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(InstallList, HoldsTheFourFilesInCopyOrderWithTheProgramFileAsTheOnlyItem) {
    EXPECT_THAT(makeInstallList(), ElementsAre(InstallEntry{"DEMO.DAT", "DEMO.DAT", true},
                                               InstallEntry{"Quor", "QUOR.EXE", false},
                                               InstallEntry{"QUOR.INI", "QUOR.INI", true},
                                               InstallEntry{"QUOR.HLP", "QUOR.HLP", true}));
}

TEST(InstallList, APlainFilesTitleIsItsNameWithTheFirstCharacterUpperCased) {
    EXPECT_EQ(plainFileTitle("demo.dat"), "Demo.dat");
    EXPECT_EQ(plainFileTitle("A:\\SUB\\quor.hlp"), "Quor.hlp");
    // A drive's colon ends the directory part just as a backslash does. The umlaut is a single
    // byte, E4 becoming C4, so upper-casing must reach past ASCII.
    EXPECT_EQ(plainFileTitle("A:\xE4nderung.txt"), "\xC4nderung.txt");
    EXPECT_EQ(plainFileTitle(""), "");
}

TEST(InstallPaths, TargetAndSourcePathsAreBuiltAsTheOldDesktopBuiltThem) {
    EXPECT_EQ(targetPath("C:\\Quor", "QUOR.EXE"), "C:\\Quor\\QUOR.EXE");
    EXPECT_EQ(targetPath("C:\\Quor\\", "QUOR.EXE"), "C:\\Quor\\QUOR.EXE");
    EXPECT_EQ(targetPath("C:\\", "QUOR.EXE"), "C:\\QUOR.EXE");
    // A source is joined without a separator, which leaves a path relative to the drive's current
    // directory.
    EXPECT_EQ(sourcePath("A:", "QUOR.EXE"), "A:QUOR.EXE");
    EXPECT_EQ(sourcePath("", "QUOR.EXE"), "QUOR.EXE");
}

struct LevelsCase {
    const char* path;
    std::vector<std::string> levels;
};

TEST(InstallPaths, AFileNameJoinsTheDirectoryWithItsOwnSeparator) {
    // A separator at the end is not doubled. "/opt\\quor", which holds both kinds, goes on with a
    // backslash, and so does a directory without any separator, even an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Quor", "C:\\Quor\\DEMO.DAT"},
        {"C:\\Quor\\", "C:\\Quor\\DEMO.DAT"},
        {"/opt/quor", "/opt/quor/DEMO.DAT"},
        {"/opt/quor/", "/opt/quor/DEMO.DAT"},
        {"/opt\\quor", "/opt\\quor\\DEMO.DAT"},
        {"C:", "C:\\DEMO.DAT"},
        {"Quor", "Quor\\DEMO.DAT"},
        {"", "\\DEMO.DAT"},
    };
    for (const auto& [directory, path] : cases) {
        EXPECT_EQ(targetPath(directory, "DEMO.DAT"), path) << directory;
    }
}

TEST(InstallPaths, ATildeAtTheStartIsTheHomeDirectory) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"~", "/home/anna"},
        {"~/Quor", "/home/anna/Quor"},
        {"~\\Quor", "/home/anna\\Quor"},
        // Only a "~" of its own: other names keep it.
        {"~anna/Quor", "~anna/Quor"},
        {"C:\\~Quor", "C:\\~Quor"},
        {"/tmp/~", "/tmp/~"},
    };
    for (const auto& [typed, directory] : cases) {
        EXPECT_EQ(withHomeDirectory(typed, "/home/anna"), directory) << typed;
    }
    // Without a home directory a leading "~" has no result, but a path that does not need one
    // passes through unchanged.
    EXPECT_EQ(withHomeDirectory("~/Quor", std::nullopt), std::nullopt);
    EXPECT_EQ(withHomeDirectory("C:\\Quor", std::nullopt), "C:\\Quor");
}

TEST(InstallPaths, AFilePathNeedsEveryLevelOfItsDirectoryOutermostFirst) {
    // Both separators split a path, and each level is the whole text up to it, ready to be created
    // in turn. The root of "/QUOR.EXE" is no level, as there is nothing to create.
    const LevelsCase cases[] = {
        {"C:\\Quor\\QUOR.EXE", {"C:", "C:\\Quor"}},
        {"D:\\Progs\\Quor\\DEMO.DAT", {"D:", "D:\\Progs", "D:\\Progs\\Quor"}},
        {"A:DEMO.DAT", {"A:"}},
        {"QUOR.EXE", {}},
        {"Quor\\QUOR.EXE", {"Quor"}},
        // This system's absolute paths, the system directory among them.
        {"/home/u/.local/share/quor/system\\BWCC.DLL",
         {"/home", "/home/u", "/home/u/.local", "/home/u/.local/share", "/home/u/.local/share/quor",
          "/home/u/.local/share/quor/system"}},
        {"/QUOR.EXE", {}},
    };
    for (const LevelsCase& item : cases) {
        EXPECT_THAT(directoriesOf(item.path), ElementsAreArray(item.levels)) << item.path;
    }
}

TEST(InstallPaths, OnlyALetterAndAColonIsABareDrive) {
    EXPECT_TRUE(isBareDrive("C:"));
    EXPECT_TRUE(isBareDrive("d:"));
    EXPECT_FALSE(isBareDrive("C:\\"));
    EXPECT_FALSE(isBareDrive("C"));
    EXPECT_FALSE(isBareDrive(""));
    EXPECT_FALSE(isBareDrive("1:"));
}

TEST(InstallPaths, TheArgumentsOfATextAreNotReadAsFormats) {
    // The inserted name itself holds "%s" and "%d", which must come out as given and not take a
    // further argument.
    EXPECT_EQ(formatText("Die Datei %s kann nicht gelesen werden!", "A:%s%d.DAT"),
              "Die Datei A:%s%d.DAT kann nicht gelesen werden!");
    EXPECT_EQ(formatText("[AddItem(%s, %s)]", "C:\\%s", "Quor"), "[AddItem(C:\\%s, Quor)]");
    EXPECT_EQ(formatText("[CreateGroup(%s)]", "Quor"), "[CreateGroup(Quor)]");
}

} // namespace
} // namespace quor::install
