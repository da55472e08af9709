#include "platform/file_replace.h"

#include "platform/desktop_places.h"
#include "platform/file_calls.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quor::platform {

namespace {

// open(2) and openat2(2) as plain functions with fixed arguments.
int openPath(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

long openAt2(int directory, const char* path, open_how* how, std::size_t size) {
    return ::syscall(SYS_openat2, directory, path, how, size);
}

constexpr FileCalls kSystemCalls = {
    .open = openPath,
    .openat2 = openAt2,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .fstat = ::fstat,
    .stat = ::stat,
    .lstat = ::lstat,
    .readlink = ::readlink,
    .flock = ::flock,
    .fsync = ::fsync,
    .sync_file_range = ::sync_file_range,
    .fallocate = ::fallocate,
    .ftruncate = ::ftruncate,
    .rename = ::rename,
    .unlink = ::unlink,
    .fchown = ::fchown,
    .fchmod = ::fchmod,
    .listxattr = ::listxattr,
    .flistxattr = ::flistxattr,
    .getxattr = ::getxattr,
    .fsetxattr = ::fsetxattr,
    .fremovexattr = ::fremovexattr,
};

} // namespace

constinit const FileCalls kSystemFileCalls = kSystemCalls;
constinit FileCalls fileCalls = kSystemCalls;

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
        if (fileCalls.lstat(current.c_str(), &info) != 0) {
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
        const ssize_t length = fileCalls.readlink(current.c_str(), target.data(), target.size());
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
    return fileCalls.fstat(fd, &open) == 0 && fileCalls.lstat(path.c_str(), &named) == 0 &&
           sameFile(open, named);
}

// Makes a rename or removal in the directory durable. Some file systems refuse to sync a
// directory; what was done stays done, so that is no failure.
void syncDirectory(const std::filesystem::path& directory) {
    const int dirFd = fileCalls.open(directory.empty() ? "." : directory.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        (void)fileCalls.fsync(dirFd);
        ::close(dirFd);
    }
}

// A 64-bit FNV-1a hash: tells shortened names apart, the same way in every run.
std::uint64_t nameHash(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325U;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3U;
    }
    return hash;
}

// The hidden name beside `target` that ends in `suffix`. A name too long for the suffix keeps
// its start (whole characters) and gets a hash of the whole name instead of the rest.
std::filesystem::path siblingPath(const std::filesystem::path& target, std::string_view suffix) {
    const std::string name = target.filename().string();
    std::string sibling = "." + name + std::string(suffix);
    if (sibling.size() > NAME_MAX) {
        constexpr std::size_t kKept = 200;
        std::size_t keep = std::min(name.size(), kKept);
        while (keep > 0 && keep < name.size() &&
               (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
            --keep;
        }
        std::array<char, 17> hash{};
        (void)std::snprintf(hash.data(), hash.size(), "%016llx",
                            static_cast<unsigned long long>(nameHash(name)));
        sibling = "." + name.substr(0, keep) + "~" + hash.data() + std::string(suffix);
    }
    return target.parent_path() / sibling;
}

constexpr std::string_view kTemporarySuffix = ".quor-tmp";
constexpr std::string_view kSafetyCopySuffix = ".quor-alt";

std::filesystem::path stateDirectory() {
    return DesktopPlaces::fromEnvironment().quorState();
}

std::string stateCopyStem(const struct stat& target) {
    return std::to_string(static_cast<std::uint64_t>(target.st_dev)) + "-" +
           std::to_string(static_cast<std::uint64_t>(target.st_ino));
}

// Where an overwrite in place of the file `target` (links followed, `info` its status) may have
// left its copy: beside it, in the state directory, and beside the file's other names in the
// same directory, which an earlier save may have gone through.
std::vector<std::filesystem::path> copyPlaces(const std::filesystem::path& target,
                                              const struct stat& info) {
    std::vector<std::filesystem::path> places = {safetyCopyPathFor(target), stateCopyPathFor(info)};
    if (info.st_nlink > 1) {
        std::error_code error;
        const std::filesystem::path directory = target.parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(
                 directory.empty() ? std::filesystem::path(".") : directory, error)) {
            const std::filesystem::path name = directory / entry.path().filename();
            struct stat other {};
            if (name.filename() != target.filename() &&
                fileCalls.lstat(name.c_str(), &other) == 0 && other.st_dev == info.st_dev &&
                other.st_ino == info.st_ino) {
                places.push_back(safetyCopyPathFor(name));
            }
        }
    }
    return places;
}

