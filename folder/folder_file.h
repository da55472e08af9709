#pragma once

#include "folder/folder_header.h"
#include "folder/print_layout.h"
#include "folder/template_collection.h"
#include "platform/file_replace.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quor::folder {

// A folder file is the header, the print layout and the stored collection back to back:
// 393 + 366 bytes per record. Each stored object starts with a word naming its type.
inline constexpr std::int16_t collectionTypeNumber = 1001;
inline constexpr std::int16_t templateTypeNumber = 1000;
inline constexpr std::size_t folderCollectionOffset = FolderHeader::size + PrintLayout::size;
inline constexpr std::size_t storedRecordSize = 2 + TransferTemplate::size;

[[nodiscard]] constexpr std::size_t folderFileSize(std::size_t records) {
    return folderCollectionOffset + 8 + storedRecordSize * records + 1;
}

// What a folder file holds, as the program keeps it in memory.
struct FolderFile {
    FolderHeader header;
    PrintLayout layout;
    TemplateCollection templates;
};

// Which file a folder was read from or last written to, and what it held then. Every later
// save goes to that file, whatever the current directory has become, and asks first when the
// file is no longer what it was.
struct FolderFileIdentity {
    std::filesystem::path path; // absolute, without symbolic links, when it was read or written
    platform::FileStamp stamp;
    // The file's bytes as they were read or written.
    std::shared_ptr<const std::uint8_t[]> bytes;
    std::size_t byteCount = 0;
};

enum class ReadFolderStatus : std::uint8_t {
    ok,
    cannotOpen,        // not there, or not open for reading and writing (errorNumber says why)
    notPlainFile,      // a pipe or a device
    readFailed,        // the system refused a read
    tooShort,          // the file ends inside one of its blocks
    badCollectionType, // the word in front of the collection is not 1001
    badCount,          // the record count is outside 0 .. 16380
    badRecordType,     // the word in front of a record is not 1000
    uncountedRecords,  // whole records follow the ones that the count covers
    outOfMemory,
};

// The outcome of reading a folder: the whole folder, or the reason it was refused. A refused
// folder yields nothing at all.
struct ReadFolderResult {
    ReadFolderStatus status = ReadFolderStatus::cannotOpen;
    int errorNumber = 0; // errno of a failed system call, else 0
    std::optional<FolderFile> folder;
    // What became of a SEPA block behind the collection; its data is in the collection.
    SepaBlockStatus sepaBlock = SepaBlockStatus::absent;
    // Where the bytes behind the last block begin, in a folder that was read.
    std::size_t trailingOffset = 0;
    // For uncountedRecords: the records that the file holds, and those its count names.
    int recordsInFile = 0;
    int countedRecords = 0;
    // The file a folder was read from (only when reading from a path).
    std::optional<FolderFileIdentity> file;

    [[nodiscard]] bool ok() const { return status == ReadFolderStatus::ok; }
};

// Reads a folder from its bytes. Bytes behind the last block are allowed unless they begin with
// further whole records: a SEPA block there is read, and any other bytes there count as a
// damaged block (sepaBlock). The records keep the order of the file and the stored capacity is
// raised to the count where it is smaller.
[[nodiscard]] ReadFolderResult readFolder(std::span<const std::uint8_t> bytes);
// Opens the file for reading and writing, reads the folder in it and identifies the file.
[[nodiscard]] ReadFolderResult readFolder(const std::filesystem::path& path);

// The largest file a folder can be: every record and the largest SEPA block behind them. The
// reader takes a file up to this size in with one read and looks at a larger one's head first.
[[nodiscard]] std::size_t largestFolderFileSize();

// Whether the file can be opened for reading and writing: the test for "the folder exists".
[[nodiscard]] bool canOpenForReadWrite(const std::filesystem::path& path);

// Whether there is something other than a directory under the path, whatever its permissions:
// the test before a file is overwritten.
[[nodiscard]] bool fileIsThere(const std::filesystem::path& path);

// Whether the file under the identified path is still the one identified: the same file, with
// the same size, modification time and bytes.
[[nodiscard]] bool isUnchanged(const FolderFileIdentity& file);

// The bytes of the folder file for these parts; nothing when memory runs out.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
folderBytes(const FolderHeader& header, const PrintLayout& layout,
            const TemplateCollection& templates);

enum class WriteFolderStatus : std::uint8_t {
    ok,
    cannotCreate,  // the target or a temporary file beside it cannot be made or may not be written
    cannotWrite,   // writing the temporary file failed (for example a full disk)
    cannotSync,    // the temporary file could not be flushed to the disk
    cannotReplace, // the temporary file could not take the place of the target
    outOfMemory,
    cannotKeepCopy, // an overwrite in place found no room for the copy of the old folder
};

struct WriteFolderResult {
    WriteFolderStatus status = WriteFolderStatus::ok;
    int errorNumber = 0; // errno of the failed system call, else 0
    // A failed overwrite in place that could not put the old folder back: where it is kept.
    std::filesystem::path safetyCopy;
    // After success: the file written.
    std::optional<FolderFileIdentity> file;

    [[nodiscard]] bool ok() const { return status == WriteFolderStatus::ok; }
};

// Writes the folder so that the file holds either the old or the whole new folder
// (platform::replaceFile: a temporary file beside the target, flushed and renamed over it, or
// where the old file's links, owner or attributes would be lost, the old file overwritten in
// place, after a copy of the old folder, which stays only when that save is interrupted). A
// symbolic link is written through to its target. On failure the old file is untouched and no
// temporary file stays; should even the old content fail to go back, safetyCopy names it.
[[nodiscard]] WriteFolderResult writeFolder(const std::filesystem::path& path,
                                            const FolderHeader& header, const PrintLayout& layout,
                                            const TemplateCollection& templates);

} // namespace quor::folder
