#include "platform/file_replace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quor::platform {

namespace {

FileReplaceResult failed(FileReplaceStatus status, int errorNumber) {
    return {status, errorNumber};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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

// Whether the name still leads to the open file: someone may have removed it meanwhile.
bool stillNamed(int fd, const std::filesystem::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(open, named);
}

// The temporary file of one save. While it is being written it is locked (flock), which tells
// a concurrent save of the same file from a file left behind by a killed save. Its name goes
// again unless it has taken the target's place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { discard(); }

    // Creates the file under its fixed name, removing one that a killed save left behind.
    // False with the reason in `error` when none can be made; EBUSY while another save writes
    // it.
    bool create(mode_t mode, int& error) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int fd =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd >= 0) {
                FileDescriptor file(fd);
                // Another save may have taken the new file for a left-over one and removed it
                // before the lock was had: then it is made again.
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path_)) {
                    file_ = std::move(file);
                    return true;
                }
                continue;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EEXIST) {
                error = errno;
                return false;
            }
            if (!removeLeftOver(error)) {
                return false;
            }
        }
        error = EEXIST;
        return false;
    }

    [[nodiscard]] int fd() const { return file_.get(); }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The file has taken the target's place: its name is no longer the temporary one.
    void renamed() { named_ = false; }
    // Removes the name and closes the file; the lock is held until then.
    void discard() {
        if (file_.valid() && named_) {
            ::unlink(path_.c_str());
        }
        named_ = false;
        file_.reset();
    }
    // Closes the file. Its content has been flushed, so a late error changes nothing.
    void close() { file_.reset(); }

private:
    // A file under the temporary name that no save holds locked is a left-over: it goes.
    bool removeLeftOver(int& error) {
        const int fd =
            ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            if (errno == ENOENT) {
                return true;
            }
            // A link, a pipe or another user's file that cannot be opened: only the name goes.
            if (::unlink(path_.c_str()) == 0 || errno == ENOENT) {
                return true;
            }
            error = errno;
            return false;
        }
        FileDescriptor file(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno == EWOULDBLOCK ? EBUSY : errno;
            return false;
        }
        if (stillNamed(fd, path_) && ::unlink(path_.c_str()) != 0 && errno != ENOENT) {
            error = errno;
            return false;
        }
        return true;
    }

    std::filesystem::path path_;
    FileDescriptor file_;
    bool named_ = true;
};

// The names of the extended attributes of the file behind a path or a descriptor; nothing
// with errno set when they cannot be listed.
template <class List>
std::optional<std::vector<std::string>> attributeNames(List list) {
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = list(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; at < buffer.size();) {
        const std::string name(buffer.data() + at);
        at += name.size() + 1;
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

bool notSupported(int error) {
    return error == EOPNOTSUPP || error == ENOSYS; // ENOTSUP is the same number
}

// Gives the new file the extended attributes of the old one (POSIX ACLs are among them) and
// takes away those it came with that the old one lacks (a directory's default ACL). False when
// one of them cannot be read or set.
bool copyAttributes(const std::filesystem::path& from, int to) {
    const std::optional<std::vector<std::string>> names = attributeNames(
        [&](char* list, std::size_t size) { return ::listxattr(from.c_str(), list, size); });
    if (!names && !notSupported(errno)) {
        return false;
    }
    std::vector<char> value;
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        ssize_t size = 0;
        for (;;) {
            size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) {
                return false;
            }
            value.resize(static_cast<std::size_t>(size));
            size = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE) {
                break;
            }
        }
        if (size < 0 ||
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) {
            return false;
        }
    }
    const std::optional<std::vector<std::string>> own =
        attributeNames([&](char* list, std::size_t size) { return ::flistxattr(to, list, size); });
    for (const std::string& name : own.value_or(std::vector<std::string>{})) {
        if (!names || std::find(names->begin(), names->end(), name) == names->end()) {
            (void)::fremovexattr(to, name.c_str());
        }
    }
    return true;
}

// Gives the new file what the old one carries besides its content. False when that cannot be
// done in full: then only an overwrite in place keeps it.
bool carryMetadata(int fd, const std::filesystem::path& old, const struct stat& oldInfo) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        return false;
    }
    // Owner and group first: a change of owner clears the set-id bits that the mode restores.
    if (made.st_uid != oldInfo.st_uid || made.st_gid != oldInfo.st_gid) {
        const uid_t owner = made.st_uid != oldInfo.st_uid ? oldInfo.st_uid : static_cast<uid_t>(-1);
        const gid_t group = made.st_gid != oldInfo.st_gid ? oldInfo.st_gid : static_cast<gid_t>(-1);
        if (::fchown(fd, owner, group) != 0) {
            return false;
        }
    }
    // The mode last, so that it also sets the ACL's mask as it was.
    return copyAttributes(old, fd) && ::fchmod(fd, oldInfo.st_mode & 07777) == 0;
}

// Writes all of `content` to the new file, asking the kernel after each piece to start putting
// it on disk: the disk then works while the rest is still being written, and the fsync that
// follows waits for less. Only a hint; the fsync still decides whether the save holds.
bool writeFlushingAhead(int fd, std::span<const std::uint8_t> content) {
    constexpr std::size_t piece = std::size_t{1} << 20;
    for (std::size_t at = 0; at < content.size(); at += piece) {
        const std::size_t length = std::min(piece, content.size() - at);
        if (!writeAll(fd, content.data() + at, length)) {
            return false;
        }
        (void)::sync_file_range(fd, static_cast<off_t>(at), static_cast<off_t>(length),
                                SYNC_FILE_RANGE_WRITE);
    }
    return true;
}