// Whether another save holds the file under `path` locked right now.
bool lockedByASave(const std::filesystem::path& path) {
    const int fd =
        fileCalls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    const FileDescriptor file(fd);
    return fileCalls.flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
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
            const int fd = fileCalls.open(path_.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd >= 0) {
                FileDescriptor file(fd);
                // Another save may have taken the new file for a left-over one and removed it
                // before the lock was had: then it is made again.
                if (fileCalls.flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path_)) {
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
            fileCalls.unlink(path_.c_str());
        }
        named_ = false;
        file_.reset();
    }
    // Closes the file. Its content has been flushed, so a late error changes nothing.
    void close() { file_.reset(); }
    // The open (and locked) file, for the caller to keep after the rename.
    FileDescriptor release() { return std::move(file_); }

private:
    // A file under the temporary name that no save holds locked is a left-over: it goes.
    bool removeLeftOver(int& error) {
        const int fd = fileCalls.open(path_.c_str(),
                                      O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0);
        if (fd < 0) {
            if (errno == ENOENT) {
                return true;
            }
            // A link, a pipe or another user's file that cannot be opened: only the name goes.
            if (fileCalls.unlink(path_.c_str()) == 0 || errno == ENOENT) {
                return true;
            }
            error = errno;
            return false;
        }
        FileDescriptor file(fd);
        if (fileCalls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno == EWOULDBLOCK ? EBUSY : errno;
            return false;
        }
        if (stillNamed(fd, path_) && fileCalls.unlink(path_.c_str()) != 0 && errno != ENOENT) {
            error = errno;
            return false;
        }
        return true;
    }

    std::filesystem::path path_;
    FileDescriptor file_;
    bool named_ = true;
};

// The copy of the old content while a file is overwritten in place. It is written under a
// temporary name and renamed, so that a copy under its own name is always whole, and it stays
// locked from then until it goes, which tells a save in progress from one that was killed.
class KeptCopy {
public:
    KeptCopy() = default;
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;
    // A copy still held when the save ends without a word has done its work.
    ~KeptCopy() { remove(); }

