#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quor::platform {

// Where the drives of the old desktop's paths lie on this system. Paths in the installer and in
// program-manager commands are Windows-1252 texts in the old form; this turns them into paths
// of the local file system.
struct DriveMap {
    std::filesystem::path driveA; // the distribution disk: the directory holding the installer
    std::filesystem::path driveB; // the directory that was current when the installer started
    std::filesystem::path driveC; // the user's home directory

    // "X:rest" and "X:\rest" lie under the place of drive X (the current directory of a drive
    // is its root), "\rest" under drive B:, the current drive; every backslash is a separator
    // and becomes a slash; any other path is this system's own, an absolute one used as is and
    // a relative one against the current directory. Nothing for a drive without a place.
    [[nodiscard]] std::optional<std::filesystem::path> localPath(std::string_view path) const;
};

// Names the old file system matched without regard to case: when the path's last component is
// not there under its own spelling but its directory holds an entry of the same name ignoring
// (ASCII) case, the path of that entry; otherwise the path unchanged.
[[nodiscard]] std::filesystem::path withFixedName(const std::filesystem::path& path);

} // namespace quor::platform
