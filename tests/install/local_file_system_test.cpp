#include "install/install_texts.h"
#include "install/install_window.h"
#include "install/local_file_system.h"
#include "platform/progman/drive_map.h"
#include "tests/install/desktop_entry_reader.h"
#include "tests/install/scripted_platform.h"
#include "tests/install/temporary_directory.h"

#include <array>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quor::install {
namespace {

using testing::readText;
using testing::TemporaryDirectory;

// One row of the table: a path as the installer writes it and the local path it must give, or no
// value when the drive has no place here.
struct MapCase {
    const char* path;
    std::optional<std::string> local;
};

TEST(DriveMap, PutsTheOldDrivesOntoTheirPlaces) {
    // The places are given in the order A, B, C. The second is also the current drive:
    // "\DEMO.DAT", which has a root but no drive letter, becomes /start/DEMO.DAT.
    const platform::DriveMap drives{"/disk", "/start", "/home/u"};
    // Doubled and trailing separators vanish, so "C:\\Quor\" with two backslashes after the colon
    // gives /home/u/Quor. Bytes above ASCII are converted: the single byte FC becomes the UTF-8
    // pair C3 BC.
    const MapCase cases[] = {
        {"A:DEMO.DAT", "/disk/DEMO.DAT"},
        {"a:\\DEMO.DAT", "/disk/DEMO.DAT"},
        {"B:QUOR.EXE", "/start/QUOR.EXE"},
        {"C:\\Quor\\QUOR.EXE", "/home/u/Quor/QUOR.EXE"},
        {"C:\\\\Quor\\", "/home/u/Quor"},
        {"c:Quor", "/home/u/Quor"},
        {"C:", "/home/u"},
        {"C:\\M\xFCller", "/home/u/M\xC3\xBCller"},
        // This system's own paths are used as they stand, backslashes as separators.
        {"/opt/quor\\QUOR.EXE", "/opt/quor/QUOR.EXE"},
        {"/opt/quor/\\QUOR.EXE", "/opt/quor/QUOR.EXE"},
        {"Quor\\QUOR.EXE", "Quor/QUOR.EXE"},
        {"\\DEMO.DAT", "/start/DEMO.DAT"},
        {"D:\\Progs", std::nullopt},
        {"Z:", std::nullopt},
    };
    for (const MapCase& item : cases) {
        const auto local = drives.localPath(item.path);
        if (item.local) {
            // Fatal, because the next line reads the value.
            ASSERT_TRUE(local.has_value()) << item.path;
            EXPECT_EQ(local->string(), *item.local) << item.path;
        } else {
            EXPECT_FALSE(local.has_value()) << item.path;
        }
    }
    // A map without places gives no path even for the letters it knows.
    EXPECT_FALSE(platform::DriveMap{}.localPath("A:DEMO.DAT").has_value());
}

// Drive A is the disk, C the home directory, and B the temporary directory that holds them both,
// so the same file can be reached through more than one drive.
class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        disk = temporary.path() / "disk";
        home = temporary.path() / "home";
        system = temporary.path() / "system";
        for (const auto& directory : {disk, home, system}) {
            std::filesystem::create_directories(directory);
        }
    }

    // The stream closes at the end of the statement, so the bytes can be read back at once. Binary
    // mode keeps them unchanged.
    void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Copies until a read gives 0 bytes or fails; a failed read is not reported here but shows in
    // the caller's comparison of contents. With "demo" the first read gives 4 and the second 0.
    // The caller still has to call finish().
    static void copy(InstallFile& from, InstallFile& to) {
        std::array<char, 8> buffer{};
        while (true) {
            const auto got = from.read(buffer);
            if (!got || *got == 0) {
                break;
            }
            EXPECT_EQ(to.write(std::span<const char>(buffer.data(), *got)), *got);
        }
    }

    // A file made and finished with the bytes.
    bool make(std::string_view path, FileMode mode, std::string_view bytes = {}) {
        // The order of the conditions matters: finish() is reached only when all bytes were taken.
        // After a short write the result is false and the file is given up unfinished, so the name
        // keeps what it had.
        const auto target = files.createFile(path, mode);
        return target != nullptr &&
               target->write(std::span<const char>(bytes.data(), bytes.size())) == bytes.size() &&
               target->finish();
    }

    mode_t modeOf(const std::filesystem::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        // Drops the file type and keeps the permission bits with setuid, setgid and sticky: a
        // regular file's 0100644 becomes 0644.
        return status.st_mode & 07777;
    }

    TemporaryDirectory temporary;
    std::filesystem::path disk;
    std::filesystem::path home;
    std::filesystem::path system;
    // Built before SetUp runs, when disk, home and system are still empty paths. The places are
    // therefore spelled out from temporary, which has to be declared first, and must agree with
    // those in SetUp.
    LocalFileSystem files{
        platform::DriveMap{temporary.path() / "disk", temporary.path(), temporary.path() / "home"},
        temporary.path() / "system"};
};

