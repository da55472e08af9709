// The shared whole-file replacement of the folder and settings writers.
#include "platform/file_replace.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/unprivileged.h"

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <stdlib.h>
#include <string>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace quor::platform {
namespace {

namespace fs = std::filesystem;
using test::runUnprivileged;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

using test::FileSizeLimit;

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quor-replace-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "F.DAT";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    static void writeText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Replaces the file with the new text where no file may grow beyond 1000 bytes: a full
    // disk for the 5000 bytes of the new text.
    FileReplaceResult replaceOnAFullDisk() const {
        const FileSizeLimit limit(1000);
        return replaceFile(file, bytesOf(newText));
    }

    fs::path dir;
    fs::path file;
    const std::string newText = std::string(5000, 'n');
};

TEST_F(FileReplaceTest, NewContentReplacesTheOldWhole) {
    writeText(file, "old content, longer than the new");
    for (const WhenNoTemporary mode : {WhenNoTemporary::fail, WhenNoTemporary::overwriteInPlace}) {
        const FileReplaceResult result = replaceFile(file, bytesOf("new"), mode);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.way, FileReplaceWay::replaced);
        EXPECT_EQ(readText(file), "new");
        EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
        // The result names the file written and its stamp.
        EXPECT_EQ(result.written, fs::canonical(file));
        const struct stat info = statOf(file);
        EXPECT_EQ(result.stamp.inode, info.st_ino);
        EXPECT_EQ(result.stamp.size, 3);
        EXPECT_EQ(result.stamp.modifiedNanoseconds, info.st_mtim.tv_nsec);
    }
}

// However the path is spelt, the open file is named by its absolute path without links. A path
// without links is told apart on the way and named without asking the system.
TEST_F(FileReplaceTest, AnOpenFileIsNamedByItsAbsolutePathWithoutLinks) {
    writeText(file, "f");
    fs::create_directory(dir / "sub");
    writeText(dir / "sub" / "G.DAT", "g");
    fs::create_directory_symlink("sub", dir / "linkdir");
    fs::create_symlink("F.DAT", dir / "link.dat");
    const fs::path f = fs::canonical(file);
    const fs::path g = fs::canonical(dir / "sub" / "G.DAT");
    const struct {
        fs::path spelt;
        fs::path names;
        PathLinks links;
    } cases[] = {
        {dir / "F.DAT", f, PathLinks::none},
        {dir / "." / "F.DAT", f, PathLinks::none},
        {dir / "sub" / ".." / "F.DAT", f, PathLinks::none},
        {dir.string() + "//F.DAT", f, PathLinks::none},
        {"../F.DAT", f, PathLinks::none},
        {"G.DAT", g, PathLinks::none},
        {"./G.DAT", g, PathLinks::none},
        {"../sub/./G.DAT", g, PathLinks::none},
        {dir / "linkdir" / "G.DAT", g, PathLinks::unknown},
        {dir / "linkdir" / ".." / "F.DAT", f, PathLinks::unknown},
        {dir / "link.dat", f, PathLinks::unknown},
        {"/proc/self/cwd/G.DAT", g, PathLinks::unknown},
    };
    const fs::path before = fs::current_path();
    fs::current_path(dir / "sub");
    for (const auto& c : cases) {
        PathLinks links = PathLinks::none;
        const int fd = openFile(c.spelt, O_RDONLY | O_CLOEXEC, links);
        ASSERT_GE(fd, 0) << c.spelt << ": " << std::strerror(errno);
        EXPECT_EQ(links, c.links) << c.spelt;
        EXPECT_EQ(pathOfOpenFile(fd, c.spelt, links), c.names) << c.spelt;
        EXPECT_EQ(pathOfOpenFile(fd, c.spelt), c.names) << c.spelt;
        ::close(fd);
    }
    // Failures give the error of the plain open, links or not.
    fs::create_symlink("none", dir / "dangling");
    const struct {
        fs::path spelt;
        int flags;
        int error;
    } failures[] = {
        {dir / "none", O_RDONLY, ENOENT},
        {dir / "dangling", O_RDONLY, ENOENT},
        {dir / "linkdir" / "none", O_RDONLY, ENOENT},
        {dir / "sub", O_RDWR, EISDIR},
        {dir / "linkdir", O_RDWR, EISDIR},
        {dir / "F.DAT" / "x", O_RDONLY, ENOTDIR},
    };
    for (const auto& c : failures) {
        PathLinks links = PathLinks::none;
        errno = 0;
        EXPECT_EQ(openFile(c.spelt, c.flags, links), -1) << c.spelt;
        EXPECT_EQ(errno, c.error) << c.spelt;
        EXPECT_EQ(links, PathLinks::unknown) << c.spelt;
    }
    fs::current_path(before);
}

