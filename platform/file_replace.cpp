#include "platform/file_replace.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quor::platform {

namespace {

FileReplaceResult failed(FileReplaceStatus status, int errorNumber) {
    return {status, errorNumber};
}

// Closes a descriptor on every path out.

// Removes the temporary file unless it has taken the target's place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    void set(std::filesystem::path path) { path_ = std::move(path); }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    std::filesystem::path path_;
};

// Follows symbolic links to the file they finally name, which need not exist yet.
std::optional<std::filesystem::path> resolveLinks(const std::filesystem::path& path, int& error) {
    std::filesystem::path current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return current;
            }
            error = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) {
            return current;
        }
        std::array<char, PATH_MAX> target{};
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            error = errno;
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) >= target.size()) {
            error = ENAMETOOLONG;
            return std::nullopt;
        }
        const std::filesystem::path next(
            std::string(target.data(), static_cast<std::size_t>(length)));
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = ELOOP;
    return std::nullopt;
}

// A name for the temporary file that no one else is likely to pick.
std::string temporaryName(const std::string& base, unsigned attempt) {
    static unsigned counter = 0;
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long mix = ticks ^ (static_cast<unsigned long long>(::getpid()) << 32) ^
                             (static_cast<unsigned long long>(++counter) << 16) ^ attempt;
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "." + base + ".";
    for (int i = 0; i < 8; ++i) {
        name.push_back(alphabet[mix % alphabet.size()]);
        mix = mix / alphabet.size() * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    name += ".tmp";
    return name;
}

// The plain overwrite of the target itself.
FileReplaceResult overwriteInPlace(const std::filesystem::path& target,
                                   const ContentWriter& write) {
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return failed(FileReplaceStatus::cannotCreate, errno);
    }
    FileDescriptor file(fd);
    if (const int error = write(fd); error != 0) {
        return failed(FileReplaceStatus::cannotWrite, error);
    }
    if (!file.reset()) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    return {};
}

} // namespace

bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            // A device that takes nothing more would otherwise be asked for ever.
            errno = ENOSPC;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

ssize_t readFully(int fd, std::uint8_t* data, std::size_t length) {
    std::size_t have = 0;
    while (have < length) {
        const ssize_t got = ::read(fd, data + have, length - have);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(have);
}

FileReplaceResult replaceFile(const std::filesystem::path& path, const ContentWriter& write,
                              WhenNoTemporary whenNoTemporary) {
    int error = 0;
    const std::optional<std::filesystem::path> target = resolveLinks(path, error);
    if (!target) {
        return failed(FileReplaceStatus::cannotCreate, error);
    }
    if (target->filename().empty()) {
        return failed(FileReplaceStatus::cannotCreate, EISDIR);
    }

    struct stat old {};
    bool exists = false;
    if (::stat(target->c_str(), &old) == 0) {
        exists = true;
        // A directory, device or pipe is no file to replace.
        if (!S_ISREG(old.st_mode)) {
            return failed(FileReplaceStatus::cannotCreate, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        }
        // A file that may not be written stays as it is, as it would with an overwrite in place.
        const int probe = ::open(target->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) {
            return failed(FileReplaceStatus::cannotCreate, errno);
        }
        ::close(probe);
    } else if (errno != ENOENT) {
        return failed(FileReplaceStatus::cannotCreate, errno);
    }

    const std::filesystem::path directory = target->parent_path();
    const std::string base = target->filename().string();
    TemporaryFile temporary;
    int fd = -1;
    int createError = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::filesystem::path candidate = directory / temporaryName(base, attempt);
        // A new file gets 0666 less the umask; an existing one gets its mode below.
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    exists ? 0600 : 0666);
        if (fd >= 0) {
            temporary.set(std::move(candidate));
        } else if (errno != EEXIST && errno != EINTR) {
            createError = errno;
            break;
        }
    }
    if (fd < 0) {
        if (whenNoTemporary == WhenNoTemporary::overwriteInPlace) {
            return overwriteInPlace(*target, write);
        }
        return failed(FileReplaceStatus::cannotCreate, createError);
    }
    FileDescriptor file(fd);

    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        // Only a privileged writer can give the file away, so a refusal is no failure.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            (void)::fchown(fd, old.st_uid, old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            return failed(FileReplaceStatus::cannotCreate, errno);
        }
    }

    if (const int writeError = write(fd); writeError != 0) {
        return failed(FileReplaceStatus::cannotWrite, writeError);
    }
    if (::fsync(fd) != 0) {
        return failed(FileReplaceStatus::cannotSync, errno);
    }
    if (!file.reset()) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    if (::rename(temporary.path().c_str(), target->c_str()) != 0) {
        return failed(FileReplaceStatus::cannotReplace, errno);
    }
    temporary.keep();

    // Make the rename itself durable. The new file is complete and in place by now, so a
    // directory that cannot be synced (some file systems refuse) does not undo the save.
    const int dirFd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

} // namespace quor::platform
