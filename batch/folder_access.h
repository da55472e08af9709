#pragma once

#include "folder/folder_file.h"
#include "folder/folder_lock.h"

#include <chrono>
#include <optional>
#include <string>

// How quor-batch changes a folder without losing what others write: under the folder's lock,
// as Quor takes it, and only into the file it read, while that file is still as it was read.
namespace quor::batch {

// How long a command that changes a folder waits for another quor-batch, or another program,
// to give up the folder's lock. A Quor window keeps it as long as the folder is open there: for
// that there is no waiting.
inline constexpr std::chrono::seconds kLockWait{5};

struct FolderLockResult {
    bool goOn = false;
    // UTF-8: why the command stops, or when it goes on without the lock, a note saying so.
    std::string message;
};

// Takes the lock of the folder under `path` (as typed) for a command that changes it. A Quor
// window that holds it stops the command at once, another holder after kLockWait; `anyway`
// (--trotzdem) goes on without the lock instead. Where there is no lock to take (no file, a file
// system without locks) the command goes on; reading or writing the file tells what is wrong.
[[nodiscard]] FolderLockResult lockFolderForChange(folder::FolderLock& lock,
                                                   const std::string& path, bool anyway);

// Writes the folder into the file it was read from, when that file still holds what was read;
// nothing, and no write, when someone has changed or replaced it meanwhile.
[[nodiscard]] std::optional<folder::WriteFolderResult>
writeFolderBack(const folder::FolderFileIdentity& read, const folder::FolderFile& folder);

// The message for a folder that writeFolderBack left alone (UTF-8).
[[nodiscard]] std::string changedMeanwhileMessage(const std::string& path);

// Why the file under the path is no folder by its size alone: it is larger than the largest
// folder can be. Nothing when it is not (or there is none).
[[nodiscard]] std::optional<std::string> oversizedFolderMessage(const std::string& path);

} // namespace quor::batch
