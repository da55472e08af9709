#pragma once

#include "folder/folder_header.h"
#include "folder/print_layout.h"
#include "folder/template_collection.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace quor {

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

enum class ReadFolderStatus : std::uint8_t {
    ok,
    cannotOpen,        // missing, not a plain file, or not open for reading and writing
    readFailed,        // the system refused a read
    tooShort,          // the file ends inside one of its blocks
    badCollectionType, // the word in front of the collection is not 1001
    badCount,          // the record count is outside 0 .. 16380
    badRecordType,     // the word in front of a record is not 1000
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

    [[nodiscard]] bool ok() const { return status == ReadFolderStatus::ok; }
};

// Reads a folder from its bytes. Bytes behind the last block are ignored, except for a SEPA
// block; the records keep the order of the file and the stored capacity is raised to the count
// where it is smaller.
[[nodiscard]] ReadFolderResult readFolder(std::span<const std::uint8_t> bytes);
// Opens the file for reading and writing and reads the folder in it.
[[nodiscard]] ReadFolderResult readFolder(const std::filesystem::path& path);

// Whether the file can be opened for reading and writing: the test for "the folder exists".
[[nodiscard]] bool canOpenForReadWrite(const std::filesystem::path& path);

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
};

struct WriteFolderResult {
    WriteFolderStatus status = WriteFolderStatus::ok;
    int errorNumber = 0; // errno of the failed system call, else 0

    [[nodiscard]] bool ok() const { return status == WriteFolderStatus::ok; }
};

// Writes the folder so that the file holds either the old or the whole new folder: a temporary
// file beside the target is written, flushed and renamed over it. A symbolic link is written
// through to its target; an existing file keeps its permission bits (and, where allowed, its
// owner), a new one gets 0666 less the umask. On failure the old file is untouched and the
// temporary file is gone.
[[nodiscard]] WriteFolderResult writeFolder(const std::filesystem::path& path,
                                            const FolderHeader& header, const PrintLayout& layout,
                                            const TemplateCollection& templates);

} // namespace quor
