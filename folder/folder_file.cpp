#include "folder/folder_file.h"

#include "platform/file_replace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quor::folder {

namespace {

using platform::FileDescriptor;
using platform::readFully;

std::int16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8));
}

void putWord(std::uint8_t* out, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out[0] = static_cast<std::uint8_t>(bits);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
}

ReadFolderResult refused(ReadFolderStatus status, int errorNumber = 0) {
    ReadFolderResult result;
    result.status = status;
    result.errorNumber = errorNumber;
    return result;
}

std::shared_ptr<std::uint8_t[]> newBuffer(std::size_t size) {
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow)
                                               std::uint8_t[std::max<std::size_t>(size, 1)]);
    if (!buffer) {
        return nullptr;
    }
    try {
        return std::shared_ptr<std::uint8_t[]>(std::move(buffer));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The 364 bytes of a record in 16-byte moves: a call of memcpy for so few bytes costs more
// than the copy, and the string move the compiler would use starts slowly.
void copyRecord(std::uint8_t* to, const std::uint8_t* from) {
    constexpr std::size_t chunk = 16;
    constexpr std::size_t whole = TransferTemplate::size / chunk * chunk;
    for (std::size_t at = 0; at < whole; at += chunk) {
        std::memcpy(to + at, from + at, chunk);
    }
    std::memcpy(to + whole, from + whole, TransferTemplate::size - whole);
}

// The bytes of a folder file, in one buffer that can be shared.
struct FolderContent {
    std::shared_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

// Lays the folder out in file order, each piece copied once straight to its place. Nothing
// when memory runs out.
std::optional<FolderContent> folderContent(const FolderHeader& header, const PrintLayout& layout,
                                           const TemplateCollection& templates) {
    const std::vector<std::uint8_t> sepa = sepaExtensionBytes(templates);
    FolderContent content;
    content.size = folderFileSize(static_cast<std::size_t>(templates.count())) + sepa.size();
    content.data = newBuffer(content.size);
    if (!content.data) {
        return std::nullopt;
    }
    std::uint8_t* out = content.data.get();
    std::memcpy(out, header.bytes().data(), FolderHeader::size);
    out += FolderHeader::size;
    const PrintLayout::Bytes layoutBytes = layout.toBytes();
    std::memcpy(out, layoutBytes.data(), layoutBytes.size());
    out += layoutBytes.size();
    putWord(out, collectionTypeNumber);
    putWord(out + 2, templates.count());
    putWord(out + 4, templates.capacity());
    putWord(out + 6, templates.growthStep());
    out += 8;
    // The records lie wherever they were made, in no order the processor can guess: each is
    // asked for a few records ahead.
    constexpr int ahead = 8;
    for (int i = 0; i < templates.count(); ++i) {
        if (const TransferTemplate* later = templates.at(i + ahead)) {
            const auto* bytes = reinterpret_cast<const char*>(later);
            for (std::size_t line = 0; line < TransferTemplate::size; line += 64) {
                __builtin_prefetch(bytes + line);
            }
        }
        putWord(out, templateTypeNumber);
        copyRecord(out + 2, templates.at(i)->bytes().data());
        out += storedRecordSize;
    }
    *out++ = templates.equalKeysAllowed() ? 1 : 0;
    if (!sepa.empty()) {
        std::memcpy(out, sepa.data(), sepa.size());
    }
    return content;
}

int openReadWrite(const std::filesystem::path& path, platform::PathLinks& links) {
    return platform::openFile(path, O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, links);
}

// Header, layout and the four words in front of the records.
constexpr std::size_t recordsOffset = folderCollectionOffset + 8;

struct StoredHead {
    int count;
    int capacity;
    std::int16_t growthStep;
};

ReadFolderStatus checkHead(std::span<const std::uint8_t, recordsOffset> head, StoredHead& stored) {
    if (wordAt(head, folderCollectionOffset) != collectionTypeNumber) {
        return ReadFolderStatus::badCollectionType;
    }
    stored.count = wordAt(head, folderCollectionOffset + 2);
    stored.capacity = wordAt(head, folderCollectionOffset + 4);
    stored.growthStep = wordAt(head, folderCollectionOffset + 6);
    if (stored.count < 0 || stored.count > TemplateCollection::maxCount) {
        return ReadFolderStatus::badCount;
    }
    return ReadFolderStatus::ok;
}

// The stored records with their type words, then the flag byte.
constexpr std::size_t recordBlockSize(int count) {
    return storedRecordSize * static_cast<std::size_t>(count) + 1;
}

// The type word in front of each stored record, as it lies in the file.
constexpr std::array<std::uint8_t, 2> storedTemplateType{
    static_cast<std::uint8_t>(templateTypeNumber & 0xff),
    static_cast<std::uint8_t>(templateTypeNumber >> 8)};

// The records of a file that ends before the last of them is whole, in file order, so that the
// first fault names the reason.
ReadFolderStatus checkCutRecords(std::span<const std::uint8_t> rest, int count) {
    const std::size_t whole =
        std::min(rest.size() / storedRecordSize, static_cast<std::size_t>(count));
    for (std::size_t offset = 0; offset < storedRecordSize * whole; offset += storedRecordSize) {
        if (wordAt(rest, offset) != templateTypeNumber) {
            return ReadFolderStatus::badRecordType;
        }
    }
    // The file ends inside record `whole`: its type word, where it is there, comes first.
    const std::size_t offset = storedRecordSize * whole;
    if (whole < static_cast<std::size_t>(count) && rest.size() >= offset + 2 &&
        wordAt(rest, offset) != templateTypeNumber) {
        return ReadFolderStatus::badRecordType;
    }
    return ReadFolderStatus::tooShort;
}

// Whole records right behind the counted ones, where the flag byte should be: a count that is
// too small would drop them. The flag byte is 0 or 1 in every folder written, so the word there
// is never 1000 in front of bytes that are no records.
int uncountedRecords(std::span<const std::uint8_t> rest, int count) {
    int found = 0;
    for (std::size_t offset = storedRecordSize * static_cast<std::size_t>(count);
         rest.size() >= offset + storedRecordSize && wordAt(rest, offset) == templateTypeNumber;
         offset += storedRecordSize) {
        ++found;
    }
    return found;
}

// Checks the head of a folder file and that its records are all there; their type words are
// checked as the records are taken over. On success `stored` holds the words of the head.
ReadFolderStatus checkFrame(std::span<const std::uint8_t> bytes, StoredHead& stored) {
    if (bytes.size() < recordsOffset) {
        return ReadFolderStatus::tooShort;
    }
    if (const ReadFolderStatus status = checkHead(bytes.first<recordsOffset>(), stored);
        status != ReadFolderStatus::ok) {
        return status;
    }
    const std::span<const std::uint8_t> rest = bytes.subspan(recordsOffset);
    if (rest.size() < recordBlockSize(stored.count)) {
        return checkCutRecords(rest, stored.count);
    }
    return ReadFolderStatus::ok;
}

// The folder of a file whose frame has been checked, with its records taken over from `block`
// (the type word of the first at `recordsAt`, the flag byte behind the last) and their type
// words checked in the same pass: a large folder's records are looked at only once.
ReadFolderResult takeFolder(std::span<const std::uint8_t> bytes, const StoredHead& stored,
                            std::shared_ptr<std::uint8_t[]> block, std::size_t recordsAt) {
    const std::span<const std::uint8_t, recordsOffset> head = bytes.first<recordsOffset>();
    std::optional<FolderFile> folder(
        FolderFile{FolderHeader(head.first<FolderHeader::size>()),
                   PrintLayout::fromBytes(head.subspan<FolderHeader::size, PrintLayout::size>()),
                   TemplateCollection(0, stored.growthStep)});
    TemplateCollection& templates = folder->templates;
    if (!templates.setCapacity(std::max(stored.capacity, stored.count))) {
        return refused(ReadFolderStatus::outOfMemory);
    }
    switch (templates.adoptBlock(std::move(block), recordsAt + recordBlockSize(stored.count),
                                 stored.count, recordsAt + 2, storedRecordSize,
                                 storedTemplateType)) {
    case TemplateCollection::AdoptStatus::adopted:
        break;
    case TemplateCollection::AdoptStatus::leadMismatch:
        return refused(ReadFolderStatus::badRecordType);
    case TemplateCollection::AdoptStatus::notAdopted:
        return refused(ReadFolderStatus::outOfMemory);
    }
    const std::span<const std::uint8_t> rest = bytes.subspan(recordsOffset);
    if (const int more = uncountedRecords(rest, stored.count); more > 0) {
        ReadFolderResult result = refused(ReadFolderStatus::uncountedRecords);
        result.recordsInFile = stored.count + more;
        result.countedRecords = stored.count;
        return result;
    }
    ReadFolderResult result;
    result.status = ReadFolderStatus::ok;
    result.trailingOffset = recordsOffset + recordBlockSize(stored.count);
    templates.setEqualKeysAllowed(bytes[result.trailingOffset - 1] != 0);
    result.sepaBlock = readSepaExtension(bytes.subspan(result.trailingOffset), templates);
    result.folder = std::move(folder);
    return result;
}

WriteFolderStatus writeStatus(platform::FileReplaceStatus status) {
    switch (status) {
    case platform::FileReplaceStatus::ok:
        return WriteFolderStatus::ok;
    case platform::FileReplaceStatus::cannotCreate:
        return WriteFolderStatus::cannotCreate;
    case platform::FileReplaceStatus::cannotWrite:
        return WriteFolderStatus::cannotWrite;
    case platform::FileReplaceStatus::cannotSync:
        return WriteFolderStatus::cannotSync;
    case platform::FileReplaceStatus::cannotReplace:
        return WriteFolderStatus::cannotReplace;
    case platform::FileReplaceStatus::cannotKeepCopy:
        return WriteFolderStatus::cannotKeepCopy;
    }
    return WriteFolderStatus::cannotWrite;
}

WriteFolderResult writeFolderFile(const std::filesystem::path& path, const FolderHeader& header,
                                  const PrintLayout& layout, const TemplateCollection& templates) {
    // The whole new content is at hand before the file is touched: an overwrite in place needs
    // it, and it is what the file holds afterwards.
    std::optional<FolderContent> content = folderContent(header, layout, templates);
    if (!content) {
        return {WriteFolderStatus::outOfMemory, ENOMEM, {}, std::nullopt};
    }
    platform::FileReplaceResult replaced =
        platform::replaceFile(path, std::span(content->data.get(), content->size),
                              platform::WhenNoTemporary::fail, platform::InPlaceCopy::keep);
    WriteFolderResult result{writeStatus(replaced.status), replaced.errorNumber,
                             std::move(replaced.safetyCopy), std::nullopt};
    if (result.ok()) {
        result.file = FolderFileIdentity{std::move(replaced.written), replaced.stamp,
                                         std::move(content->data), content->size};
    }
    return result;
}

} // namespace

ReadFolderResult readFolder(std::span<const std::uint8_t> bytes) {
    StoredHead stored{};
    if (const ReadFolderStatus status = checkFrame(bytes, stored); status != ReadFolderStatus::ok) {
        return refused(status);
    }
    const std::size_t blockSize = recordBlockSize(stored.count);
    std::shared_ptr<std::uint8_t[]> block = newBuffer(blockSize);
    if (!block) {
        return refused(ReadFolderStatus::outOfMemory);
    }
    std::memcpy(block.get(), bytes.data() + recordsOffset, blockSize);
    return takeFolder(bytes, stored, std::move(block), 0);
}

ReadFolderResult readFolder(const std::filesystem::path& path) {
    platform::PathLinks links;
    const int fd = openReadWrite(path, links);
    if (fd < 0) {
        return refused(ReadFolderStatus::cannotOpen, errno);
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return refused(ReadFolderStatus::readFailed, errno);
    }
    // A FIFO or device would block the reader or feed it without end; only plain files count.
    if (!S_ISREG(info.st_mode)) {
        return refused(ReadFolderStatus::notPlainFile);
    }
    const auto fileSize = static_cast<std::size_t>(info.st_size);
    if (fileSize > largestFolderFileSize()) {
        // Larger than any folder: the head first, so that a file that is no folder is not read
        // whole. Every other file comes in with one read, head and all.
        std::array<std::uint8_t, recordsOffset> head{};
        const ssize_t headLength = readFully(fd, head.data(), head.size());
        if (headLength < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
            return refused(ReadFolderStatus::readFailed, errno);
        }
        StoredHead stored{};
        if (static_cast<std::size_t>(headLength) == head.size()) {
            if (const ReadFolderStatus status = checkHead(head, stored);
                status != ReadFolderStatus::ok) {
                return refused(status);
            }
        }
    }
    // The whole file goes into one buffer: the collection keeps its records in place, and the
    // identity keeps its bytes, to tell at the next save whether someone else has changed it.
    std::shared_ptr<std::uint8_t[]> buffer = newBuffer(fileSize);
    if (!buffer) {
        return refused(ReadFolderStatus::outOfMemory);
    }
    const ssize_t have = readFully(fd, buffer.get(), fileSize);
    if (have < 0) {
        return refused(ReadFolderStatus::readFailed, errno);
    }
    const std::span<const std::uint8_t> bytes(buffer.get(), static_cast<std::size_t>(have));
    StoredHead stored{};
    if (const ReadFolderStatus status = checkFrame(bytes, stored); status != ReadFolderStatus::ok) {
        return refused(status);
    }
    // The stamp from before the read: should the file change meanwhile, the next save asks.
    FolderFileIdentity identity{platform::pathOfOpenFile(fd, path, links),
                                platform::stampFrom(info), buffer, bytes.size()};
    file.reset();
    ReadFolderResult result = takeFolder(bytes, stored, std::move(buffer), recordsOffset);
    if (result.ok()) {
        result.file = std::move(identity);
    }
    return result;
}

std::size_t largestFolderFileSize() {
    return folderFileSize(TemplateCollection::maxCount) + maxSepaExtensionSize();
}

bool canOpenForReadWrite(const std::filesystem::path& path) {
    platform::PathLinks links;
    const int fd = openReadWrite(path, links);
    if (fd < 0) {
        return false;
    }
    FileDescriptor file(fd);
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool fileIsThere(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool isUnchanged(const FolderFileIdentity& file) {
    int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    const bool readable = fd >= 0;
    if (!readable) {
        // A file that may not be read now: its stamp is all there is to go by.
        fd = ::open(file.path.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
    }
    FileDescriptor open(fd);
    platform::FileStamp stamp;
    if (!platform::stampOf(fd, stamp) || stamp != file.stamp) {
        return false;
    }
    if (!readable) {
        return true;
    }
    std::vector<std::uint8_t> buffer(256 * 1024);
    std::size_t have = 0;
    for (;;) {
        const ssize_t got = readFully(fd, buffer.data(), buffer.size());
        if (got < 0) {
            return false;
        }
        const auto length = static_cast<std::size_t>(got);
        if (length > file.byteCount - have ||
            std::memcmp(buffer.data(), file.bytes.get() + have, length) != 0) {
            return false;
        }
        have += length;
        if (length < buffer.size()) {
            return have == file.byteCount;
        }
    }
}

std::optional<std::vector<std::uint8_t>> folderBytes(const FolderHeader& header,
                                                     const PrintLayout& layout,
                                                     const TemplateCollection& templates) {
    try {
        const std::optional<FolderContent> content = folderContent(header, layout, templates);
        if (!content) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(content->data.get(), content->data.get() + content->size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

WriteFolderResult writeFolder(const std::filesystem::path& path, const FolderHeader& header,
                              const PrintLayout& layout, const TemplateCollection& templates) {
    try {
        return writeFolderFile(path, header, layout, templates);
    } catch (const std::bad_alloc&) {
        return {WriteFolderStatus::outOfMemory, ENOMEM, {}, std::nullopt};
    }
}

} // namespace quor::folder
