#include "batch/console.h"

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

// Reads to the end, or to one byte beyond `limit`. Nothing on a failed read.
std::optional<std::string> readUpTo(int fd, std::size_t limit) {
    std::string bytes;
    constexpr std::size_t kChunk = 1 << 16;
    std::size_t used = 0;
    while (used <= limit) {
        bytes.resize(used + kChunk);
        const ssize_t got =
            platform::readFully(fd, reinterpret_cast<std::uint8_t*>(bytes.data() + used), kChunk);
        if (got < 0) {
            return std::nullopt;
        }
        used += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < kChunk) {
            break;
        }
    }
    bytes.resize(used);
    return bytes;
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
    if (!S_ISREG(info.st_mode)) {
        return {std::nullopt, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    }
    std::optional<std::string> bytes = readUpTo(fd.get(), static_cast<std::size_t>(-1) - 1);
    if (!bytes) {
        return {std::nullopt, errno};
    }
    return {std::move(bytes), 0};
}

TableContent readTableFile(const std::string& path, std::size_t maxBytes) {
    const bool standardInput = path == "-";
    platform::FileDescriptor opened(standardInput ? -1
                                                  : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = standardInput ? STDIN_FILENO : opened.get();
    if (fd < 0) {
        return {std::nullopt, errno, false};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return {std::nullopt, errno, false};
    }
    if (S_ISDIR(info.st_mode)) {
        return {std::nullopt, EISDIR, false};
    }
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return {std::nullopt, 0, true};
    }
    std::optional<std::string> bytes = readUpTo(fd, maxBytes);
    if (!bytes) {
        return {std::nullopt, errno, false};
    }
    if (bytes->size() > maxBytes) {
        return {std::nullopt, 0, true};
    }
    return {std::move(bytes), 0, false};
}

} // namespace quor::batch
