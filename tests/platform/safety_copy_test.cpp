// The overwrite in place with a copy of the old content, against writes that fail at every block
// and saves killed at every block. The replacement's calls of write(2) and fallocate(2) go
// through the functions below (put into its table of system calls), which fail or kill where a
// case says.
#include "platform/file_calls.h"
#include "platform/file_replace.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Where the next writes go wrong.
struct WriteFault {
    bool armed = false;
    // Writes to this file fail from this offset on (a full disk, a bad block) ...
    ino_t inode = 0;
    off_t failFrom = 0;
    bool once = false; // ... only the first time, or every time
    // ... or the process is killed once this many bytes have gone to any file.
    bool kill = false;
    std::size_t killAfter = 0;
};

WriteFault fault;

using quor::platform::kSystemFileCalls;

ssize_t faultyWrite(int fd, const void* data, std::size_t length) {
    if (fault.armed && fault.kill) {
        if (length >= fault.killAfter) {
            if (fault.killAfter > 0) {
                (void)kSystemFileCalls.write(fd, data, fault.killAfter);
            }
            ::raise(SIGKILL);
        }
        fault.killAfter -= length;
        return kSystemFileCalls.write(fd, data, length);
    }
    struct stat info {};
    if (fault.armed && ::fstat(fd, &info) == 0 && info.st_ino == fault.inode) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at + static_cast<off_t>(length) > fault.failFrom) {
            if (at < fault.failFrom) {
                return kSystemFileCalls.write(fd, data,
                                              static_cast<std::size_t>(fault.failFrom - at));
            }
            fault.armed = !fault.once;
            errno = ENOSPC;
            return -1;
        }
    }
    return kSystemFileCalls.write(fd, data, length);
}

// As on ext2 or ramfs: no space can be claimed ahead.
int faultyFallocate(int fd, int mode, off_t offset, off_t length) {
    if (fault.armed) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return kSystemFileCalls.fallocate(fd, mode, offset, length);
}

} // namespace

namespace quor::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 4096;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A text of `size` bytes in which every block differs: a mix of two texts shows.
std::string pattern(std::size_t size, char base) {
    std::string text(size, base);
    for (std::size_t i = 0; i < size; i += 97) {
        text[i] = static_cast<char>(base + 1 + (i / kBlock) % 20);
    }
    return text;
}

// A folder file with a second hard link, which is therefore overwritten in place.
class SafetyCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quor-copy-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "F.DAT";
        link = dir / "G.DAT";
        state = dir / "state";
        fs::create_directory(state);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        writeText(file, oldText);
        ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        inode = info.st_ino;
        fileCalls.write = faultyWrite;
        fileCalls.fallocate = faultyFallocate;
    }
    void TearDown() override {
        fault = {};
        fileCalls = kSystemFileCalls;
        ::unsetenv("XDG_STATE_HOME");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    [[nodiscard]] FileReplaceResult save() const {
        return replaceFile(file, bytesOf(newText), WhenNoTemporary::fail, InPlaceCopy::keep);
    }

    // The names in the folder's directory besides the state directory.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path() != state) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Both names hold the old content, and no copy is left.
    void expectOldAndNoCopy(const std::string& where) const {
        EXPECT_EQ(contentOf(file), oldText) << where;
        EXPECT_EQ(contentOf(link), oldText) << where;
        EXPECT_EQ(findSafetyCopy(file).state, SafetyCopyState::none) << where;
        EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT", "G.DAT"})) << where;
    }

    fs::path dir;
    fs::path file;
    fs::path link;
    fs::path state;
    ino_t inode = 0;
    const std::string oldText = pattern(9 * kBlock + 123, 'a');
    const std::string newText = pattern(14 * kBlock + 45, 'A');
};

// A disk that fills up at any block of the overwrite, with nothing claimed ahead: the old
// content goes back over the blocks it had, and the copy goes.
TEST_F(SafetyCopyTest, AnOverwriteThatFailsAtAnyBlockPutsTheOldContentBack) {
    for (std::size_t at = 0; at <= newText.size(); at += kBlock) {
        const std::string where = "failing from byte " + std::to_string(at);
        // A failure past the old end (the disk fills up) or a single one anywhere (a bad write).
        const bool once = at < oldText.size();
        fault = {true, inode, static_cast<off_t>(at), once};
        const FileReplaceResult result = save();
        fault = {};
        EXPECT_EQ(result.status, FileReplaceStatus::cannotWrite) << where;
        EXPECT_EQ(result.errorNumber, ENOSPC) << where;
        EXPECT_TRUE(result.safetyCopy.empty()) << where;
        expectOldAndNoCopy(where);
    }
}

