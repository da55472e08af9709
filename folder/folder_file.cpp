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

namespace quor {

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

// Hands the folder to `sink` piece by piece in file order; sink(const uint8_t*, size_t) returns
// false to stop.
template <class Sink>
bool emitFolder(const FolderHeader& header, const PrintLayout& layout,
                const TemplateCollection& templates, Sink& sink) {
    if (!sink(header.bytes().data(), FolderHeader::size)) {
        return false;
    }
    const PrintLayout::Bytes layoutBytes = layout.toBytes();
    if (!sink(layoutBytes.data(), layoutBytes.size())) {
        return false;
    }
    std::array<std::uint8_t, 8> head{};
    putWord(head.data(), collectionTypeNumber);
    putWord(head.data() + 2, templates.count());
    putWord(head.data() + 4, templates.capacity());
    putWord(head.data() + 6, templates.growthStep());
    if (!sink(head.data(), head.size())) {
        return false;
    }
    bool ok = true;
    std::array<std::uint8_t, storedRecordSize> stored{};
    putWord(stored.data(), templateTypeNumber);
    templates.forEach([&](const TransferTemplate& record) {
        if (ok) {
            std::memcpy(stored.data() + 2, record.bytes().data(), TransferTemplate::size);
            ok = sink(stored.data(), stored.size());
        }
    });
    if (!ok) {
        return false;
    }
    const std::uint8_t equalKeys = templates.equalKeysAllowed() ? 1 : 0;
    if (!sink(&equalKeys, 1)) {
        return false;
    }
    const std::vector<std::uint8_t> sepa = sepaExtensionBytes(templates);
    return sepa.empty() || sink(sepa.data(), sepa.size());
}

// Collects the pieces into chunks so that a large folder takes few system calls.
class ChunkedFileSink {
public:
    explicit ChunkedFileSink(int fd) : fd_(fd) {}

    bool operator()(const std::uint8_t* data, std::size_t length) {
        while (length > 0) {
            const std::size_t part = std::min(length, buffer_.size() - used_);
            std::memcpy(buffer_.data() + used_, data, part);
            used_ += part;
            data += part;
            length -= part;
            if (used_ == buffer_.size() && !flush()) {
                return false;
            }
        }
        return true;
    }

    bool flush() {
        if (!platform::writeAll(fd_, buffer_.data(), used_)) {
            error_ = errno;
            return false;
        }
        used_ = 0;
        return true;
    }

    [[nodiscard]] int error() const { return error_; }

private:
    int fd_;
    std::size_t used_ = 0;
    int error_ = 0;
    std::array<std::uint8_t, 64 * 1024> buffer_;
};

// Closes a descriptor on every path out.

int openReadWrite(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A FIFO or device would block the reader or feed it without end; only plain files count.
bool isPlainFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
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

// Checks the bytes behind the head in file order, so that the first fault names the reason.
ReadFolderStatus checkRecords(std::span<const std::uint8_t> rest, int count) {
    for (int i = 0; i < count; ++i) {
        const std::size_t offset = storedRecordSize * static_cast<std::size_t>(i);
        if (rest.size() < offset + 2) {
            return ReadFolderStatus::tooShort;
        }
        if (wordAt(rest, offset) != templateTypeNumber) {
            return ReadFolderStatus::badRecordType;
        }
        if (rest.size() < offset + storedRecordSize) {
            return ReadFolderStatus::tooShort;
        }
    }
    if (rest.size() < recordBlockSize(count)) {
        return ReadFolderStatus::tooShort;
    }
    return ReadFolderStatus::ok;
}

// Makes the folder from a checked head and a checked block of records.
ReadFolderResult buildFolder(std::span<const std::uint8_t, recordsOffset> head,
                             const StoredHead& stored, std::unique_ptr<std::uint8_t[]> block,
                             std::span<const std::uint8_t> trailing) {
    const std::size_t blockSize = recordBlockSize(stored.count);
    const bool equalKeysAllowed = block[blockSize - 1] != 0;
    ReadFolderResult result;
    result.status = ReadFolderStatus::ok;
    result.folder.emplace(
        FolderFile{FolderHeader(head.first<FolderHeader::size>()),
                   PrintLayout::fromBytes(head.subspan<FolderHeader::size, PrintLayout::size>()),
                   TemplateCollection(0, stored.growthStep, equalKeysAllowed)});
    TemplateCollection& templates = result.folder->templates;
    if (!templates.setCapacity(std::max(stored.capacity, stored.count)) ||
        !templates.adoptBlock(std::move(block), blockSize, stored.count, 2, storedRecordSize)) {
        return refused(ReadFolderStatus::outOfMemory);
    }
    result.sepaBlock = readSepaExtension(trailing, templates);
    return result;
}

// The bytes behind the collection, as far as a SEPA block can reach.
ReadFolderStatus readTrailing(int fd, std::vector<std::uint8_t>& out) {
    const std::size_t limit = maxSepaExtensionSize();
    std::array<std::uint8_t, 4096> chunk{};
    try {
        while (out.size() < limit) {
            const std::size_t wanted = std::min(chunk.size(), limit - out.size());
            const ssize_t got = readFully(fd, chunk.data(), wanted);
            if (got < 0) {
                return ReadFolderStatus::readFailed;
            }
            out.insert(out.end(), chunk.data(), chunk.data() + got);
            if (static_cast<std::size_t>(got) < wanted) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        return ReadFolderStatus::outOfMemory;
    }
    return ReadFolderStatus::ok;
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
    }
    return WriteFolderStatus::cannotWrite;
}

WriteFolderResult writeFolderFile(const std::filesystem::path& path, const FolderHeader& header,
                                  const PrintLayout& layout, const TemplateCollection& templates) {
    const platform::FileReplaceResult replaced = platform::replaceFile(path, [&](int fd) {
        auto sink = std::make_unique<ChunkedFileSink>(fd);
        if (!emitFolder(header, layout, templates, *sink) || !sink->flush()) {
            return sink->error() != 0 ? sink->error() : EIO;
        }
        return 0;
    });
    return {writeStatus(replaced.status), replaced.errorNumber};
}

} // namespace

ReadFolderResult readFolder(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < recordsOffset) {
        return refused(ReadFolderStatus::tooShort);
    }
    const std::span<const std::uint8_t, recordsOffset> head = bytes.first<recordsOffset>();
    StoredHead stored{};
    if (const ReadFolderStatus status = checkHead(head, stored); status != ReadFolderStatus::ok) {
        return refused(status);
    }
    const std::span<const std::uint8_t> rest = bytes.subspan(recordsOffset);
    if (const ReadFolderStatus status = checkRecords(rest, stored.count);
        status != ReadFolderStatus::ok) {
        return refused(status);
    }
    const std::size_t blockSize = recordBlockSize(stored.count);
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[blockSize]);
    if (!block) {
        return refused(ReadFolderStatus::outOfMemory);
    }
    std::memcpy(block.get(), rest.data(), blockSize);
    return buildFolder(head, stored, std::move(block), rest.subspan(blockSize));
}

