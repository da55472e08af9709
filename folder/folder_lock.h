#pragma once

#include "folder/folder_file.h"
#include "platform/file_replace.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quor::folder {

// Who holds the lock of a folder: a Quor window that has it open, or quor-batch while it
// changes it.
enum class FolderLockHolder : std::uint8_t {
    window,
    batch,
};

// An advisory lock (flock) on the file of an open folder, held while the folder is open or
// changed, so that a second Quor can tell its user that the folder is already being edited
// and quor-batch waits for, or refuses, a folder that someone else has.
//
// flock tells nobody who holds it. So the holder also marks one byte of its kind with its
// process number: an open-file-description lock on a byte far behind the end of the file,
// which no reader or writer of the folder ever touches and which goes with the lock's file
// description. Old Quor versions without the mark still lock; their holder is unknown.
class FolderLock {
public:
    enum class Outcome : std::uint8_t {
        locked,
        heldElsewhere, // another open of the file holds it
        notLocked,     // the file is no longer the identified one, or cannot be locked
    };

    explicit FolderLock(FolderLockHolder holder = FolderLockHolder::window) : holder_(holder) {}

    // Gives up the lock held so far and locks the identified file.
    Outcome lock(const FolderFileIdentity& file);
    // Gives up the lock held so far and locks the file that is under the path now; should that
    // file be replaced while the lock is taken (a save renames a new file over it), the new one.
    Outcome lock(const std::filesystem::path& path);
    void release() { file_.reset(); }
    [[nodiscard]] bool held() const { return file_.valid(); }

private:
    // Locks the open file and marks it; keeps it on success.
    Outcome take(platform::FileDescriptor file, bool readable);

    FolderLockHolder holder_;
    platform::FileDescriptor file_;
};

// The holder of a folder's lock as its mark tells.
struct FolderLockOwner {
    FolderLockHolder holder = FolderLockHolder::window;
    int processId = 0; // as the holder saw itself; 0 when it does not tell
};

// Who marks the lock of the file under the path; nothing when nobody does (the file is not
// locked, or locked by a program that does not mark).
[[nodiscard]] std::optional<FolderLockOwner> folderLockOwner(const std::filesystem::path& path);

} // namespace quor::folder
