// Each system call of the file replacement failing in turn, put in through its table of calls:
// whatever fails, the old file is intact under every name and no temporary file is left.
#include "platform/file_calls.h"
#include "platform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quor::platform {
namespace {

namespace fs = std::filesystem;

enum class Call : std::uint8_t {
    open,
    read,
    write,
    fsync,
    fallocate,
    ftruncate,
    rename,
    stat,
    lstat,
    fchown,
    fchmod,
    listxattr
};

// Which files a failure hits: any, only the saved file (by its inode, or its names F.DAT and
// G.DAT for calls by path) or only the others (the temporary file, the copy, the directory).
enum class On : std::uint8_t { any, target, other };

struct Fault {
    Call call = Call::open;
    int error = 0;
    On on = On::any;
    bool once = false; // fails only the first time it hits, or every time
    int skip = 0;      // hits that still succeed first
    int withFlags = 0; // open: only with all of these flags
    bool armed = false;
    ino_t inode = 0;
};

Fault fault;

bool isTargetName(const char* path) {
    const std::string name = fs::path(path).filename().string();
    return name == "F.DAT" || name == "G.DAT";
}

bool isTargetFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_ino == fault.inode;
}

// Whether this call fails now; sets errno when it does.
bool hits(Call call, bool onTarget) {
    if (!fault.armed || fault.call != call || (fault.on == On::target && !onTarget) ||
        (fault.on == On::other && onTarget)) {
        return false;
    }
    if (fault.skip > 0) {
        --fault.skip;
        return false;
    }
    fault.armed = !fault.once;
    errno = fault.error;
    return true;
}