    // Copies `old`, the content of `target`, beside it or else into the state directory; 0 or
    // the errno that tells best why neither could be made. A copy that an interrupted save left
    // holds the last whole content, while the file may be half written: that copy stays, and
    // its content becomes `old`, which goes back should this overwrite fail.
    int make(const std::filesystem::path& target, const struct stat& info,
             std::vector<std::uint8_t>& old) {
        for (const std::filesystem::path& left : copyPlaces(target, info)) {
            if (const std::optional<int> adopted = adopt(left, old)) {
                return *adopted;
            }
        }
        // The owner can always read and remove a copy; others as far as they could read the file.
        const int besideError = makeAt(temporaryPathFor(target), safetyCopyPathFor(target), old,
                                       (info.st_mode & 0666) | 0600);
        if (besideError == 0 || besideError == EBUSY) {
            return besideError;
        }
        const std::filesystem::path directory = stateDirectory();
        std::error_code ignored;
        std::filesystem::create_directories(directory, ignored);
        const std::string stem = stateCopyStem(info);
        const int stateError =
            makeAt(directory / (stem + std::string(kTemporarySuffix)),
                   directory / (stem + std::string(kSafetyCopySuffix)), old, 0600);
        if (stateError == 0) {
            return 0;
        }
        // A directory that takes no file says less than a full disk in the other place; a state
        // directory that cannot be had says less than the folder's own directory.
        const auto refuses = [](int error) {
            return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
                   error == ENOTDIR;
        };
        return refuses(besideError) && !refuses(stateError) ? stateError : besideError;
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // The new content is whole: the copy goes, durably, so that it is not taken for the trace
    // of an interrupted save.
    void remove() {
        if (file_.valid()) {
            if (stillNamed(file_.get(), path_)) {
                fileCalls.unlink(path_.c_str());
                syncDirectory(path_.parent_path());
            }
            file_.reset();
        }
    }
    // The old content could not be put back: the copy stays for the next open to offer.
    void keep() { file_.reset(); }

private:
    // Takes over the copy under `path`, when there is one: 0, or EBUSY while a save holds it, or
    // the errno of a copy that cannot be read. Nothing when there is none.
    std::optional<int> adopt(const std::filesystem::path& path, std::vector<std::uint8_t>& old) {
        struct stat info {};
        if (fileCalls.lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        FileDescriptor file(fileCalls.open(
            path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0));
        if (!file.valid() || fileCalls.fstat(file.get(), &info) != 0) {
            return errno;
        }
        if (fileCalls.flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            return errno == EWOULDBLOCK ? EBUSY : errno;
        }
        std::vector<std::uint8_t> content(static_cast<std::size_t>(info.st_size));
        if (readFully(file.get(), content.data(), content.size()) !=
            static_cast<ssize_t>(content.size())) {
            return EIO;
        }
        old = std::move(content);
        file_ = std::move(file);
        path_ = path;
        return 0;
    }

    int makeAt(const std::filesystem::path& temporaryPath, const std::filesystem::path& finalPath,
               std::span<const std::uint8_t> old, mode_t mode) {
        if (lockedByASave(finalPath)) {
            return EBUSY;
        }
        TemporaryFile temporary(temporaryPath);
        int error = 0;
        if (!temporary.create(mode, error)) {
            return error;
        }
        if (!writeAll(temporary.fd(), old.data(), old.size()) ||
            fileCalls.fsync(temporary.fd()) != 0 ||
            fileCalls.rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
            return errno;
        }
        temporary.renamed();
        file_ = temporary.release();
        path_ = finalPath;
        syncDirectory(finalPath.parent_path());
        return 0;
    }

    std::filesystem::path path_;
    FileDescriptor file_;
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
    const std::optional<std::vector<std::string>> names =
        attributeNames([&](char* list, std::size_t size) {
            return fileCalls.listxattr(from.c_str(), list, size);
        });
    if (!names && !notSupported(errno)) {
        return false;
    }
    std::vector<char> value;
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        ssize_t size = 0;
        for (;;) {
            size = fileCalls.getxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) {
                return false;
            }
            value.resize(static_cast<std::size_t>(size));
            size = fileCalls.getxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE) {
                break;
            }
        }
        if (size < 0 || fileCalls.fsetxattr(to, name.c_str(), value.data(),
                                            static_cast<std::size_t>(size), 0) != 0) {
            return false;
        }
    }
    const std::optional<std::vector<std::string>> own = attributeNames(
        [&](char* list, std::size_t size) { return fileCalls.flistxattr(to, list, size); });
    for (const std::string& name : own.value_or(std::vector<std::string>{})) {
        if (!names || std::find(names->begin(), names->end(), name) == names->end()) {
            (void)fileCalls.fremovexattr(to, name.c_str());
        }
    }
    return true;
}

