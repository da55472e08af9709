// A save must leave either the old folder or the whole new one.
#include "folder_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/unprivileged.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quor::test {

using folder::defaultHeader;
using folder::PrintLayout;
using folder::WriteFolderResult;
using folder::WriteFolderStatus;
namespace {

class WriteFolder : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::mt19937 rng(11);
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(templates.insert(randomRecord(rng, "pqr")).ok());
        }
        // Built from the same header, layout and records that save() passes on, so it is what a
        // good save must put on disk. A test that adds records has to build its own expected
        // bytes.
        newBytes = bytesOf(defaultHeader(), PrintLayout{}, templates);
        oldBytes = readFile(fixturePath("three_records_v21.dat"));
        // readFile gives empty bytes for a fixture it cannot open, and the checks that the old
        // file is kept would then compare nothing with nothing.
        ASSERT_FALSE(oldBytes.empty());
        target = dir / "ORDNER_1.DAT";
        writeFile(target, oldBytes);
    }

    WriteFolderResult save(const std::filesystem::path& path) {
        return folder::writeFolder(path, defaultHeader(), PrintLayout{}, templates);
    }

    // Saves the target in a child whose files may not grow beyond `bytes`: a stand-in for a full
    // disk that root cannot bypass, felt by nothing else of the test.
    void expectSaveFailsBeyond(rlim_t bytes) {
        // The child works on its own copy of memory but on the same directory, so the caller can
        // look at the files afterwards. EFBIG is what the system reports for a write beyond the
        // file size limit.
        test::expectChecksPassed(test::forkChecks([&] {
            const test::FileSizeLimit limit(bytes);
            const WriteFolderResult result = save(target);
            EXPECT_EQ(result.status, WriteFolderStatus::cannotWrite);
            EXPECT_EQ(result.errorNumber, EFBIG);
        }));
    }

    static mode_t modeOf(const std::filesystem::path& path) {
        // The struct keyword is needed because the function stat has the same name and would hide
        // the type.
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type bits, so the result compares directly with a mode such as
        // 0640.
        return info.st_mode & 07777;
    }

    folder::TemplateCollection templates;
    Bytes newBytes;
    Bytes oldBytes;
    std::filesystem::path target;
};

TEST_F(WriteFolder, ReplacesTheOldFileWhole) {
    ASSERT_TRUE(save(target).ok());
    EXPECT_EQ(readFile(target), newBytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));
}

TEST_F(WriteFolder, DiskFullKeepsTheOldFile) {
    // The limit has to lie below the size of the folder, or the save would succeed.
    expectSaveFailsBeyond(1000);
    EXPECT_EQ(readFile(target), oldBytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));
}

// A folder of several megabytes goes to disk in pieces: every byte arrives, and a write that
// fails after the first pieces keeps the old file.
TEST_F(WriteFolder, ALargeFolderArrivesWholeOrNotAtAll) {
    std::mt19937 rng(12);
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(templates.insert(randomRecord(rng, "stuSTU")).ok());
    }
    // The collection now holds 6030 records, so newBytes from SetUp no longer describes it.
    const Bytes large = bytesOf(defaultHeader(), PrintLayout{}, templates);
    // 2 << 20 is 2097152 bytes, well above the limit of 1500000 below. The failing save therefore
    // breaks off in the middle of the data and not at its start.
    ASSERT_GT(large.size(), std::size_t{2} << 20);
    expectSaveFailsBeyond(1500000);
    EXPECT_EQ(readFile(target), oldBytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));

    // The good save must come second, since the failing one needs the old file still in place to
    // show that it survives.
    ASSERT_TRUE(save(target).ok());
    EXPECT_EQ(readFile(target), large);
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));
}

TEST_F(WriteFolder, MissingDirectoryFails) {
    const WriteFolderResult result = save(dir / "nowhere" / "F.DAT");
    EXPECT_EQ(result.status, WriteFolderStatus::cannotCreate);
    EXPECT_EQ(result.errorNumber, ENOENT);
    // The failed save must not have made the directory "nowhere" on its way.
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));
}

TEST_F(WriteFolder, DirectoryAsTargetFails) {
    std::filesystem::create_directory(dir / "SUB.DAT");
    // The file inside shows that the directory is neither emptied nor replaced by the failed save.
    writeFile(dir / "SUB.DAT" / "inside", {1, 2, 3});
    const WriteFolderResult result = save(dir / "SUB.DAT");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.errorNumber, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "SUB.DAT"));
    EXPECT_EQ(readFile(dir / "SUB.DAT" / "inside"), (Bytes{1, 2, 3}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT", "SUB.DAT"}));
}

// A directory that takes no new file: a new folder cannot be made there, an existing one that
// may be written is saved into the file itself.
// The copy of the old folder goes to the state directory meanwhile; where none can be made
// there either, nothing is written.
TEST_F(WriteFolder, ReadOnlyDirectory) {
    const std::filesystem::path state = dir / "state";
    std::filesystem::create_directory(state);
    runUnprivileged(dir, [&] {
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        ::setenv("XDG_STATE_HOME", "/proc/none", 1);
        const WriteFolderResult refused = save(target);
        EXPECT_EQ(refused.status, WriteFolderStatus::cannotKeepCopy);
        EXPECT_EQ(refused.errorNumber, EACCES);
        EXPECT_EQ(readFile(target), oldBytes);

        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        const WriteFolderResult created = save(dir / "NEU.DAT");
        const WriteFolderResult saved = save(target);
        ::chmod(dir.c_str(), 0755);
        EXPECT_EQ(created.status, WriteFolderStatus::cannotCreate);
        EXPECT_EQ(created.errorNumber, EACCES);
        EXPECT_TRUE(saved.ok()) << saved.errorNumber;
    });
    EXPECT_EQ(readFile(target), newBytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT", "state"}));
    EXPECT_TRUE(std::filesystem::is_empty(state / "quor"));
}

TEST_F(WriteFolder, ReadOnlyFileIsNotReplaced) {
    // The directory stays writable, and a rename needs no more than that: it would replace even a
    // file with mode 0444. The refusal must therefore come from the rights of the file itself.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    runUnprivileged(dir, [&] {
        const WriteFolderResult result = save(target);
        EXPECT_EQ(result.status, WriteFolderStatus::cannotCreate);
        EXPECT_EQ(result.errorNumber, EACCES);
    });
    EXPECT_EQ(readFile(target), oldBytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));
}