TEST_F(FileReplaceTest, TheTemporaryFileIsNamedAfterTheTarget) {
    EXPECT_EQ(temporaryPathFor("/home/anna/kunden.dat"), "/home/anna/.kunden.dat.quor-tmp");
    EXPECT_EQ(temporaryPathFor("DEMO.DAT"), ".DEMO.DAT.quor-tmp");
    EXPECT_EQ(safetyCopyPathFor("/home/anna/kunden.dat"), "/home/anna/.kunden.dat.quor-alt");
}

// A name too long to take the suffix (246 to 255 bytes) gets a shorter one, the same at every
// save and different for names that differ only in their end; a character is never cut.
TEST_F(FileReplaceTest, AVeryLongNameGetsAShorterTemporaryName) {
    const std::string umlaut = "\xC3\xBC";
    const std::string stem(199, 'k');
    for (const std::size_t length : {245U, 246U, 250U, 255U}) {
        const std::string name = std::string(length - 4, 'k') + ".DAT";
        for (const auto& named : {&temporaryPathFor, &safetyCopyPathFor}) {
            const std::string sibling = named(dir / name).filename().string();
            EXPECT_LE(sibling.size(), 255U) << length;
            EXPECT_EQ(named(dir / name), named(dir / name));
            if (length == 245) {
                EXPECT_EQ(sibling.size(), 255U);
                EXPECT_EQ(sibling.substr(0, name.size() + 1), "." + name);
            }
        }
        EXPECT_NE(temporaryPathFor(dir / name), safetyCopyPathFor(dir / name));
    }
    const std::string a = std::string(246, 'k') + "A.DAT";
    const std::string b = std::string(246, 'k') + "B.DAT";
    EXPECT_NE(temporaryPathFor(a), temporaryPathFor(b));
    // The kept start ends before a character that would be cut.
    const std::string wide = stem + umlaut + std::string(60, 'x');
    const std::string shortened = temporaryPathFor(wide).filename().string();
    EXPECT_EQ(shortened.substr(0, 1 + stem.size() + 1), "." + stem + "~");

    // Saved both ways: replaced, and in place with a second link.
    for (const bool linked : {false, true}) {
        const fs::path target = dir / (std::string(251, 'k') + ".DAT");
        writeText(target, "old");
        if (linked) {
            ASSERT_EQ(::link(target.c_str(), (dir / "G.DAT").c_str()), 0);
        }
        const FileReplaceResult result =
            replaceFile(target, bytesOf(newText), WhenNoTemporary::fail, InPlaceCopy::keep);
        ASSERT_TRUE(result.ok()) << result.errorNumber;
        EXPECT_EQ(result.way, linked ? FileReplaceWay::inPlace : FileReplaceWay::replaced);
        EXPECT_EQ(readText(target), newText);
        EXPECT_EQ(entries().size(), linked ? 2U : 1U);
    }
}

// Once the file has been replaced whole, the copy that an earlier interrupted overwrite left goes
// (beside it and in the state directory); only a save with a copy of its own clears them.
TEST_F(FileReplaceTest, AWholeReplacementRemovesACopyLeftByAnInterruptedSave) {
    writeText(file, "old");
    fs::create_directory(dir / "state");
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    for (const InPlaceCopy copy : {InPlaceCopy::none, InPlaceCopy::keep}) {
        const fs::path stateCopy = stateCopyPathFor(statOf(file));
        fs::create_directories(stateCopy.parent_path());
        writeText(safetyCopyPathFor(file), "older");
        writeText(stateCopy, "older");
        ASSERT_TRUE(replaceFile(file, bytesOf("new"), WhenNoTemporary::fail, copy).ok());
        const bool kept = copy == InPlaceCopy::none;
        EXPECT_EQ(fs::exists(safetyCopyPathFor(file)), kept);
        EXPECT_EQ(fs::exists(stateCopy), kept);
    }
    ::unsetenv("XDG_STATE_HOME");
}