const FileCalls kFaultyCalls = [] {
    FileCalls calls = kSystemFileCalls;
    calls.open = [](const char* path, int flags, mode_t mode) {
        if ((flags & fault.withFlags) == fault.withFlags && hits(Call::open, isTargetName(path))) {
            return -1;
        }
        return kSystemFileCalls.open(path, flags, mode);
    };
    calls.read = [](int fd, void* data, std::size_t length) -> ssize_t {
        return hits(Call::read, isTargetFile(fd)) ? -1 : kSystemFileCalls.read(fd, data, length);
    };
    calls.write = [](int fd, const void* data, std::size_t length) -> ssize_t {
        return hits(Call::write, isTargetFile(fd)) ? -1 : kSystemFileCalls.write(fd, data, length);
    };
    calls.fsync = [](int fd) {
        return hits(Call::fsync, isTargetFile(fd)) ? -1 : kSystemFileCalls.fsync(fd);
    };
    calls.fallocate = [](int fd, int mode, off_t offset, off_t length) {
        return hits(Call::fallocate, isTargetFile(fd))
                   ? -1
                   : kSystemFileCalls.fallocate(fd, mode, offset, length);
    };
    calls.ftruncate = [](int fd, off_t length) {
        return hits(Call::ftruncate, isTargetFile(fd)) ? -1
                                                       : kSystemFileCalls.ftruncate(fd, length);
    };
    calls.rename = [](const char* from, const char* to) {
        return hits(Call::rename, isTargetName(to)) ? -1 : kSystemFileCalls.rename(from, to);
    };
    calls.stat = [](const char* path, struct stat* info) {
        return hits(Call::stat, isTargetName(path)) ? -1 : kSystemFileCalls.stat(path, info);
    };
    calls.lstat = [](const char* path, struct stat* info) {
        return hits(Call::lstat, isTargetName(path)) ? -1 : kSystemFileCalls.lstat(path, info);
    };
    calls.fchown = [](int fd, uid_t owner, gid_t group) {
        return hits(Call::fchown, false) ? -1 : kSystemFileCalls.fchown(fd, owner, group);
    };
    calls.fchmod = [](int fd, mode_t mode) {
        return hits(Call::fchmod, false) ? -1 : kSystemFileCalls.fchmod(fd, mode);
    };
    calls.listxattr = [](const char* path, char* list, std::size_t size) -> ssize_t {
        return hits(Call::listxattr, isTargetName(path))
                   ? -1
                   : kSystemFileCalls.listxattr(path, list, size);
    };
    return calls;
}();

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class FileFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quor-failure-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "F.DAT";
        state = dir / "state";
        fs::create_directory(state);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        fileCalls = kFaultyCalls;
    }
    void TearDown() override {
        fileCalls = kSystemFileCalls;
        fault = {};
        ::unsetenv("XDG_STATE_HOME");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A fresh old file, hard-linked as G.DAT when `linked`; the fault armed on its inode.
    void prepare(bool linked, const Fault& armed) {
        std::error_code ec;
        fs::remove(dir / "G.DAT", ec);
        fs::remove_all(state / "quor", ec);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << oldText;
        if (linked) {
            ASSERT_EQ(::link(file.c_str(), (dir / "G.DAT").c_str()), 0);
        }
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        fault = armed;
        fault.armed = true;
        fault.inode = info.st_ino;
    }

    // The names beside the state directory, and those in it.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const fs::path& place : {dir, state / "quor"}) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(place, ec)) {
                if (entry.path() != state) {
                    names.push_back(entry.path().filename().string());
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The failure contract: the old content under every name, nothing else left behind.
    void expectOldFileAlone(bool linked, const std::string& where) const {
        EXPECT_EQ(contentOf(file), oldText) << where;
        if (linked) {
            EXPECT_EQ(contentOf(dir / "G.DAT"), oldText) << where;
        }
        const std::vector<std::string> names =
            linked ? std::vector<std::string>{"F.DAT", "G.DAT"} : std::vector<std::string>{"F.DAT"};
        EXPECT_EQ(entries(), names) << where;
        EXPECT_EQ(findSafetyCopy(file).state, SafetyCopyState::none) << where;
    }

    fs::path dir;
    fs::path file;
    fs::path state;
    const std::string oldText = std::string(3000, 'o');
    const std::string newText = std::string(9000, 'n');
};

struct FailureCase {
    const char* name;
    Fault fault;
    FileReplaceStatus status;
};

// A file with one name is replaced through a temporary file; every step of that can fail.
TEST_F(FileFailureTest, EachFailingStepOfAReplacementKeepsTheOldFileAndNoTemporary) {
    const FailureCase cases[] = {
        {"following links", {.call = Call::lstat, .error = EIO}, FileReplaceStatus::cannotCreate},
        {"looking at the file",
         {.call = Call::stat, .error = EIO},
         FileReplaceStatus::cannotCreate},
        {"trying whether it may be written",
         {.call = Call::open, .error = EACCES, .on = On::target},
         FileReplaceStatus::cannotCreate},
        {"making the temporary file",
         {.call = Call::open, .error = EMFILE, .on = On::other, .withFlags = O_CREAT},
         FileReplaceStatus::cannotCreate},
        {"writing", {.call = Call::write, .error = ENOSPC}, FileReplaceStatus::cannotWrite},
        {"writing at the second piece",
         {.call = Call::write, .error = EIO, .skip = 1},
         FileReplaceStatus::cannotWrite},
        {"flushing",
         {.call = Call::fsync, .error = EIO, .on = On::other},
         FileReplaceStatus::cannotSync},
        {"renaming", {.call = Call::rename, .error = EXDEV}, FileReplaceStatus::cannotReplace},
        {"renaming on a failing disk",
         {.call = Call::rename, .error = EIO},
         FileReplaceStatus::cannotReplace},
    };
    for (const FailureCase& c : cases) {
        prepare(false, c.fault);
        // Written in pieces of at most 4096 bytes, so that the second piece can fail.
        fileCalls.write = [](int fd, const void* data, std::size_t length) -> ssize_t {
            return kFaultyCalls.write(fd, data, std::min<std::size_t>(length, 4096));
        };
        const FileReplaceResult result = replaceFile(file, bytesOf(newText));
        fileCalls = kFaultyCalls;
        fault.armed = false;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.errorNumber, c.fault.error) << c.name;
        EXPECT_FALSE(fs::exists(temporaryPathFor(file))) << c.name;
        expectOldFileAlone(false, c.name);
    }
}

// Where the new file cannot carry the old one's owner, mode or attributes, the old file itself
// is overwritten, so that it keeps them: the save succeeds and leaves no other file.
TEST_F(FileFailureTest, MetadataThatCannotBeCarriedOverLeadsToAnOverwriteInPlace) {
    struct Case {
        const char* name;
        Fault fault;
    };
    for (const Case& c : {Case{"owner", {.call = Call::fchown, .error = EPERM}},
                          Case{"mode", {.call = Call::fchmod, .error = EPERM}},
                          Case{"attributes", {.call = Call::listxattr, .error = EIO}}}) {
        prepare(false, c.fault);
        // The old file belongs to someone else, so that the owner has to be given.
        ASSERT_EQ(::chown(file.c_str(), 4711, 4711), 0);
        const FileReplaceResult result = replaceFile(file, bytesOf(newText));
        fault.armed = false;
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.errorNumber;
        EXPECT_EQ(result.way, FileReplaceWay::inPlace) << c.name;
        EXPECT_EQ(contentOf(file), newText) << c.name;
        EXPECT_EQ(entries(), std::vector<std::string>{"F.DAT"}) << c.name;
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 4711U) << c.name;
    }
}

