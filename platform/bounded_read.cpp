/*
 * Reads a descriptor or a path into a string that never grows more than one byte past the limit.
 * The path version opens the file and hands its descriptor to the other, which checks kind and
 * size with fstat and then loops over readFully, enlarging the buffer as it goes. A piece that
 * comes back short is taken as the end of the input.
 */
#include "platform/bounded_read.h"

#include "platform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quor::platform {

namespace {

BoundedRead failed(BoundedReadStatus status, int errorNumber) {
    BoundedRead read;
    read.status = status;
    read.errorNumber = errorNumber;
    return read;
}

} // namespace

BoundedRead readBounded(int fd, std::size_t limit) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failed(BoundedReadStatus::cannotRead, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return failed(BoundedReadStatus::cannotRead, EISDIR);
    }
    const bool plain = S_ISREG(info.st_mode);
    if (plain && static_cast<std::uintmax_t>(info.st_size) > limit) {
        return failed(BoundedReadStatus::tooLarge, 0);
    }
    BoundedRead read;
    // A plain file is read in one piece of its size (and a little more, to see its end, since
    // it may grow meanwhile); anything else in pieces, never more than one byte beyond the limit.
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    // The extra byte tells input of exactly limit bytes from longer input; at SIZE_MAX adding one
    // would wrap to 0.
    const std::size_t ceiling = limit == SIZE_MAX ? limit : limit + 1;
    std::size_t used = 0;
    // A plain file of 10 bytes asks for 11, gets 10 and so ends after one pass.
    std::size_t want = plain ? std::min(static_cast<std::size_t>(info.st_size) + 1, ceiling)
                             : std::min(kChunk, ceiling);
    for (;;) {
        read.bytes.resize(used + want);
        const ssize_t got =
            readFully(fd, reinterpret_cast<std::uint8_t*>(read.bytes.data() + used), want);
        if (got < 0) {
            return failed(BoundedReadStatus::cannotRead, errno);
        }
        used += static_cast<std::size_t>(got);
        if (used > limit) {
            return failed(BoundedReadStatus::tooLarge, 0);
        }
        if (static_cast<std::size_t>(got) < want) {
            break;
        }
        // used is at most limit here, so for a limit below SIZE_MAX at least one byte is still
        // asked for.
        want = std::min(kChunk, ceiling - used);
    }
    read.bytes.resize(used);
    return read;
}

BoundedRead readFileBounded(const std::filesystem::path& path, std::size_t limit) {
    FileDescriptor file;
    // A signal may interrupt the open, for instance while a FIFO waits for its writer.
    do {
        file = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    } while (!file.valid() && errno == EINTR);
    if (!file.valid()) {
        return failed(BoundedReadStatus::cannotRead, errno);
    }
    return readBounded(file.get(), limit);
}

} // namespace quor::platform