// Gives the new file what the old one carries besides its content. False when that cannot be
// done in full: then only an overwrite in place keeps it.
bool carryMetadata(int fd, const std::filesystem::path& old, const struct stat& oldInfo) {
    struct stat made {};
    if (fileCalls.fstat(fd, &made) != 0) {
        return false;
    }
    // Owner and group first: a change of owner clears the set-id bits that the mode restores.
    if (made.st_uid != oldInfo.st_uid || made.st_gid != oldInfo.st_gid) {
        const uid_t owner = made.st_uid != oldInfo.st_uid ? oldInfo.st_uid : static_cast<uid_t>(-1);
        const gid_t group = made.st_gid != oldInfo.st_gid ? oldInfo.st_gid : static_cast<gid_t>(-1);
        if (fileCalls.fchown(fd, owner, group) != 0) {
            return false;
        }
    }
    // The mode last, so that it also sets the ACL's mask as it was.
    return copyAttributes(old, fd) && fileCalls.fchmod(fd, oldInfo.st_mode & 07777) == 0;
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
        (void)fileCalls.sync_file_range(fd, static_cast<off_t>(at), static_cast<off_t>(length),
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

// Opens the file to be written in place (0666 less the umask where O_CREAT makes it); nothing,
// with the reason in `error`, when it cannot be opened or is no plain file.
FileDescriptor openPlainFile(const std::filesystem::path& target, int flags, struct stat& info,
                             int& error) {
    FileDescriptor file(fileCalls.open(target.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666));
    if (!file.valid() || fileCalls.fstat(file.get(), &info) != 0) {
        error = errno;
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
        return {};
    }
    return file;
}

// Claims the space for growing the file from `size` to `newSize` before a byte changes, where
// the file system can; 0, or the errno of a full disk or a size limit.
int claimSpace(int fd, off_t size, off_t newSize) {
    if (newSize > size && fileCalls.fallocate(fd, 0, size, newSize - size) != 0 &&
        !notSupported(errno)) {
        const int error = errno;
        (void)fileCalls.ftruncate(fd, size);
        return error;
    }
    return 0;
}

// Writes `content` over the open file from its start, cuts what is left behind it and flushes
// it; ok, or the failure with its errno.
FileReplaceResult overwrite(int fd, std::span<const std::uint8_t> content) {
    struct stat info {};
    if (fileCalls.lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, content.data(), content.size()) ||
        fileCalls.fstat(fd, &info) != 0 ||
        (info.st_size != static_cast<off_t>(content.size()) &&
         fileCalls.ftruncate(fd, static_cast<off_t>(content.size())) != 0)) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    if (fileCalls.fsync(fd) != 0) {
        return failed(FileReplaceStatus::cannotSync, errno);
    }
    return {};
}

// Overwrites the file itself (or creates it): the content as a whole is at hand, space for it is
// claimed before the first byte changes, and the file is flushed at the end. With `copy`, the
// old content is kept first, and put back when the overwrite fails.
FileReplaceResult writeInPlace(const std::filesystem::path& target,
                               std::span<const std::uint8_t> content, InPlaceCopy copy) {
    const int access = copy == InPlaceCopy::keep ? O_RDWR : O_WRONLY;
    struct stat info {};
    int openError = 0;
    FileDescriptor file = openPlainFile(target, access | O_CREAT, info, openError);
    if (!file.valid()) {
        return failed(FileReplaceStatus::cannotCreate, openError);
    }
    const int fd = file.get();
    std::vector<std::uint8_t> old;
    KeptCopy kept;
    if (copy == InPlaceCopy::keep) {
        old.resize(static_cast<std::size_t>(info.st_size));
        const ssize_t have = readFully(fd, old.data(), old.size());
        if (have != static_cast<ssize_t>(old.size())) {
            return failed(FileReplaceStatus::cannotKeepCopy, have < 0 ? errno : EIO);
        }
        if (const int error = kept.make(target, info, old); error != 0) {
            return failed(FileReplaceStatus::cannotKeepCopy, error);
        }
    }
    if (const int error = claimSpace(fd, info.st_size, static_cast<off_t>(content.size()));
        error != 0) {
        // A full disk or a size limit: the old content stays as it was.
        return failed(FileReplaceStatus::cannotWrite, error);
    }
    FileReplaceResult result = overwrite(fd, content);
    if (!result.ok()) {
        // Where no space could be claimed the disk may have filled halfway: the old content
        // goes back over the blocks it had.
        if (copy == InPlaceCopy::keep) {
            if (overwrite(fd, old).ok()) {
                kept.remove();
            } else {
                result.safetyCopy = kept.path();
                kept.keep();
            }
        }
        return result;
    }
    result = written(fd, target, FileReplaceWay::inPlace);
    kept.remove();
    if (!file.reset()) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    return result;
}

// Removes what an earlier overwrite in place of the file left behind, once the file has been
// replaced whole: it is no longer the content the copy stood for. A save at work keeps its copy.
void removeStaleCopies(const std::filesystem::path& target, const struct stat& old) {
    for (const std::filesystem::path& copy : {safetyCopyPathFor(target), stateCopyPathFor(old)}) {
        struct stat info {};
        if (fileCalls.lstat(copy.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            !lockedByASave(copy)) {
            (void)discardSafetyCopy(copy);
        }
    }
}

} // namespace

bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = fileCalls.write(fd, data, length);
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
        const ssize_t got = fileCalls.read(fd, data + have, length - have);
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

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           sameFile(first, second);
}

