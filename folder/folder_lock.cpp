#include "folder/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quor::folder {

namespace {

using platform::FileDescriptor;

// Where the marks lie: one range per kind of holder, a byte in it per process number. Far
// behind the largest folder, below every limit of off_t; process numbers stay below 2^22.
constexpr off_t kMarkRangeLength = off_t{1} << 22;
constexpr off_t markRangeStart(FolderLockHolder holder) {
    return (off_t{1} << 30) + static_cast<off_t>(holder) * (off_t{1} << 24);
}
constexpr FolderLockHolder kHolders[] = {FolderLockHolder::window, FolderLockHolder::batch};

// Opens the file for the lock: for reading, or where it may only be written, for writing.
FileDescriptor openForLock(const std::filesystem::path& path, bool& readable) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    readable = fd >= 0;
    if (fd < 0) {
        // A file that may be written but not read takes a lock all the same.
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    return FileDescriptor(fd);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FolderLock::Outcome FolderLock::take(FileDescriptor file, bool readable) {
    int locked;
    do {
        locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return errno == EWOULDBLOCK ? Outcome::heldElsewhere : Outcome::notLocked;
    }
    // The mark is a help for who waits, not the lock: where the file system refuses it, the
    // lock holds without it.
    struct flock mark {};
    mark.l_type = readable ? F_RDLCK : F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = markRangeStart(holder_) + (::getpid() & (kMarkRangeLength - 1));
    mark.l_len = 1;
    (void)::fcntl(file.get(), F_OFD_SETLK, &mark);
    file_ = std::move(file);
    return Outcome::locked;
}

FolderLock::Outcome FolderLock::lock(const FolderFileIdentity& file) {
    release();
    bool readable = false;
    FileDescriptor opened = openForLock(file.path, readable);
    if (!opened.valid()) {
        return Outcome::notLocked;
    }
    platform::FileStamp stamp;
    if (!platform::stampOf(opened.get(), stamp) || stamp.device != file.stamp.device ||
        stamp.inode != file.stamp.inode) {
        return Outcome::notLocked;
    }
    return take(std::move(opened), readable);
}

FolderLock::Outcome FolderLock::lock(const std::filesystem::path& path) {
    release();
    // A save of someone else may rename a new file over the one just locked; a few rounds
    // catch up with it.
    for (int round = 0; round < 8; ++round) {
        bool readable = false;
        FileDescriptor opened = openForLock(path, readable);
        struct stat locked {};
        if (!opened.valid() || ::fstat(opened.get(), &locked) != 0 || !S_ISREG(locked.st_mode)) {
            return Outcome::notLocked;
        }
        const Outcome outcome = take(std::move(opened), readable);
        if (outcome != Outcome::locked) {
            return outcome;
        }
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 && sameFile(now, locked)) {
            return Outcome::locked;
        }
        release();
    }
    return Outcome::notLocked;
}

std::optional<FolderLockOwner> folderLockOwner(const std::filesystem::path& path) {
    bool readable = false;
    const FileDescriptor opened = openForLock(path, readable);
    if (!opened.valid()) {
        return std::nullopt;
    }
    for (const FolderLockHolder holder : kHolders) {
        // A write lock over the range conflicts with every mark in it; the first is reported.
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = markRangeStart(holder);
        probe.l_len = kMarkRangeLength;
        if (::fcntl(opened.get(), F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) {
            continue;
        }
        const off_t offset = probe.l_start - markRangeStart(holder);
        if (offset >= 0 && offset < kMarkRangeLength) {
            return FolderLockOwner{holder, static_cast<int>(offset)};
        }
    }
    return std::nullopt;
}

} // namespace quor::folder