TEST_F(LocalFiles, FindsTheFixedNamesWithoutRegardToCase) {
    write(disk / "demo.dat", "demo");
    const auto source = files.openExisting("A:DEMO.DAT");
    ASSERT_NE(source, nullptr);

    std::filesystem::create_directories(home / "Quor");
    write(home / "Quor" / "quor.ini", "old");
    // The existing quor.ini is the target although the name is given in capitals. Otherwise two
    // settings files differing only in case would lie side by side.
    const auto target = files.createFile("C:\\Quor\\QUOR.INI", FileMode::plain);
    ASSERT_NE(target, nullptr);
    copy(*source, *target);
    EXPECT_TRUE(target->finish());
    EXPECT_EQ(readText(home / "Quor" / "quor.ini"), "demo");
    EXPECT_FALSE(std::filesystem::exists(home / "Quor" / "QUOR.INI"));

    // The exact spelling wins when both are there.
    write(disk / "DEMO.DAT", "exact");
    EXPECT_EQ(files.localFile("A:DEMO.DAT")->filename(), "DEMO.DAT");
    // The directories keep the case they were given.
    EXPECT_FALSE(files.entryExists("C:\\quor"));
    // Only the last part of a path is matched without regard to case when a file is opened;
    // entryExists finds "Quor" but not "quor".
    EXPECT_TRUE(files.entryExists("C:\\Quor"));
}

TEST_F(LocalFiles, GivesTheProgramFileTheExecutePermissionAndOthersTheNormalMode) {
    // Fixes the mask so that the expected modes do not depend on the caller's: 0777 without 022 is
    // 0755, 0666 without 022 is 0644. The mask belongs to the whole process, so the old one is put
    // back at the end.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(make("C:\\QUOR.EXE", FileMode::program));
    EXPECT_TRUE(make("C:\\QUOR.INI", FileMode::plain));
    EXPECT_EQ(modeOf(home / "QUOR.EXE"), 0755U);
    EXPECT_EQ(modeOf(home / "QUOR.INI"), 0644U);

    // A program file that was there without the permission gets it.
    ASSERT_EQ(::chmod((home / "QUOR.EXE").c_str(), 0600), 0);
    EXPECT_TRUE(make("C:\\QUOR.EXE", FileMode::program));
    // The mode comes from the request, not from the file being replaced, whose 0600 would leave
    // the program impossible to start.
    EXPECT_EQ(modeOf(home / "QUOR.EXE"), 0755U);
    ::umask(mask);
}