// Replaced or, for a hard-linked file, written in place: a write that cannot be done whole
// leaves the old content and no other file.
TEST_F(FileReplaceTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    writeText(file, "old");
    for (const bool linked : {false, true}) {
        if (linked) {
            ASSERT_EQ(::link(file.c_str(), (dir / "G.DAT").c_str()), 0);
        }
        const FileReplaceResult result = replaceOnAFullDisk();
        EXPECT_EQ(result.status, FileReplaceStatus::cannotWrite) << linked;
        EXPECT_EQ(result.errorNumber, EFBIG) << linked;
        EXPECT_EQ(readText(file), "old") << linked;
        EXPECT_EQ(entries().size(), linked ? 2U : 1U);
    }
}

// Text is saved as its bytes, a zero byte among them.
TEST_F(FileReplaceTest, TextReplacesTheFileByteForByte) {
    writeText(file, "old");
    const std::string text("ne\0w\xe4", 5);
    ASSERT_TRUE(replaceFile(file, text).ok());
    EXPECT_EQ(readText(file), text);
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
}

// What a save killed between writing and renaming leaves behind goes with the next save.
TEST_F(FileReplaceTest, ALeftOverTemporaryIsRemovedByTheNextSave) {
    writeText(file, "old");
    writeText(temporaryPathFor(file), "half a folder");
    ASSERT_TRUE(replaceFile(file, bytesOf("new")).ok());
    EXPECT_EQ(readText(file), "new");
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));

    // A symbolic link under the temporary name goes too; what it points to stays.
    writeText(dir / "other", "other");
    fs::create_symlink(dir / "other", temporaryPathFor(file));
    ASSERT_TRUE(replaceFile(file, bytesOf("newer")).ok());
    EXPECT_EQ(readText(file), "newer");
    EXPECT_EQ(readText(dir / "other"), "other");
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT", "other"}));
}

// A temporary file that another save holds locked is its work in progress: it stays.
TEST_F(FileReplaceTest, ATemporaryInUseByAnotherSaveIsLeftAlone) {
    writeText(file, "old");
    const fs::path temporary = temporaryPathFor(file);
    writeText(temporary, "being written");
    const FileDescriptor other(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    const FileReplaceResult result = replaceFile(file, bytesOf("new"));
    EXPECT_EQ(result.status, FileReplaceStatus::cannotCreate);
    EXPECT_EQ(result.errorNumber, EBUSY);
    EXPECT_EQ(readText(file), "old");
    EXPECT_EQ(readText(temporary), "being written");
}

// Something that is not a plain file is never replaced by one, in either mode.
TEST_F(FileReplaceTest, TargetsThatAreNoPlainFileStay) {
    ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0600), 0);
    fs::create_directory(dir / "SUB.DAT");
    struct Case {
        const char* name;
        int error;
        fs::file_type type;
    };
    for (const Case& c : {Case{"PIPE", EINVAL, fs::file_type::fifo},
                          Case{"SUB.DAT", EISDIR, fs::file_type::directory}}) {
        for (const WhenNoTemporary mode :
             {WhenNoTemporary::fail, WhenNoTemporary::overwriteInPlace}) {
            const FileReplaceResult result = replaceFile(dir / c.name, bytesOf("x"), mode);
            EXPECT_EQ(result.status, FileReplaceStatus::cannotCreate) << c.name;
            EXPECT_EQ(result.errorNumber, c.error) << c.name;
            EXPECT_EQ(fs::symlink_status(dir / c.name).type(), c.type) << c.name;
        }
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"PIPE", "SUB.DAT"}));
}

// A directory that takes no new file: an existing file that may be written is written in place
// by either writer (growing and shrinking); a missing one cannot be made, and a write that cannot
// be done whole keeps the old content.
TEST_F(FileReplaceTest, ADirectoryThatTakesNoNewFileGetsAnExistingFileWrittenInPlace) {
    writeText(file, "old");
    const ino_t inode = statOf(file).st_ino;
    runUnprivileged(dir, [&] {
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        for (const WhenNoTemporary mode :
             {WhenNoTemporary::fail, WhenNoTemporary::overwriteInPlace}) {
            for (const std::string& text : {newText, std::string("new")}) {
                const FileReplaceResult result = replaceFile(file, bytesOf(text), mode);
                EXPECT_TRUE(result.ok()) << result.errorNumber;
                EXPECT_EQ(result.way, FileReplaceWay::inPlace);
                EXPECT_EQ(readText(file), text);
            }
            const FileReplaceResult missing = replaceFile(dir / "NEU.DAT", bytesOf("new"), mode);
            EXPECT_EQ(missing.status, FileReplaceStatus::cannotCreate);
            EXPECT_EQ(missing.errorNumber, EACCES);
        }
        const FileReplaceResult full = replaceOnAFullDisk();
        EXPECT_EQ(full.status, FileReplaceStatus::cannotWrite);
        EXPECT_EQ(full.errorNumber, EFBIG);
        EXPECT_EQ(readText(file), "new");
        ::chmod(dir.c_str(), 0755);
    });
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
}

