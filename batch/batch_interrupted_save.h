#pragma once

#include <optional>
#include <string>
#include <string_view>

// quor-batch and a folder whose last overwrite in place was interrupted: with nobody to ask, every
// command on it refuses and names the copy; the command restore settles it.
namespace quor::batch {

// Why a command may not read the folder at `path` (as typed, UTF-8): its last save was
// interrupted, or a save is writing it right now. Nothing when it may be read.
[[nodiscard]] std::optional<std::string> interruptedSaveRefusal(std::string_view path);

struct RestoreOutcome {
    int status = 0;      // an exit status
    std::string message; // for standard error, without the program name
};

// The command restore: puts the copy from before the interrupted save back into the folder, or
// with `discard` removes it and keeps the folder as it is now.
[[nodiscard]] RestoreOutcome restoreInterruptedSave(std::string_view path, bool discard);

} // namespace quor::batch