ReadFolderResult readFolder(const std::filesystem::path& path) {
    const int fd = openReadWrite(path);
    if (fd < 0) {
        return refused(ReadFolderStatus::cannotOpen, errno);
    }
    FileDescriptor file(fd);
    if (!isPlainFile(fd)) {
        return refused(ReadFolderStatus::cannotOpen);
    }
    std::array<std::uint8_t, recordsOffset> head{};
    const ssize_t headLength = readFully(fd, head.data(), head.size());
    if (headLength < 0) {
        return refused(ReadFolderStatus::readFailed, errno);
    }
    if (static_cast<std::size_t>(headLength) < head.size()) {
        return refused(ReadFolderStatus::tooShort);
    }
    StoredHead stored{};
    if (const ReadFolderStatus status = checkHead(head, stored); status != ReadFolderStatus::ok) {
        return refused(status);
    }
    // The records and the flag byte go straight into the block that will hold them.
    const std::size_t blockSize = recordBlockSize(stored.count);
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[blockSize]);
    if (!block) {
        return refused(ReadFolderStatus::outOfMemory);
    }
    const ssize_t have = readFully(fd, block.get(), blockSize);
    if (have < 0) {
        return refused(ReadFolderStatus::readFailed, errno);
    }
    std::vector<std::uint8_t> trailing;
    if (static_cast<std::size_t>(have) == blockSize) {
        if (const ReadFolderStatus status = readTrailing(fd, trailing);
            status != ReadFolderStatus::ok) {
            return refused(status, status == ReadFolderStatus::readFailed ? errno : 0);
        }
    }
    file.reset();
    if (const ReadFolderStatus status =
            checkRecords(std::span<const std::uint8_t>(block.get(), static_cast<std::size_t>(have)),
                         stored.count);
        status != ReadFolderStatus::ok) {
        return refused(status);
    }
    return buildFolder(head, stored, std::move(block), trailing);
}

bool canOpenForReadWrite(const std::filesystem::path& path) {
    const int fd = openReadWrite(path);
    if (fd < 0) {
        return false;
    }
    FileDescriptor file(fd);
    return isPlainFile(fd);
}

std::optional<std::vector<std::uint8_t>> folderBytes(const FolderHeader& header,
                                                     const PrintLayout& layout,
                                                     const TemplateCollection& templates) {
    std::vector<std::uint8_t> out;
    try {
        out.reserve(folderFileSize(static_cast<std::size_t>(templates.count())));
        auto sink = [&out](const std::uint8_t* data, std::size_t length) {
            out.insert(out.end(), data, data + length);
            return true;
        };
        (void)emitFolder(header, layout, templates, sink);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return out;
}

WriteFolderResult writeFolder(const std::filesystem::path& path, const FolderHeader& header,
                              const PrintLayout& layout, const TemplateCollection& templates) {
    try {
        return writeFolderFile(path, header, layout, templates);
    } catch (const std::bad_alloc&) {
        return {WriteFolderStatus::outOfMemory, ENOMEM};
    }
}

} // namespace quor
