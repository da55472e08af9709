/*
 * Finds, reads and writes the fixed-size settings record. The path from settingsPathIn() serves
 * both reading and writing, and SettingsRecord converts between the fields and the bytes on disk.
 * Writing normally goes through a temporary file renamed over the old one, so a failure on that
 * route leaves the old settings in place. Failures come back as an errno value in the result.
 */
#include "shell/settings_file.h"

#include "folder/folder_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quor::shell {

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Sizes are compared first, because this form of std::equal would otherwise read past a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// write() may accept only part of the data, so the loop advances by what was taken and retries
// after a signal. On failure errno is left for the caller.
bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

SettingsWriteResult failed(int errorNumber) {
    return {false, errorNumber};
}

// The plain overwrite, for a link and for a directory in which no new file may be made.
SettingsWriteResult writeInPlace(const std::filesystem::path& path,
                                 const SettingsRecord::Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return failed(errno);
    }
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        // Saved before close(), which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    // A delayed write error may surface only at close, so its result counts as well.
    if (::close(fd) != 0) {
        return failed(errno);
    }
    return {};
}

} // namespace

SettingsRecord::Bytes SettingsRecord::toBytes() const {
    Bytes out{};
    // The path takes the first 80 bytes and the reserved bytes follow; fromBytes() must split at
    // the same place. Reserved bytes are carried through unchanged.
    std::copy(lastFolderPath.bytes().begin(), lastFolderPath.bytes().end(), out.begin());
    std::copy(reserved.begin(), reserved.end(), out.begin() + PathBuffer::size);
    return out;
}

SettingsRecord SettingsRecord::fromBytes(std::span<const std::uint8_t, size> bytes) {
    SettingsRecord record;
    record.lastFolderPath = PathBuffer(bytes.first<PathBuffer::size>());
    std::copy(bytes.begin() + PathBuffer::size, bytes.end(), record.reserved.begin());
    return record;
}

std::filesystem::path settingsPathIn(const std::filesystem::path& directory) {
    std::error_code error;
    // An empty directory is scanned as ".", but the returned path is then just the bare file name.
    // If the scan fails, the loop ends and the best name found so far, or the standard one, is
    // used.
    std::filesystem::directory_iterator entries(directory.empty() ? "." : directory, error);
    std::string found;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code typeError;
        // A directory with a matching name is skipped, as it cannot hold the settings.
        if (!equalIgnoringAsciiCase(name, kSettingsFileName) || entries->is_directory(typeError)) {
            continue;
        }
        // The exact spelling wins; among other spellings the smallest, so that every start
        // picks the same file.
        if (name == kSettingsFileName) {
            found = name;
            break;
        }
        if (found.empty() || name < found) {
            found = name;
        }
    }
    return directory / (found.empty() ? std::string(kSettingsFileName) : found);
}

// Has two kinds of failure: nullopt when the file cannot be opened for reading and writing, and a
// default record when it can but its content cannot be read in full.
std::optional<SettingsRecord> readSettingsFile(const std::filesystem::path& path) {
    if (!canOpenForReadWrite(path)) {
        return std::nullopt;
    }
    SettingsRecord::Bytes bytes{};
    // O_NONBLOCK keeps the open from waiting, for instance on a named pipe without a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return SettingsRecord{};
    }
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file and a negative value an error; both end the loop, and the
        // length check below decides.
        if (got <= 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // A short file is discarded whole, so a cut-off path is never used. Bytes beyond the record's
    // size are not read.
    if (have < bytes.size()) {
        return SettingsRecord{};
    }
    return SettingsRecord::fromBytes(bytes);
}

SettingsWriteResult writeSettingsFile(const std::filesystem::path& path,
                                      const SettingsRecord& record) {
    const SettingsRecord::Bytes bytes = record.toBytes();

    struct stat old {};
    bool exists = false;
    // lstat() looks at the link itself. A rename would replace the link instead of updating its
    // target, hence the overwrite in place.
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            return writeInPlace(path, bytes);
        }
        if (!S_ISREG(old.st_mode)) {
            return failed(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        }
        // A file that may not be written stays as it is, as it would with an overwrite.
        const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) {
            return failed(errno);
        }
        ::close(probe);
        exists = true;
    } else if (errno != ENOENT) {
        return failed(errno);
    }

    std::filesystem::path temporary = path;
    // Sits beside the target, because rename() cannot cross file systems. The process number keeps
    // two running programs from sharing a name.
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    // O_EXCL refuses a leftover file of the same name. When replacing, the mode starts at 0600 and
    // widens only through fchmod(); a new file gets 0666 less the umask.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          exists ? 0600 : 0666);
    if (fd < 0) {
        return writeInPlace(path, bytes);
    }
    int error = 0;
    // The mask drops the file-type bits, so 0100644 becomes 0644. Unlike open(), fchmod() is not
    // subject to the umask.
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        error = errno;
    }
    if (error == 0 && !writeAll(fd, bytes.data(), bytes.size())) {
        error = errno;
    }
    // Flushed before the rename, so that after a crash the final name does not stand for data that
    // never reached the disk.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // Closes in either case but keeps an earlier error, which names the first cause.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    // Reached with the old file still in place, since the rename is the last step; only the
    // temporary file has to go.
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failed(error);
    }
    return {};
}

} // namespace quor::shell
