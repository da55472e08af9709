/*
 * Identifies files by device and inode, so two paths to one file give equal keys.
 */
#include "folder/file_keys.h"

#include <sys/stat.h>

namespace quor::folder {

std::optional<platform::FileKey> fileKeyOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return platform::FileKey{static_cast<std::uint64_t>(info.st_dev),
                             static_cast<std::uint64_t>(info.st_ino)};
}

std::vector<platform::FileKey> openFolderFiles(const FolderFileIdentity& file) {
    std::vector<platform::FileKey> files{{file.stamp.device, file.stamp.inode}};
    // If nothing lies under the path now, the recorded key stands alone; an equal key is not
    // listed twice.
    if (const std::optional<platform::FileKey> now = fileKeyOf(file.path);
        now && *now != files.front()) {
        files.push_back(*now);
    }
    return files;
}

} // namespace quor::folder
