#pragma once

// Replacing a file whole, so that a failed save never leaves half a file behind, and what
// identifies a file between a read and a later write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace quor::platform {

// Owns an open file descriptor and closes it when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // Closes now and says whether the close went well.
    bool reset() {
        if (fd_ < 0) {
            return true;
        }
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

// Writes all of it, retrying after signals and short writes; false with errno set on failure.
[[nodiscard]] bool writeAll(int fd, const std::uint8_t* data, std::size_t length);

// Reads up to length bytes, fewer only at the end of the file, retrying after signals and short
// reads; -1 with errno set on failure.
[[nodiscard]] ssize_t readFully(int fd, std::uint8_t* data, std::size_t length);

// What tells one version of a file from another without reading it: the file (device and
// inode), its size and its modification time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of an open file; false with errno set when it cannot be had.
[[nodiscard]] bool stampOf(int fd, FileStamp& stamp);
[[nodiscard]] FileStamp stampFrom(const struct stat& info);

// Whether both paths name one existing file (device and inode, links followed).
[[nodiscard]] bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// What an open by path found out about the symbolic links on the way.
enum class PathLinks : std::uint8_t {
    unknown,
    none, // no part of the path is a symbolic link
};

// open(2) with `flags` (never O_CREAT), retried when interrupted; errno set on failure. A path
// without symbolic links is told apart on the way, which spares asking the system for the
// file's path afterwards.
[[nodiscard]] int openFile(const std::filesystem::path& path, int flags, PathLinks& links);

// The absolute path, without symbolic links, under which the open file is found now; the given
// path made absolute where the system does not say. A path opened without links is that path
// made absolute as it stands.
[[nodiscard]] std::filesystem::path pathOfOpenFile(int fd, const std::filesystem::path& openedAs,
                                                   PathLinks links = PathLinks::unknown);

// The name of the temporary file that a replacement of `target` writes beside it. It is the
// same for every save, so that a save that was killed leaves at most this one file, which the
// next save removes. A name too long to take the suffix is shortened, the same way each time.
[[nodiscard]] std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

// The name of the copy of the old content that an overwrite in place keeps beside `target`
// until the new content is whole (see InPlaceCopy).
[[nodiscard]] std::filesystem::path safetyCopyPathFor(const std::filesystem::path& target);

// Where that copy goes when the target's directory takes none: the user's state directory
// (${XDG_STATE_HOME:-~/.local/state}/quor), the copy named by the file's device and inode.
[[nodiscard]] std::filesystem::path stateCopyPathFor(const struct stat& target);

enum class FileReplaceStatus : std::uint8_t {
    ok,
    cannotCreate,   // the target is no plain file, may not be written, or no file can be made
    cannotWrite,    // writing the new content failed (for example a full disk)
    cannotSync,     // the new content could not be flushed to the disk
    cannotReplace,  // the temporary file could not take the place of the target
    cannotKeepCopy, // an overwrite in place could not copy the old content first: nothing written
};

// How the new content came into the file.
enum class FileReplaceWay : std::uint8_t {
    replaced, // a new file took the old one's name
    inPlace,  // the existing file itself was overwritten
};

struct FileReplaceResult {
    FileReplaceResult() = default;
    FileReplaceResult(FileReplaceStatus failure, int error) : status(failure), errorNumber(error) {}

    FileReplaceStatus status = FileReplaceStatus::ok;
    int errorNumber = 0; // errno of the failed system call, else 0
    FileReplaceWay way = FileReplaceWay::replaced;
    // After success: the file that now holds the content and its stamp.
    std::filesystem::path written;
    FileStamp stamp;
    // After an overwrite in place that failed and could not put the old content back: the
    // copy that holds it (findSafetyCopy finds it too).
    std::filesystem::path safetyCopy;

    [[nodiscard]] bool ok() const { return status == FileReplaceStatus::ok; }
};

// What to do where no temporary file can be made beside the target. An existing file in a
// directory that refuses new files is written in place either way; this decides the rest.
enum class WhenNoTemporary : std::uint8_t {
    fail,
    overwriteInPlace, // write the target itself; not safe against a failed write
};

// Whether an overwrite in place first keeps a copy of the old content. With `keep`, the old
// content goes into a file beside the target (safetyCopyPathFor), or where the directory takes
// none, into the state directory (stateCopyPathFor); it is flushed, with its directory, before
// the target is touched, and removed once the new content is whole and flushed. A failed
// overwrite puts the old content back; a killed one leaves the copy, which findSafetyCopy
// finds. When no copy can be made, nothing is written (cannotKeepCopy).
enum class InPlaceCopy : std::uint8_t {
    none,
    keep,
};

// Gives the file at `path` the new content, so that it holds either the old or the whole new
// content: the content goes into a temporary file beside the target (temporaryPathFor), which
// is flushed and renamed over it. A symbolic link is written through to the file it finally
// names. An existing file keeps its permission bits, its owner and group and its extended
// attributes (POSIX ACLs among them); a new one gets 0666 less the umask.
//
// Where a new file cannot carry the old one's metadata (the old file has further hard links,
// an owner or group the writer cannot give, an extended attribute the writer cannot set), or
// where the directory takes no new file but the existing one may be written, the old file
// itself is overwritten instead: space for the content is claimed first where the file system
// can, so that a full disk leaves it as it was, and the written file is flushed. Where it cannot
// (ext2, ramfs), and against a kill, only the copy of InPlaceCopy::keep keeps the old content.
//
// A target that is no plain file, or that may not be written, is left alone. On failure the
// temporary file is gone. With InPlaceCopy::keep, a copy left by an earlier save goes once the
// file has been replaced whole.
[[nodiscard]] FileReplaceResult replaceFile(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> content,
                                            WhenNoTemporary whenNoTemporary = WhenNoTemporary::fail,
                                            InPlaceCopy copy = InPlaceCopy::none);
// The same for content held as text.
[[nodiscard]] inline FileReplaceResult
replaceFile(const std::filesystem::path& path, std::string_view content,
            WhenNoTemporary whenNoTemporary = WhenNoTemporary::fail,
            InPlaceCopy copy = InPlaceCopy::none) {
    return replaceFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
        whenNoTemporary, copy);
}

// --- a copy left by an overwrite in place that did not finish ---

enum class SafetyCopyState : std::uint8_t {
    none,  // no copy: the last overwrite in place finished, or there was none
    left,  // a save was interrupted; the copy holds the content from before it
    inUse, // a save is writing the file right now
};

struct SafetyCopy {
    SafetyCopyState state = SafetyCopyState::none;
    std::filesystem::path path; // the copy, for `left` and `inUse`
};

// Looks for the copy of the file at `target` (links followed) beside it and in the state
// directory. Only a plain file counts.
[[nodiscard]] SafetyCopy findSafetyCopy(const std::filesystem::path& target);

// Puts the copy's content back into the file at `target` in place, flushed, and then removes
// the copy. On failure the copy stays.
[[nodiscard]] FileReplaceResult restoreSafetyCopy(const std::filesystem::path& target,
                                                  const std::filesystem::path& copy);

// Removes the copy, keeping the file as it is now; 0 or the errno of the failure (EBUSY while a
// save holds it).
[[nodiscard]] int discardSafetyCopy(const std::filesystem::path& copy);

// Lets a write beyond the process's file-size limit (ulimit -f) fail with EFBIG instead of
// ending the program with SIGXFSZ, so that the failed save is reported like a full disk.
void ignoreFileSizeLimitSignal();

} // namespace quor::platform