TEST_F(LocalFiles, AFinishedFileReplacesTheOldOneAndAnUnfinishedOneLeavesIt) {
    write(home / "QUOR.HLP", "a long old help file");
    {
        // The block ends the target's life without finish(), which is how a copy is given up.
        auto target = files.createFile("C:\\QUOR.HLP", FileMode::plain);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->write(std::span<const char>("half", 4)), 4U);
        // Given up: the old file stays and no temporary is left beside it.
    }
    EXPECT_EQ(readText(home / "QUOR.HLP"), "a long old help file");
    EXPECT_TRUE(make("C:\\QUOR.HLP", FileMode::plain, "new"));
    EXPECT_EQ(readText(home / "QUOR.HLP"), "new");
    // Counts the entries of the directory. Exactly one means that neither the abandoned nor the
    // finished file left a temporary behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(LocalFiles, AFileBeingReadIsNotTruncatedUnderAnyOfItsNames) {
    write(disk / "DEMO.DAT", "demo folder");
    // A second name for the same file, which no comparison of path texts would find. The refusal
    // has to go by the identity of the file.
    ASSERT_EQ(::link((disk / "DEMO.DAT").c_str(), (home / "LINK.DAT").c_str()), 0);
    const std::string names[] = {"A:\\DEMO.DAT", "B:disk\\demo.dat", "C:\\LINK.DAT",
                                 (disk / "DEMO.DAT").string()};
    {
        const auto source = files.openExisting("A:DEMO.DAT");
        ASSERT_NE(source, nullptr);
        for (const std::string& name : names) {
            EXPECT_EQ(files.createFile(name, FileMode::plain), nullptr) << name;
            // Checked after each refusal, since a file opened for writing with truncation would
            // already be empty even if no handle came back.
            EXPECT_EQ(readText(disk / "DEMO.DAT"), "demo folder") << name;
        }
        std::array<char, 16> buffer{};
        // The open source still gives all 11 bytes of "demo folder" in one read.
        EXPECT_EQ(source->read(buffer), 11U);
    }
    // Once the source is closed the other name is an ordinary target again; it is replaced,
    // and the disk keeps its file.
    EXPECT_TRUE(make("C:\\LINK.DAT", FileMode::plain, "new"));
    EXPECT_EQ(readText(home / "LINK.DAT"), "new");
    // Writing into the old file would have changed both names, so the disk's copy shows that
    // LINK.DAT was given a file of its own.
    EXPECT_EQ(readText(disk / "DEMO.DAT"), "demo folder");
}

TEST_F(LocalFiles, ReadsASourceThatMayNotBeWritten) {
    write(disk / "QUOR.HLP", "help");
    // 0444 has no write permission for anyone, so opening a source must ask for read access alone.
    ASSERT_EQ(::chmod((disk / "QUOR.HLP").c_str(), 0444), 0);
    EXPECT_NE(files.openExisting("A:QUOR.HLP"), nullptr);
}

TEST_F(LocalFiles, OpensNoDirectoryAndNoMissingFile) {
    // A directory under the name of a file. POSIX lets a directory be opened for reading, so a
    // successful open alone does not prove that there is a file.
    std::filesystem::create_directories(disk / "DEMO.DAT");
    EXPECT_EQ(files.openExisting("A:DEMO.DAT"), nullptr);
    EXPECT_FALSE(files.canOpenReadWrite("A:DEMO.DAT"));
    EXPECT_EQ(files.openExisting("A:QUOR.EXE"), nullptr);
    EXPECT_FALSE(files.canOpenReadWrite("A:QUOR.EXE"));
    // Drive D has no place in the map; such a path fails like a missing file.
    EXPECT_EQ(files.openExisting("D:QUOR.EXE"), nullptr);
    EXPECT_EQ(files.createFile("D:\\QUOR.EXE", FileMode::plain), nullptr);
}

TEST_F(LocalFiles, DirectorySearchesFindFilesTooAndCreationTakesOneLevel) {
    write(home / "Quor", "a file");
    EXPECT_TRUE(files.entryExists("C:\\Quor"));
    // A directory is no file to replace.
    std::filesystem::create_directories(home / "Dir");
    EXPECT_EQ(files.createFile("C:\\Dir", FileMode::plain), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(home / "Dir"));
    // The name is taken by a regular file. The next call fails for another reason: its parent does
    // not exist yet, and succeeds once that has been made by a call of its own.
    EXPECT_FALSE(files.createDirectory("C:\\Quor"));
    EXPECT_FALSE(files.createDirectory("C:\\Progs\\Quor"));
    EXPECT_TRUE(files.createDirectory("C:\\Progs"));
    EXPECT_TRUE(files.createDirectory("C:\\Progs\\Quor"));
    EXPECT_TRUE(std::filesystem::is_directory(home / "Progs" / "Quor"));
    EXPECT_FALSE(files.createDirectory("D:\\Progs"));
}