// --- what the file carries besides its content ---

TEST_F(FileReplaceTest, AHardLinkedFileIsOverwrittenInPlaceUnderAllItsNames) {
    writeText(file, std::string(100, 'o'));
    ASSERT_EQ(::link(file.c_str(), (dir / "G.DAT").c_str()), 0);
    const ino_t inode = statOf(file).st_ino;
    for (const std::string& text : {newText, std::string("short")}) {
        const FileReplaceResult result = replaceFile(file, bytesOf(text));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.way, FileReplaceWay::inPlace);
        EXPECT_EQ(statOf(file).st_ino, inode);
        EXPECT_EQ(readText(file), text);
        EXPECT_EQ(readText(dir / "G.DAT"), text);
        EXPECT_EQ(result.stamp.size, static_cast<std::int64_t>(text.size()));
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT", "G.DAT"}));
}

std::string aclText(const fs::path& path) {
    const acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr) {
        return "?";
    }
    char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
    std::string result = text != nullptr ? text : "?";
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

// Sets an ACL; false where the file system keeps none.
bool setAcl(const fs::path& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
    const acl_t acl = ::acl_from_text(text);
    EXPECT_NE(acl, nullptr) << text;
    const int result = ::acl_set_file(path.c_str(), type, acl);
    const int error = errno;
    ::acl_free(acl);
    if (result != 0) {
        EXPECT_EQ(error, EOPNOTSUPP) << "setting the ACL " << text;
    }
    return result == 0;
}

std::string attribute(const fs::path& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) {
        return "(none)";
    }
    value.resize(static_cast<std::size_t>(size));
    return value;
}