// Where even the old content cannot go back, the copy stays and says so; restoring it later
// gives the old content under every name.
TEST_F(SafetyCopyTest, AnOverwriteWhoseOldContentCannotGoBackLeavesTheCopy) {
    for (std::size_t at = 0; at < oldText.size(); at += 3 * kBlock) {
        const std::string where = "failing from byte " + std::to_string(at);
        fault = {true, inode, static_cast<off_t>(at), false};
        const FileReplaceResult result = save();
        fault = {};
        EXPECT_EQ(result.status, FileReplaceStatus::cannotWrite) << where;
        EXPECT_EQ(result.safetyCopy, safetyCopyPathFor(file)) << where;
        EXPECT_EQ(contentOf(result.safetyCopy), oldText) << where;
        const SafetyCopy found = findSafetyCopy(file);
        EXPECT_EQ(found.state, SafetyCopyState::left) << where;
        EXPECT_EQ(found.path, result.safetyCopy) << where;

        const FileReplaceResult restored = restoreSafetyCopy(file, found.path);
        ASSERT_TRUE(restored.ok()) << where << ": " << restored.errorNumber;
        EXPECT_EQ(restored.stamp.inode, inode);
        expectOldAndNoCopy(where);
    }
}

// A save after one whose old content could not go back: the copy holds the last whole content
// while the file is half written, so the copy stays and is what goes back should this save fail
// too; once a save gets through, it goes.
TEST_F(SafetyCopyTest, ASaveAfterAFailedOneKeepsTheCopyOfTheLastWholeContent) {
    fault = {true, inode, static_cast<off_t>(2 * kBlock), false};
    ASSERT_FALSE(save().safetyCopy.empty());
    fault = {true, inode, static_cast<off_t>(5 * kBlock), true};
    const FileReplaceResult again = save();
    fault = {};
    EXPECT_EQ(again.status, FileReplaceStatus::cannotWrite);
    EXPECT_TRUE(again.safetyCopy.empty());
    expectOldAndNoCopy("after the second failure");

    fault = {true, inode, static_cast<off_t>(2 * kBlock), false};
    ASSERT_FALSE(save().safetyCopy.empty());
    fault = {};
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(contentOf(link), newText);
    EXPECT_EQ(findSafetyCopy(file).state, SafetyCopyState::none);
}

// The copy of a save through one name of the file is found from its other names in the same
// directory, and a later save through another name takes it over and removes it.
TEST_F(SafetyCopyTest, ACopyBesideAnotherNameOfTheFileIsFoundAndClearedFromEveryName) {
    fault = {true, inode, static_cast<off_t>(kBlock), false};
    const FileReplaceResult failed =
        replaceFile(link, bytesOf(newText), WhenNoTemporary::fail, InPlaceCopy::keep);
    fault = {};
    ASSERT_EQ(failed.safetyCopy, safetyCopyPathFor(link));
    const SafetyCopy found = findSafetyCopy(file);
    EXPECT_EQ(found.state, SafetyCopyState::left);
    EXPECT_EQ(found.path, safetyCopyPathFor(link));

    ASSERT_TRUE(save().ok());
    EXPECT_EQ(contentOf(link), newText);
    EXPECT_EQ(findSafetyCopy(link).state, SafetyCopyState::none);
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT", "G.DAT"}));
}

