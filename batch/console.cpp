/*
 * Writes to the process's standard streams and loads a whole regular file into memory. Loading
 * opens the path, checks the open descriptor, then reads in chunks; each failure comes back as an
 * errno value with no bytes.
 */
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

FileContent readWholeFile(const std::filesystem::path& path) {
    platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return {std::nullopt, errno};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {std::nullopt, errno};
    }
    // Opening a directory read-only can succeed, so the kind is checked here. No call has failed
    // at this point, hence the error number is picked by hand.
    if (!S_ISREG(info.st_mode)) {
        return {std::nullopt, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    }
    std::string bytes;
    constexpr std::size_t kChunk = 1 << 16;
    std::size_t used = 0;
    while (true) {
        // A chunk that is not filled ends the loop: a file of exactly 65536 bytes fills the first
        // and needs a second read that gets 0.
        bytes.resize(used + kChunk);
        const ssize_t got = platform::readFully(
            fd.get(), reinterpret_cast<std::uint8_t*>(bytes.data() + used), kChunk);
        if (got < 0) {
            return {std::nullopt, errno};
        }
        used += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < kChunk) {
            break;
        }
    }
    bytes.resize(used);
    return {std::move(bytes), 0};
}

} // namespace quor::batch