TEST_F(LocalFiles, NamesTheSystemDirectoryAndFindsTheLibraryInIt) {
    EXPECT_EQ(files.systemDirectory(), system.string());
    EXPECT_EQ(files.homeDirectory(), home.string());
    // Mixes both separators, as in "/tmp/x/system\BWCC.DLL". Beginning with a slash it counts as a
    // path of this system, and the backslash becomes a separator.
    const std::string library = *files.systemDirectory() + "\\BWCC.DLL";
    EXPECT_FALSE(files.canOpenReadWrite(library));
    write(system / "bwcc.dll", "library");
    EXPECT_TRUE(files.canOpenReadWrite(library));
}

// One installer run on the real file system: the user types the directory and answers yes when
// it exists.
struct RunOnDisk {
    void run(InstallFileSystem& files, std::string typed) {
        host.setupScript = [typed = std::move(typed)](testing::ScriptedDialog& dialog) {
            dialog.retype(111, typed);
            dialog.click(112);
        };
        host.answers = {platform::IDYES};
        InstallWindow window{host, files, exchange};
        host.window = &window;
        ASSERT_TRUE(window.setUp());
        poster.runAll();
        host.window = nullptr;
    }

    // Members are built in this order, and the later ones are given the earlier ones: the exchange
    // needs the poster, the host the log and the poster, the server the exchange and the log.
    testing::Log log;
    testing::ScriptedPoster poster;
    platform::DdeExchange exchange{poster};
    testing::ScriptedHost host{log, poster};
    testing::RecordingServer server{exchange, log};
};

// A run into an existing directory where someone has planted links to files outside it: the
// installer replaces each name and never writes into what it points to.
TEST(PlantedLinks, AreReplacedAndWhatTheyNameStaysAsItWas) {
    TemporaryDirectory temporary;
    const std::filesystem::path home = temporary.path() / "home";
    const std::filesystem::path disk = temporary.path() / "disk";
    const std::filesystem::path target = home / "geteilt";
    const std::filesystem::path system = temporary.path() / "system";
    const std::filesystem::path outside = temporary.path() / "outside";
    for (const auto& directory : {disk, target, system, outside}) {
        std::filesystem::create_directories(directory);
    }
    for (const char* name : {"DEMO.DAT", "QUOR.EXE", "QUOR.INI", "QUOR.HLP", "BWCC.DLL"}) {
        std::ofstream(disk / name, std::ios::binary) << "new " << name;
    }
    struct Outside {
        std::filesystem::path file;
        mode_t mode;
    };
    // The modes are noted because a change of permissions made through a link would alter the file
    // outside even where its bytes stay the same.
    const Outside kept[] = {{outside / "privat.txt", 0600},
                            {outside / "hart.txt", 0640},
                            {outside / "lesbar.txt", 0644}};
    for (const Outside& file : kept) {
        std::ofstream(file.file, std::ios::binary) << "mine: " << file.file.filename().string();
        ASSERT_EQ(::chmod(file.file.c_str(), file.mode), 0);
    }
    std::filesystem::create_symlink(kept[0].file, target / "DEMO.DAT");
    // A hard link, where no link is visible in the path: opening QUOR.EXE for writing would reach
    // hart.txt directly. Hard links work only within one file system, which the common temporary
    // directory provides.
    ASSERT_EQ(::link(kept[1].file.c_str(), (target / "QUOR.EXE").c_str()), 0);
    // Links to nothing yet: following them would make a file out there.
    std::filesystem::create_symlink(outside / "neu.ini", target / "quor.ini");
    std::filesystem::create_symlink(kept[2].file, target / "QUOR.HLP");
    std::filesystem::create_symlink(outside / "bwcc.dll", system / "BWCC.DLL");

    LocalFileSystem files{platform::DriveMap{disk, temporary.path(), home}, system};
    RunOnDisk installer;
    installer.run(files, "C:\\geteilt");

    // A single box, the question about the directory, means that no file was reported as failed.
    ASSERT_EQ(installer.host.boxes.size(), 1U);
    EXPECT_EQ(installer.host.boxes[0].text, kDirectoryExistsQuestion);
    for (const Outside& file : kept) {
        EXPECT_EQ(readText(file.file), "mine: " + file.file.filename().string()) << file.file;
        struct stat status {};
        ASSERT_EQ(::stat(file.file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, file.mode) << file.file;
    }
    EXPECT_FALSE(std::filesystem::exists(outside / "neu.ini"));
    EXPECT_FALSE(std::filesystem::exists(outside / "bwcc.dll"));
    // Each name is now a plain file of the installer's own, and nothing else is left there.
    const std::pair<std::filesystem::path, const char*> installed[] = {
        {target / "DEMO.DAT", "DEMO.DAT"},
        {target / "QUOR.EXE", "QUOR.EXE"},
        {target / "quor.ini", "QUOR.INI"},
        {target / "QUOR.HLP", "QUOR.HLP"},
        {system / "BWCC.DLL", "BWCC.DLL"}};
    // symlink_status looks at the name itself. The plain status would follow a link left in place
    // and report the file behind it. The settings file keeps the lower-case spelling of the link
    // it replaced.
    for (const auto& [path, name] : installed) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)))
            << path;
        EXPECT_EQ(readText(path), std::string("new ") + name) << path;
    }
    // Four names belong here, the library being in the system directory. A fifth would be a
    // leftover temporary.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target),
                            std::filesystem::directory_iterator()),
              4);
}