bool stampOf(int fd, FileStamp& stamp) {
    struct stat info {};
    if (fileCalls.fstat(fd, &info) != 0) {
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
        fd = static_cast<int>(fileCalls.openat2(AT_FDCWD, path.c_str(), &how, sizeof how));
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        links = PathLinks::none;
        return fd;
    }
    do {
        fd = fileCalls.open(path.c_str(), flags, 0);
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
    const ssize_t length = fileCalls.readlink(link.c_str(), buffer.data(), buffer.size());
    if (length > 0 && static_cast<std::size_t>(length) < buffer.size() && buffer[0] == '/') {
        return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)));
    }
    std::filesystem::path absolute = std::filesystem::absolute(openedAs, error);
    return error ? openedAs : absolute;
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& target) {
    return siblingPath(target, kTemporarySuffix);
}

std::filesystem::path safetyCopyPathFor(const std::filesystem::path& target) {
    return siblingPath(target, kSafetyCopySuffix);
}

std::filesystem::path stateCopyPathFor(const struct stat& target) {
    return stateDirectory() / (stateCopyStem(target) + std::string(kSafetyCopySuffix));
}

FileReplaceResult replaceFile(const std::filesystem::path& path,
                              std::span<const std::uint8_t> content,
                              WhenNoTemporary whenNoTemporary, InPlaceCopy copy) {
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
    if (fileCalls.stat(target->c_str(), &old) == 0) {
        exists = true;
        // A directory, device or pipe is no file to replace.
        if (!S_ISREG(old.st_mode)) {
            return failed(FileReplaceStatus::cannotCreate, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        }
        // A file that may not be written stays as it is, as it would with an overwrite in place.
        const int probe =
            fileCalls.open(target->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
        if (probe < 0) {
            return failed(FileReplaceStatus::cannotCreate, errno);
        }
        ::close(probe);
        // A new file would part the names of a file with further hard links.
        if (old.st_nlink > 1) {
            return writeInPlace(*target, content, copy);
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
            return writeInPlace(*target, content, copy);
        }
        return failed(FileReplaceStatus::cannotCreate, error);
    }
    const int fd = temporary.fd();
    if (exists && !carryMetadata(fd, *target, old)) {
        temporary.discard();
        return writeInPlace(*target, content, copy);
    }
    if (!writeFlushingAhead(fd, content)) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    if (fileCalls.fsync(fd) != 0) {
        return failed(FileReplaceStatus::cannotSync, errno);
    }
    // The file stays open, and locked, until it has taken the target's place.
    if (fileCalls.rename(temporary.path().c_str(), target->c_str()) != 0) {
        return failed(FileReplaceStatus::cannotReplace, errno);
    }
    temporary.renamed();
    FileReplaceResult result = written(fd, *target, FileReplaceWay::replaced);
    temporary.close();

    // Make the rename itself durable. The new file is complete and in place by now, so a
    // directory that cannot be synced (some file systems refuse) does not undo the save.
    syncDirectory(target->parent_path());
    if (exists && copy == InPlaceCopy::keep) {
        removeStaleCopies(*target, old);
    }
    return result;
}

SafetyCopy findSafetyCopy(const std::filesystem::path& target) {
    int error = 0;
    const std::optional<std::filesystem::path> real = resolveLinks(target, error);
    struct stat info {};
    if (!real || fileCalls.stat(real->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    for (const std::filesystem::path& copy : copyPlaces(*real, info)) {
        struct stat found {};
        if (fileCalls.lstat(copy.c_str(), &found) == 0 && S_ISREG(found.st_mode)) {
            return {lockedByASave(copy) ? SafetyCopyState::inUse : SafetyCopyState::left, copy};
        }
    }
    return {};
}

FileReplaceResult restoreSafetyCopy(const std::filesystem::path& target,
                                    const std::filesystem::path& copy) {
    const int copyFd =
        fileCalls.open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0);
    if (copyFd < 0) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    const FileDescriptor copyFile(copyFd);
    struct stat copyInfo {};
    if (fileCalls.fstat(copyFd, &copyInfo) != 0) {
        return failed(FileReplaceStatus::cannotWrite, errno);
    }
    if (!S_ISREG(copyInfo.st_mode)) {
        return failed(FileReplaceStatus::cannotWrite, EINVAL);
    }
    if (fileCalls.flock(copyFd, LOCK_EX | LOCK_NB) != 0) {
        return failed(FileReplaceStatus::cannotWrite, errno == EWOULDBLOCK ? EBUSY : errno);
    }
    std::vector<std::uint8_t> content(static_cast<std::size_t>(copyInfo.st_size));
    if (readFully(copyFd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        return failed(FileReplaceStatus::cannotWrite, errno != 0 ? errno : EIO);
    }
    int error = 0;
    const std::optional<std::filesystem::path> real = resolveLinks(target, error);
    if (!real) {
        return failed(FileReplaceStatus::cannotCreate, error);
    }
    struct stat info {};
    FileDescriptor file = openPlainFile(*real, O_WRONLY, info, error);
    if (!file.valid()) {
        return failed(FileReplaceStatus::cannotCreate, error);
    }
    const int fd = file.get();
    if (const int claimError = claimSpace(fd, info.st_size, copyInfo.st_size); claimError != 0) {
        return failed(FileReplaceStatus::cannotWrite, claimError);
    }
    FileReplaceResult result = overwrite(fd, content);
    if (!result.ok()) {
        result.safetyCopy = copy;
        return result;
    }
    result = written(fd, *real, FileReplaceWay::inPlace);
    if (stillNamed(copyFd, copy)) {
        fileCalls.unlink(copy.c_str());
        syncDirectory(copy.parent_path());
    }
    return result;
}

int discardSafetyCopy(const std::filesystem::path& copy) {
    const int fd =
        fileCalls.open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0);
    FileDescriptor file(fd);
    if (fd >= 0 && fileCalls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? EBUSY : errno;
    }
    if (fd < 0 && errno == ENOENT) {
        return 0;
    }
    // A copy that cannot be opened (another user's) may still be removed by name.
    if (fileCalls.unlink(copy.c_str()) != 0 && errno != ENOENT) {
        return errno;
    }
    syncDirectory(copy.parent_path());
    return 0;
}

void ignoreFileSizeLimitSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    (void)::sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace quor::platform
