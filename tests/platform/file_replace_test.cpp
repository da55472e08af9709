// The shared whole-file replacement of the folder and settings writers.
#include "platform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quor::platform {
namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quor-replace-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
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

    static ContentWriter writing(const std::string& text) {
        return [text](int fd) {
            return writeAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())
                       ? 0
                       : errno;
        };
    }

    fs::path dir;
};

TEST_F(FileReplaceTest, NewContentReplacesTheOldWhole) {
    writeText(dir / "F.DAT", "old content, longer than the new");
    for (const WhenNoTemporary mode : {WhenNoTemporary::fail, WhenNoTemporary::overwriteInPlace}) {
        ASSERT_TRUE(replaceFile(dir / "F.DAT", writing("new"), mode).ok());
        EXPECT_EQ(readText(dir / "F.DAT"), "new");
        EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
    }
}

TEST_F(FileReplaceTest, AFailingWriterKeepsTheOldFileAndLeavesNoTemporary) {
    writeText(dir / "F.DAT", "old");
    const FileReplaceResult result = replaceFile(dir / "F.DAT", [](int fd) {
        (void)writeAll(fd, reinterpret_cast<const std::uint8_t*>("ne"), 2);
        return ENOSPC;
    });
    EXPECT_EQ(result.status, FileReplaceStatus::cannotWrite);
    EXPECT_EQ(result.errorNumber, ENOSPC);
    EXPECT_EQ(readText(dir / "F.DAT"), "old");
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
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
            const FileReplaceResult result = replaceFile(dir / c.name, writing("x"), mode);
            EXPECT_EQ(result.status, FileReplaceStatus::cannotCreate) << c.name;
            EXPECT_EQ(result.errorNumber, c.error) << c.name;
            EXPECT_EQ(fs::symlink_status(dir / c.name).type(), c.type) << c.name;
        }
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"PIPE", "SUB.DAT"}));
}

// A directory that takes no new file: the settings writer still overwrites the file itself,
// the folder writer refuses.
TEST_F(FileReplaceTest, WithoutRoomForATemporaryOnlyTheInPlaceModeWrites) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only directory all the same";
    }
    writeText(dir / "F.DAT", "old");
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const FileReplaceResult refused = replaceFile(dir / "F.DAT", writing("new"));
    const FileReplaceResult inPlace =
        replaceFile(dir / "F.DAT", writing("new"), WhenNoTemporary::overwriteInPlace);
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(refused.status, FileReplaceStatus::cannotCreate);
    EXPECT_EQ(refused.errorNumber, EACCES);
    EXPECT_TRUE(inPlace.ok());
    EXPECT_EQ(readText(dir / "F.DAT"), "new");
    EXPECT_EQ(entries(), (std::vector<std::string>{"F.DAT"}));
}

} // namespace
} // namespace quor::platform