// The result identifies the file written and holds its bytes, so that the next save can tell
// whether someone else has changed it.
TEST_F(WriteFolder, TheResultIdentifiesTheFileWritten) {
    std::filesystem::create_symlink("ORDNER_1.DAT", dir / "link");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const WriteFolderResult result = save("link");
    std::filesystem::current_path(before);
    ASSERT_TRUE(result.ok());
    ASSERT_TRUE(result.file.has_value());
    EXPECT_EQ(result.file->path, std::filesystem::canonical(target));
    ASSERT_EQ(result.file->byteCount, newBytes.size());
    EXPECT_TRUE(std::equal(newBytes.begin(), newBytes.end(), result.file->bytes.get()));
    EXPECT_TRUE(folder::isUnchanged(*result.file));
    const folder::ReadFolderResult read = folder::readFolder(target);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.file->stamp, result.file->stamp);
}

// A hard-linked folder is written in place: both names keep showing the same folder.
TEST_F(WriteFolder, AHardLinkedFolderStaysOneFile) {
    // Renaming a new file over the target would part the two names and leave the old folder under
    // ZWEI.DAT.
    ASSERT_EQ(::link(target.c_str(), (dir / "ZWEI.DAT").c_str()), 0);
    ASSERT_TRUE(save(target).ok());
    EXPECT_EQ(readFile(target), newBytes);
    EXPECT_EQ(readFile(dir / "ZWEI.DAT"), newBytes);
}

TEST_F(WriteFolder, KeepsThePermissionBitsOfTheOldFile) {
    // The three modes differ in the rights of group and others, so one fixed mode for new files
    // could not pass them all.
    for (const mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0604}}) {
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(save(target).ok());
        EXPECT_EQ(modeOf(target), mode);
    }
}

TEST_F(WriteFolder, NewFileTakesTheUmask) {
    // A new file asks for 0666, and 0666 without the bits of 027 is 0640. The umask is
    // process-wide too and is restored before the checks.
    const mode_t previous = ::umask(027);
    const WriteFolderResult result = save(dir / "NEU.DAT");
    ::umask(previous);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(modeOf(dir / "NEU.DAT"), mode_t{0640});
    EXPECT_EQ(readFile(dir / "NEU.DAT"), newBytes);
}

TEST_F(WriteFolder, WritesThroughSymbolicLinks) {
    // link -> chain -> ORDNER_1.DAT, with one relative and one absolute link.
    std::filesystem::create_symlink(target, dir / "chain");
    std::filesystem::create_symlink("chain", dir / "link");
    ASSERT_TRUE(save(dir / "link").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "chain"));
    // The link must keep its own relative text and not be rewritten to the resolved path.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link"), "chain");
    EXPECT_EQ(readFile(target), newBytes);
    // The complete list also shows that no temporary file stays beside the links.
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT", "chain", "link"}));
}

TEST_F(WriteFolder, DanglingLinkCreatesItsTarget) {
    std::filesystem::create_directory(dir / "real");
    // A relative link counts from the directory that holds it, not from the current one, so the
    // new file belongs in dir/real.
    std::filesystem::create_symlink("real/NEU.DAT", dir / "link");
    ASSERT_TRUE(save(dir / "link").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(readFile(dir / "real" / "NEU.DAT"), newBytes);
}

TEST_F(WriteFolder, LinkLoopFails) {
    // The links a and b point at each other, so following them never reaches a file. The save must
    // give up with ELOOP.
    std::filesystem::create_symlink("b", dir / "a");
    std::filesystem::create_symlink("a", dir / "b");
    const WriteFolderResult result = save(dir / "a");
    EXPECT_EQ(result.status, WriteFolderStatus::cannotCreate);
    EXPECT_EQ(result.errorNumber, ELOOP);
}

// A bare file name has an empty parent path, so a writer that works in the target's directory must
// take that as the current one.
TEST_F(WriteFolder, RelativePathInTheCurrentDirectory) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const WriteFolderResult result = save("ORDNER_1.DAT");
    std::filesystem::current_path(before);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(readFile(target), newBytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));
}

} // namespace
} // namespace quor::test