TEST_F(FileReplaceTest, AReplacedFileKeepsItsAclAndExtendedAttributes) {
    writeText(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // The entry for another user widens the mask; the group itself may only read.
    if (!setAcl(file, "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---")) {
        GTEST_SKIP() << "the file system of " << dir << " keeps no POSIX ACLs";
    }
    ASSERT_EQ(::setxattr(file.c_str(), "user.quor", "wert", 4, 0), 0);
    const std::string acl = aclText(file);
    const mode_t mode = statOf(file).st_mode;
    const ino_t inode = statOf(file).st_ino;

    const FileReplaceResult result = replaceFile(file, bytesOf("new"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.way, FileReplaceWay::replaced);
    EXPECT_NE(statOf(file).st_ino, inode);
    EXPECT_EQ(readText(file), "new");
    EXPECT_EQ(aclText(file), acl);
    EXPECT_EQ(statOf(file).st_mode, mode);
    EXPECT_EQ(attribute(file, "user.quor"), "wert");
}

// A directory's default ACL is for new files: the replacement of an old file without ACL does
// not gain one.
TEST_F(FileReplaceTest, AReplacedFileDoesNotGainTheDirectorysDefaultAcl) {
    writeText(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    if (!setAcl(dir, "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT)) {
        GTEST_SKIP() << "the file system of " << dir << " keeps no POSIX ACLs";
    }
    ASSERT_TRUE(replaceFile(file, bytesOf("new")).ok());
    EXPECT_EQ(aclText(file), "user::rw-,group::r--,other::r--");
    EXPECT_EQ(statOf(file).st_mode & 07777, 0644U);
}

// The cases below need a file of another user or an attribute only root can set: root arranges
// them and the spare user saves.
class FileReplaceAsOtherUser : public FileReplaceTest {
protected:
    void SetUp() override {
        FileReplaceTest::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root can arrange a file that another user saves";
        }
        writeText(file, "old");
        test::giveTree(dir, test::kSpareUser, test::kSpareGroup);
    }

    // Saves as the spare user (in a child process) and says how the content came in.
    void saveAsSpareUser(const std::vector<gid_t>& groups, FileReplaceWay expected) {
        test::runAs(test::kSpareUser, test::kSpareGroup, groups, [&] {
            const FileReplaceResult result = replaceFile(file, bytesOf("new"));
            ASSERT_TRUE(result.ok()) << result.errorNumber;
            EXPECT_EQ(result.way, expected);
        });
        EXPECT_EQ(readText(file), "new");
        EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
    }
};

// A group-writable file of someone else keeps its owner: the new file could not be given it.
TEST_F(FileReplaceAsOtherUser, AFileOfAnotherOwnerIsOverwrittenInPlace) {
    ASSERT_EQ(::chown(file.c_str(), 0, test::kSpareGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    const ino_t inode = statOf(file).st_ino;
    saveAsSpareUser({}, FileReplaceWay::inPlace);
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(statOf(file).st_uid, 0U);
    EXPECT_EQ(statOf(file).st_gid, test::kSpareGroup);
    EXPECT_EQ(statOf(file).st_mode & 07777, 0664U);
}

// A shared file of someone else in a directory the saver may not write (world- or
// group-writable): written in place, still the same file with its owner and mode. A missing
// file there cannot be made; a write that cannot be done whole keeps the old content.
TEST_F(FileReplaceAsOtherUser, ASharedFileInADirectoryTheSaverMayNotWriteIsWrittenInPlace) {
    struct Case {
        gid_t group;
        mode_t mode;
    };
    ASSERT_EQ(::chown(dir.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    for (const Case& c : {Case{0, 0666}, Case{test::kSpareGroup, 0664}}) {
        writeText(file, "old");
        ASSERT_EQ(::chown(file.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        const ino_t inode = statOf(file).st_ino;
        test::runAs(test::kSpareUser, test::kSpareGroup, {}, [&] {
            const FileReplaceResult full = replaceOnAFullDisk();
            EXPECT_EQ(full.status, FileReplaceStatus::cannotWrite);
            EXPECT_EQ(full.errorNumber, EFBIG);
            EXPECT_EQ(readText(file), "old");

            const FileReplaceResult result = replaceFile(file, bytesOf(newText));
            ASSERT_TRUE(result.ok()) << result.errorNumber;
            EXPECT_EQ(result.way, FileReplaceWay::inPlace);

            const FileReplaceResult missing = replaceFile(dir / "NEU.DAT", bytesOf("new"));
            EXPECT_EQ(missing.status, FileReplaceStatus::cannotCreate);
            EXPECT_EQ(missing.errorNumber, EACCES);
        });
        EXPECT_EQ(readText(file), newText) << c.mode;
        const struct stat info = statOf(file);
        EXPECT_EQ(info.st_ino, inode);
        EXPECT_EQ(info.st_uid, 0U);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
    }
}

// The saver's own file with a group it belongs to: replaced, and the group comes along.
TEST_F(FileReplaceAsOtherUser, TheGroupIsCarriedOverWhereTheSaverMayGiveIt) {
    constexpr gid_t group = 100;
    ASSERT_EQ(::chown(file.c_str(), test::kSpareUser, group), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    const ino_t inode = statOf(file).st_ino;
    saveAsSpareUser({group}, FileReplaceWay::replaced);
    EXPECT_NE(statOf(file).st_ino, inode);
    EXPECT_EQ(statOf(file).st_uid, test::kSpareUser);
    EXPECT_EQ(statOf(file).st_gid, group);
    EXPECT_EQ(statOf(file).st_mode & 07777, 0660U);
}

// ... and where it may not (a group it does not belong to), the file is written in place.
TEST_F(FileReplaceAsOtherUser, AGroupTheSaverCannotGiveKeepsTheFileInPlace) {
    ASSERT_EQ(::chown(file.c_str(), test::kSpareUser, 0), 0);
    const ino_t inode = statOf(file).st_ino;
    saveAsSpareUser({}, FileReplaceWay::inPlace);
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(statOf(file).st_gid, 0U);
}

// An attribute that the saver can read but not set (security.* needs privileges).
TEST_F(FileReplaceAsOtherUser, AnAttributeTheSaverCannotSetKeepsTheFileInPlace) {
    if (::setxattr(file.c_str(), "security.quor", "x", 1, 0) != 0) {
        GTEST_SKIP() << "the file system of " << dir << " keeps no security attributes";
    }
    const ino_t inode = statOf(file).st_ino;
    saveAsSpareUser({}, FileReplaceWay::inPlace);
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(attribute(file, "security.quor"), "x");
}

// Root saving another user's file gives the new file that owner.
TEST_F(FileReplaceAsOtherUser, RootKeepsTheOwnerOfTheFile) {
    const ino_t inode = statOf(file).st_ino;
    ASSERT_TRUE(replaceFile(file, bytesOf("new")).ok());
    EXPECT_NE(statOf(file).st_ino, inode);
    EXPECT_EQ(statOf(file).st_uid, test::kSpareUser);
    EXPECT_EQ(statOf(file).st_gid, test::kSpareGroup);
}

} // namespace
} // namespace quor::platform
