#pragma once

#include "platform/message_box.h"

#include <filesystem>
#include <string_view>

namespace quor::shell {

// What to do with a folder that is about to be read, once an interrupted save has been asked
// about.
struct RecoveryChoice {
    bool read = true; // go on and read the folder
    // "Nein": the copy of the interrupted save, to be removed once the folder has been read.
    std::filesystem::path discardAfterRead;
};

// Looks for the copy that an interrupted overwrite in place of the folder at `path` (Windows-1252)
// left. Without one the folder is read. With one, asks whether to restore it: "Ja" puts the old
// content back and reads it, "Nein" reads the folder as it is now, "Abbrechen" reads nothing. A
// save at work on the file right now, and a restore that fails, are reported; nothing is read.
[[nodiscard]] RecoveryChoice offerRecovery(std::string_view path, platform::MessageBoxes& boxes);

// After the read: "Nein" removes the copy once the folder as it is now could be read; should
// that read fail, the copy stays, to be offered again.
void finishRecovery(const RecoveryChoice& choice, bool folderRead);

} // namespace quor::shell
