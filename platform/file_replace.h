#pragma once

// Replacing a file whole, so that a failed save never leaves half a file behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace quor::platform {

// Owns an open file descriptor and closes it when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    // Closes now and says whether the close went well.
    bool reset() {
        if (fd_ < 0) {
            return true;
        }
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes all of it, retrying after signals and short writes; false with errno set on failure.
[[nodiscard]] bool writeAll(int fd, const std::uint8_t* data, std::size_t length);

// Reads up to length bytes, fewer only at the end of the file, retrying after signals and short
// reads; -1 with errno set on failure.
[[nodiscard]] ssize_t readFully(int fd, std::uint8_t* data, std::size_t length);

enum class FileReplaceStatus : std::uint8_t {
    ok,
    cannotCreate,  // the target is no plain file, may not be written, or no file can be made
    cannotWrite,   // writing the new content failed (for example a full disk)
    cannotSync,    // the new content could not be flushed to the disk
    cannotReplace, // the temporary file could not take the place of the target
};

struct FileReplaceResult {
    FileReplaceStatus status = FileReplaceStatus::ok;
    int errorNumber = 0; // errno of the failed system call, else 0

    [[nodiscard]] bool ok() const { return status == FileReplaceStatus::ok; }
};

// Writes the whole new content to the descriptor; returns 0, or the errno of the failure.
using ContentWriter = std::function<int(int fd)>;

// What to do where no temporary file can be made beside the target (a directory that takes no
// new files, though the file itself may be written).
enum class WhenNoTemporary : std::uint8_t {
    fail,
    overwriteInPlace, // truncate and write the target itself; not safe against a failed write
};

// Gives the file at `path` the content that `write` produces, so that it holds either the old
// or the whole new content: a temporary file beside the target is written, flushed and renamed
// over it. A symbolic link is written through to the file it finally names. An existing file
// keeps its permission bits (and, where allowed, its owner); a new one gets 0666 less the umask.
// A target that is no plain file, or that may not be written, is left alone. On failure the
// temporary file is gone.
[[nodiscard]] FileReplaceResult
replaceFile(const std::filesystem::path& path, const ContentWriter& write,
            WhenNoTemporary whenNoTemporary = WhenNoTemporary::fail);

} // namespace quor::platform
