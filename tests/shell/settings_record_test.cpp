/*
 * Pins down the settings record and the file that holds it: an 80-byte path buffer followed by 6
 * reserved bytes, 86 in all. The tests start with the buffer, go on to the check whether a path
 * names a usable folder file, and end with finding, reading and writing the settings file. Apart
 * from the buffer tests, they work on real files in the fixture's temporary directory.
 */
#include "shell/path_buffer.h"
#include "shell/settings_record.h"
#include "shell_test_support.h"

namespace quor::shell::testing {
namespace {

TEST(PathBufferTest, AssignKeepsTheBytesBehindTheTerminator) {
    PathBuffer path("C:\\QUOR\\LANGER.DAT");
    ASSERT_TRUE(path.assign("*.DAT"));
    EXPECT_EQ(path.text(), "*.DAT");
    // "*.DAT" fills bytes 0 to 4 and its terminator byte 5. Byte 6 still holds the R of QUOR from
    // the longer path, because assign clears nothing behind the terminator.
    EXPECT_EQ(path.bytes()[5], 0);
    EXPECT_EQ(path.bytes()[6], 'R');
    // 79 bytes fit with the terminator; 80 do not, and the buffer stays as it was.
    EXPECT_TRUE(path.assign(std::string(79, 'x')));
    EXPECT_FALSE(path.assign(std::string(80, 'y')));
    EXPECT_EQ(path.text(), std::string(79, 'x'));
}

TEST(PathBufferTest, ABufferWithoutTerminatorReadsAsAllItsBytes) {
    std::array<std::uint8_t, 80> bytes{};
    bytes.fill('a');
    EXPECT_EQ(PathBuffer(bytes).text().size(), 80U);
}

class FolderExistsTest : public ShellTest {};

TEST_F(FolderExistsTest, OnlyFilesThatOpenForReadingAndWritingExist) {
    writeBytes(dir / "da.dat", {1, 2, 3});
    writeBytes(dir / "*.DAT", {1});
    fs::create_directory(dir / "ordner.dat");
    EXPECT_TRUE(folderExists(inDir("da.dat")));
    // A relative name is looked up in the current directory, which the fixture has set to dir.
    EXPECT_TRUE(folderExists("da.dat"));
    EXPECT_FALSE(folderExists(inDir("fehlt.dat")));
    EXPECT_FALSE(folderExists(""));
    // A mask names no file, even where a file of that name exists.
    EXPECT_FALSE(folderExists("*.DAT"));
    // The mask would match da.dat, yet it is not expanded.
    EXPECT_FALSE(folderExists("d?.dat"));
    EXPECT_FALSE(folderExists(inDir("ordner.dat")));
}

TEST_F(FolderExistsTest, WindowsCodePageNamesReachTheirFiles) {
    writeBytes(dir / "B\xC3\xBCro.dat", {1}); // "Büro" in UTF-8 on the file system
    // The byte FC is ü in the Windows code page and has to become C3 BC before the file is looked
    // up.
    EXPECT_TRUE(folderExists(inDir("B\xFCro.dat")));
}

class SettingsFileTest : public ShellTest {};

// Needs a file system that tells case apart, since both spellings exist side by side at the end.
// The exact spelling is the default when nothing is found and wins when both are there.
TEST_F(SettingsFileTest, TheFixedNameIsFoundInAnyCase) {
    EXPECT_EQ(settingsPathIn(dir), dir / "Quor.INI");
    writeBytes(dir / "QUOR.ini", {});
    EXPECT_EQ(settingsPathIn(dir), dir / "QUOR.ini");
    writeBytes(dir / "Quor.INI", {});
    EXPECT_EQ(settingsPathIn(dir), dir / "Quor.INI");
}

TEST_F(SettingsFileTest, ADirectoryOfThatNameIsNoSettingsFile) {
    fs::create_directory(dir / "quor.ini");
    EXPECT_EQ(settingsPathIn(dir), dir / "Quor.INI");
}

TEST_F(SettingsFileTest, RecordRoundTripsAndLongerFilesReadTheirFirst86Bytes) {
    std::vector<std::uint8_t> bytes = settingsBytes("x.dat", "rest", {1, 2, 3, 4, 5, 6});
    // This 87th byte must be ignored on reading. It is popped again before the comparison, as
    // toBytes returns 86 bytes, including "rest" behind the terminator.
    bytes.push_back(0x55);
    writeBytes(dir / "Quor.INI", bytes);
    const std::optional<SettingsRecord> record = readSettingsFile(dir / "Quor.INI");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lastFolderPath.text(), "x.dat");
    EXPECT_EQ(record->reserved, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    bytes.pop_back();
    const SettingsRecord::Bytes written = record->toBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), bytes);
    EXPECT_FALSE(readSettingsFile(dir / "fehlt.ini"));
}

TEST_F(SettingsFileTest, WriteGoesThroughASymbolicLink) {
    fs::create_directory(dir / "echt");
    writeBytes(dir / "echt" / "Quor.INI", settingsBytes("alt"));
    fs::create_symlink(dir / "echt" / "Quor.INI", dir / "Quor.INI");
    SettingsRecord record;
    ASSERT_TRUE(record.lastFolderPath.assign("neu"));
    ASSERT_TRUE(writeSettingsFile(dir / "Quor.INI", record).ok);
    // Replacing the link itself with a new file would leave the real settings file with its old
    // content.
    EXPECT_TRUE(fs::is_symlink(dir / "Quor.INI"));
    EXPECT_EQ(readBytes(dir / "echt" / "Quor.INI"), settingsBytes("neu"));
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFile) {
    const std::vector<std::uint8_t> old = settingsBytes("alt.dat");
    writeBytes(dir / "Quor.INI", old);
    SettingsRecord record;
    ASSERT_TRUE(record.lastFolderPath.assign("neu.dat"));
    {
        // The 86-byte record does not fit under this limit. The inner block ends the limit's life
        // before the checks that follow.
        const FileSizeLimit limit(10);
        EXPECT_FALSE(writeSettingsFile(dir / "Quor.INI", record).ok);
    }
    EXPECT_EQ(readBytes(dir / "Quor.INI"), old);
    // A single directory entry means the failed write left no partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_FALSE(writeSettingsFile(dir / "fehlt" / "Quor.INI", record).ok);
}

} // namespace
} // namespace quor::shell::testing