// A save killed at any block, of the copy or of the file: the file is whole and old, or the copy
// of the old content is there to be restored. A save that got through leaves the new content.
TEST_F(SafetyCopyTest, ASaveKilledAtAnyBlockLeavesTheOldContentOrItsCopy) {
    int killedWithCopy = 0;
    for (std::size_t after = 0; after <= oldText.size() + newText.size(); after += kBlock) {
        const std::string where = "killed after " + std::to_string(after) + " bytes";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fault.armed = true;
            fault.kill = true;
            fault.killAfter = after;
            (void)save();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << where;
        EXPECT_EQ(WTERMSIG(status), SIGKILL) << where;

        const SafetyCopy found = findSafetyCopy(file);
        if (found.state == SafetyCopyState::none) {
            // Killed while the copy was being made: the file was not touched yet.
            EXPECT_LE(after, oldText.size()) << where;
            EXPECT_EQ(contentOf(file), oldText) << where;
        } else {
            ++killedWithCopy;
            EXPECT_EQ(found.state, SafetyCopyState::left) << where;
            EXPECT_EQ(contentOf(found.path), oldText) << where;
            ASSERT_TRUE(restoreSafetyCopy(file, found.path).ok()) << where;
        }
        EXPECT_EQ(contentOf(link), oldText) << where;
        // The next save clears what the killed one left and goes through.
        ASSERT_TRUE(save().ok()) << where;
        EXPECT_EQ(contentOf(link), newText) << where;
        EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT", "G.DAT"})) << where;
        writeText(file, oldText);
    }
    EXPECT_GE(killedWithCopy, static_cast<int>(newText.size() / kBlock));
}

// No room for the copy, beside the file or in the state directory: nothing is written.
TEST_F(SafetyCopyTest, WithoutRoomForTheCopyTheFileIsNotTouched) {
    {
        const test::FileSizeLimit limit(2 * kBlock);
        const FileReplaceResult result = save();
        EXPECT_EQ(result.status, FileReplaceStatus::cannotKeepCopy);
        EXPECT_EQ(result.errorNumber, EFBIG);
    }
    expectOldAndNoCopy("no room");
    EXPECT_TRUE(fs::is_empty(state / "quor"));
}

// A copy that another save holds locked is that save at work: the folder is being written.
TEST_F(SafetyCopyTest, ACopyHeldByASaveAtWorkIsInUse) {
    writeText(safetyCopyPathFor(file), oldText);
    const FileDescriptor other(::open(safetyCopyPathFor(file).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(findSafetyCopy(file).state, SafetyCopyState::inUse);
    const FileReplaceResult result = save();
    EXPECT_EQ(result.status, FileReplaceStatus::cannotKeepCopy);
    EXPECT_EQ(result.errorNumber, EBUSY);
    EXPECT_EQ(restoreSafetyCopy(file, safetyCopyPathFor(file)).errorNumber, EBUSY);
    EXPECT_EQ(discardSafetyCopy(safetyCopyPathFor(file)), EBUSY);
    EXPECT_EQ(contentOf(link), oldText);
}

// In a directory that takes no new file the copy goes to the state directory, named by the
// file's device and inode, and is found there; a killed save there is restored alike.
TEST_F(SafetyCopyTest, InADirectoryThatTakesNoFileTheCopyGoesToTheStateDirectory) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const fs::path copy = stateCopyPathFor(info);
    EXPECT_EQ(copy,
              state / "quor" /
                  (std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino) + ".quor-alt"));
    fs::create_directory(dir / "ro");
    const fs::path shared = dir / "ro" / "F.DAT";
    writeText(shared, oldText);
    test::runUnprivileged(dir, [&] {
        ASSERT_EQ(::chmod((dir / "ro").c_str(), 0555), 0);
        struct stat sharedInfo {};
        ASSERT_EQ(::stat(shared.c_str(), &sharedInfo), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            fault.armed = true;
            fault.kill = true;
            fault.killAfter = oldText.size() + kBlock;
            (void)replaceFile(shared, bytesOf(newText), WhenNoTemporary::fail, InPlaceCopy::keep);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        const SafetyCopy found = findSafetyCopy(shared);
        EXPECT_EQ(found.state, SafetyCopyState::left);
        EXPECT_EQ(found.path, stateCopyPathFor(sharedInfo));
        EXPECT_EQ(contentOf(found.path), oldText);
        EXPECT_TRUE(restoreSafetyCopy(shared, found.path).ok());
        EXPECT_EQ(contentOf(shared), oldText);
        EXPECT_EQ(findSafetyCopy(shared).state, SafetyCopyState::none);
        ::chmod((dir / "ro").c_str(), 0755);
    });
}

} // namespace
} // namespace quor::platform