// The installation run into the directory that holds the disk: the disk in ~/Quor, the
// installer started there.
struct OwnDiskCase {
    const char* name;
    const char* typed;
};

// The members are initialised in the order they are declared, each from the one before it.
class IntoTheDisk : public ::testing::TestWithParam<OwnDiskCase> {
protected:
    TemporaryDirectory temporary;
    std::filesystem::path home = temporary.path() / "home";
    std::filesystem::path disk = home / "Quor";
};

TEST_P(IntoTheDisk, StopsAtTheFirstFileAndLeavesTheDiskAsItWas) {
    std::filesystem::create_directories(disk);
    std::map<std::string, std::string> content;
    for (const char* name : {"DEMO.DAT", "QUOR.EXE", "QUOR.INI", "QUOR.HLP", "BWCC.DLL"}) {
        content[name] = std::string("contents of ") + name;
        std::ofstream(disk / name, std::ios::binary) << content[name];
    }
    // Drives A and B are both the disk, and the disk is also Quor on drive C, so each of the three
    // typed directories leads back to the files being read.
    LocalFileSystem files{platform::DriveMap{disk, disk, home}, temporary.path() / "system"};
    std::filesystem::create_directories(temporary.path() / "system");
    const std::string typed = GetParam().typed;
    RunOnDisk installer;
    installer.run(files, typed);

    std::vector<std::string> texts;
    for (const testing::ShownBox& box : installer.host.boxes) {
        texts.push_back(box.text);
    }
    // The expected message is put together with the installer's own functions, so it names the
    // path in the form that belongs to the typed directory.
    const std::string refused = formatText(kCannotCreateFormat, targetPath(typed, "DEMO.DAT"));
    // The directory exists, so the user was warned first and answered yes.
    EXPECT_THAT(texts, ::testing::ElementsAre(std::string(kDirectoryExistsQuestion), refused));
    // The source DEMO.DAT is open when its own name is asked for as the target, so the creation is
    // refused before a byte is lost. The other files must not have been touched either.
    for (const auto& [name, bytes] : content) {
        EXPECT_EQ(readText(disk / name), bytes) << name;
    }
    // The run goes on as after any failed copy: the library still reaches the system directory.
    EXPECT_EQ(readText(temporary.path() / "system" / "BWCC.DLL"), content["BWCC.DLL"]);
    // Only the group was made; after the failed copy no command for an item follows.
    EXPECT_THAT(installer.server.commands, ::testing::ElementsAre("[CreateGroup(Quor)]"));
}

// The names given here become the endings of the test names, which may hold only letters, digits
// and underscores, so the typed paths themselves could not serve.
INSTANTIATE_TEST_SUITE_P(Directories, IntoTheDisk,
                         ::testing::Values(OwnDiskCase{"Directory", "C:\\Quor"},
                                           OwnDiskCase{"DriveA", "A:"},
                                           // The root of the current drive, where it started.
                                           OwnDiskCase{"CurrentRoot", ""}),
                         [](const ::testing::TestParamInfo<OwnDiskCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace quor::install
