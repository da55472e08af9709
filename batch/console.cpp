/*
 * Connects the tool to its standard streams and to the files it reads. Both kinds of output go
 * through one helper that reports success as a bool, while the two readers return either bytes or
 * the cause of failure, so the wording of messages is left to the caller. One reader accepts only
 * regular files; the other also takes standard input and stops at a given size.
 */
#include "batch/console.h"

#include "platform/bounded_read.h"
#include "platform/file_replace.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quor::batch {

namespace {

bool writeText(int fd, std::string_view text) {
    return platform::writeAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

} // namespace

bool StandardConsole::writeOut(std::string_view bytes) {
    return writeText(STDOUT_FILENO, bytes);
}

void StandardConsole::writeError(std::string_view text) {
    (void)writeText(STDERR_FILENO, text);
}

bool StandardConsole::errorIsTerminal() const {
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardConsole::outIsTerminal() const {
    return ::isatty(STDOUT_FILENO) == 1;
}

FileContent readWholeFile(const std::filesystem::path& path) {
    platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return {std::nullopt, errno};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {std::nullopt, errno};
    }
    // A directory gets its own error number; other special files, such as pipes and devices, count
    // as an invalid argument.
    if (!S_ISREG(info.st_mode)) {
        return {std::nullopt, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    }
    // One below the maximum, so that a reader asking for one byte more than the limit does not
    // overflow to zero.
    platform::BoundedRead read = platform::readBounded(fd.get(), SIZE_MAX - 1);
    if (!read.ok()) {
        return {std::nullopt,
                read.status == platform::BoundedReadStatus::tooLarge ? EFBIG : read.errorNumber};
    }
    return {std::move(read.bytes), 0};
}

TableContent readTableFile(const std::string& path, std::size_t maxBytes) {
    platform::BoundedRead read = path == "-" ? platform::readBounded(STDIN_FILENO, maxBytes)
                                             : platform::readFileBounded(path, maxBytes);
    switch (read.status) {
    case platform::BoundedReadStatus::ok:
        return {std::move(read.bytes), 0, false};
    case platform::BoundedReadStatus::tooLarge:
        return {std::nullopt, 0, true};
    case platform::BoundedReadStatus::cannotRead:
        break;
    }
    return {std::nullopt, read.errorNumber, false};
}

} // namespace quor::batch