// A hard-linked file is overwritten in place after a copy of its old content is kept; every
// step of the copy and of the overwrite can fail, and the old content stays or goes back.
TEST_F(FileFailureTest, EachFailingStepOfAnOverwriteInPlaceKeepsTheOldContent) {
    const FailureCase cases[] = {
        {"opening the file",
         {.call = Call::open, .error = EIO, .on = On::target, .skip = 1},
         FileReplaceStatus::cannotCreate},
        {"reading the old content",
         {.call = Call::read, .error = EIO},
         FileReplaceStatus::cannotKeepCopy},
        {"making the copy",
         {.call = Call::open, .error = ENOSPC, .on = On::other, .withFlags = O_CREAT},
         FileReplaceStatus::cannotKeepCopy},
        {"writing the copy",
         {.call = Call::write, .error = ENOSPC, .on = On::other},
         FileReplaceStatus::cannotKeepCopy},
        {"flushing the copy",
         {.call = Call::fsync, .error = EIO, .on = On::other},
         FileReplaceStatus::cannotKeepCopy},
        {"naming the copy",
         {.call = Call::rename, .error = EIO},
         FileReplaceStatus::cannotKeepCopy},
        {"claiming space",
         {.call = Call::fallocate, .error = ENOSPC, .on = On::target},
         FileReplaceStatus::cannotWrite},
        {"writing the file",
         {.call = Call::write, .error = EIO, .on = On::target, .once = true},
         FileReplaceStatus::cannotWrite},
        {"flushing the file",
         {.call = Call::fsync, .error = EIO, .on = On::target, .once = true},
         FileReplaceStatus::cannotSync},
    };
    for (const FailureCase& c : cases) {
        prepare(true, c.fault);
        const FileReplaceResult result =
            replaceFile(file, bytesOf(newText), WhenNoTemporary::fail, InPlaceCopy::keep);
        fault.armed = false;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.errorNumber, c.fault.error) << c.name;
        EXPECT_TRUE(result.safetyCopy.empty()) << c.name;
        expectOldFileAlone(true, c.name);
    }
}

// Shorter new content is cut to its size after the write; a cut that fails puts the old back.
TEST_F(FileFailureTest, AFailingCutOfTheOverwrittenFilePutsTheOldContentBack) {
    prepare(true, {.call = Call::ftruncate, .error = EIO, .on = On::target});
    const FileReplaceResult result =
        replaceFile(file, bytesOf("short"), WhenNoTemporary::fail, InPlaceCopy::keep);
    fault.armed = false;
    EXPECT_EQ(result.status, FileReplaceStatus::cannotWrite);
    EXPECT_EQ(result.errorNumber, EIO);
    expectOldFileAlone(true, "cut");
}

// The copy cannot be made beside the file: it goes to the state directory, and the save
// succeeds and removes it.
TEST_F(FileFailureTest, ACopyThatCannotBeMadeBesideTheFileGoesToTheStateDirectory) {
    prepare(
        true,
        {.call = Call::open, .error = ENOSPC, .on = On::other, .once = true, .withFlags = O_CREAT});
    const FileReplaceResult result =
        replaceFile(file, bytesOf(newText), WhenNoTemporary::fail, InPlaceCopy::keep);
    EXPECT_FALSE(fault.armed); // the failure did hit
    ASSERT_TRUE(result.ok()) << result.errorNumber;
    EXPECT_EQ(contentOf(dir / "G.DAT"), newText);
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT", "G.DAT"}));
}

// A disk that fails every flush of the file: the old content cannot be made durable again
// either, so the copy stays, is reported, and restores the old content.
TEST_F(FileFailureTest, AFileThatCannotBeFlushedAtAllLeavesTheCopyToRestore) {
    prepare(true, {.call = Call::fsync, .error = EIO, .on = On::target});
    const FileReplaceResult result =
        replaceFile(file, bytesOf(newText), WhenNoTemporary::fail, InPlaceCopy::keep);
    fault.armed = false;
    EXPECT_EQ(result.status, FileReplaceStatus::cannotSync);
    EXPECT_EQ(result.errorNumber, EIO);
    ASSERT_EQ(result.safetyCopy, safetyCopyPathFor(file));
    EXPECT_EQ(contentOf(result.safetyCopy), oldText);
    EXPECT_FALSE(fs::exists(temporaryPathFor(file)));
    EXPECT_EQ(findSafetyCopy(file).state, SafetyCopyState::left);
    ASSERT_TRUE(restoreSafetyCopy(file, result.safetyCopy).ok());
    expectOldFileAlone(true, "after the restore");
}

} // namespace
} // namespace quor::platform