// The result of a finished write into the open file `fd`.
FileReplaceResult written(int fd, const std::filesystem::path& target, FileReplaceWay way) {
    FileReplaceResult result;
    result.way = way;
    result.written = pathOfOpenFile(fd, target);
    (void)stampOf(fd, result.stamp);
    return result;
}

// Overwrites the file itself (or creates it): the content as a whole is at hand, space for it is
// claimed before the first byte changes, and the file is flushed at the end.
FileReplaceResult writeInPlace(const std::filesystem::path& target,
                               std::span<const std::uint8_t> content) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return failed(FileReplaceStatus::cannotCreate, errno);
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failed(FileReplaceStatus::cannotCreate, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return failed(FileReplaceStatus::cannotCreate, EINVAL);
    }
    const auto newSize = static_cast<off_t>(content.size());
    if (newSize > info.st_size && ::fallocate(fd, 0, info.st_size, newSize - info.st_size) != 0 &&
        !notSupported(errno)) {
        // A full disk or a size limit: the old content stays as it was.
        const int error = errno;
        (void)::ftruncate(fd, info.st_size);
        return failed(FileReplaceStatus::cannotWrite, error);
    }
    if (!writeAll(fd, content.data(), content.size())) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    if (newSize < info.st_size && ::ftruncate(fd, newSize) != 0) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    if (::fsync(fd) != 0) {
        return failed(FileReplaceStatus::cannotSync, errno);
    }
    FileReplaceResult result = written(fd, target, FileReplaceWay::inPlace);
    if (!file.reset()) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    return result;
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

FileStamp stampFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

bool stampOf(int fd, FileStamp& stamp) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    stamp = stampFrom(info);
    return true;
}

int openFile(const std::filesystem::path& path, int flags, PathLinks& links) {
    links = PathLinks::unknown;
    int fd;
    // Refused at the first symbolic link; then, as on a system without it, the plain open
    // below follows the links and gives the error of record.
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_NO_SYMLINKS;
    do {
        fd = static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        links = PathLinks::none;
        return fd;
    }
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::filesystem::path pathOfOpenFile(int fd, const std::filesystem::path& openedAs,
                                     PathLinks links) {
    std::error_code error;
    if (links == PathLinks::none) {
        // Without links, ".." is the parent of the name before it, so the path may be made
        // absolute and normal as it stands.
        if (openedAs.is_absolute()) {
            return openedAs.lexically_normal();
        }
        std::filesystem::path current = std::filesystem::current_path(error);
        if (!error && current.is_absolute()) {
            return (current / openedAs).lexically_normal();
        }
    }
    std::array<char, PATH_MAX> buffer{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length > 0 && static_cast<std::size_t>(length) < buffer.size() && buffer[0] == '/') {
        return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)));
    }
    std::filesystem::path absolute = std::filesystem::absolute(openedAs, error);
    return error ? openedAs : absolute;
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += ".quor-tmp";
    return target.parent_path() / name;
}

FileReplaceResult replaceFile(const std::filesystem::path& path,
                              std::span<const std::uint8_t> content,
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
        // A new file would part the names of a file with further hard links.
        if (old.st_nlink > 1) {
            return writeInPlace(*target, content);
        }
    } else if (errno != ENOENT) {
        return failed(FileReplaceStatus::cannotCreate, errno);
    }

    TemporaryFile temporary(temporaryPathFor(*target));
    // A new file gets 0666 less the umask; an existing one gets its mode below.
    if (!temporary.create(exists ? 0600 : 0666, error)) {
        // A shared file in a directory that takes no new files from this user: the file
        // itself may still be written, as it could be before saves went through a temporary.
        const bool directoryRefuses = error == EACCES || error == EPERM || error == EROFS;
        if ((exists && directoryRefuses) ||
            (whenNoTemporary == WhenNoTemporary::overwriteInPlace && error != EBUSY)) {
            return writeInPlace(*target, content);
        }
        return failed(FileReplaceStatus::cannotCreate, error);
    }
    const int fd = temporary.fd();
    if (exists && !carryMetadata(fd, *target, old)) {
        temporary.discard();
        return writeInPlace(*target, content);
    }
    if (!writeFlushingAhead(fd, content)) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    if (::fsync(fd) != 0) {
        return failed(FileReplaceStatus::cannotSync, errno);
    }
    // The file stays open, and locked, until it has taken the target's place.
    if (::rename(temporary.path().c_str(), target->c_str()) != 0) {
        return failed(FileReplaceStatus::cannotReplace, errno);
    }
    temporary.renamed();
    FileReplaceResult result = written(fd, *target, FileReplaceWay::replaced);
    temporary.close();

    // Make the rename itself durable. The new file is complete and in place by now, so a
    // directory that cannot be synced (some file systems refuse) does not undo the save.
    const std::filesystem::path directory = target->parent_path();
    const int dirFd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return result;
}

FileReplaceResult replaceFile(const std::filesystem::path& path, const ContentWriter& write,
                              WhenNoTemporary whenNoTemporary) {
    const int fd = ::memfd_create("quor-content", MFD_CLOEXEC);
    if (fd < 0) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    const FileDescriptor memory(fd);
    if (const int error = write(fd); error != 0) {
        return failed(FileReplaceStatus::cannotWrite, error);
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    std::vector<std::uint8_t> content(static_cast<std::size_t>(std::max<off_t>(size, 0)));
    if (size < 0 || ::lseek(fd, 0, SEEK_SET) != 0 ||
        readFully(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    return replaceFile(path, content, whenNoTemporary);
}

} // namespace quor::platform
