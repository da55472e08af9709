#pragma once

#include "install/install_platform.h"
#include "platform/progman/drive_map.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace quor::install {

// The installer's file system on this system: paths through the drive map, the fixed file names
// found without regard to case (the directories keep the case they were given), files opened and
// created with the POSIX calls.
class LocalFileSystem final : public InstallFileSystem {
public:
    LocalFileSystem(platform::DriveMap drives, std::filesystem::path systemDirectory);

    bool entryExists(std::string_view path) override;
    bool createDirectory(std::string_view path) override;
    // Read-only: a disk whose files may not be written is still read.
    std::unique_ptr<InstallFile> openExisting(std::string_view path) override;
    bool canOpenReadWrite(std::string_view path) override;
    // Written beside the target under a temporary name and renamed over it when finished, so
    // that nothing is ever written through a link or into a file the installer did not make.
    // The program file gets the execute permission, other files the user's normal mode (0666
    // less the umask). A directory of that name, or a file that is open here for reading, is
    // refused.
    std::unique_ptr<InstallFile> createFile(std::string_view path, FileMode mode) override;
    std::optional<std::string> systemDirectory() override;
    // The place of drive C:.
    std::optional<std::string> homeDirectory() override;
    std::unique_ptr<char[]> takeBuffer(std::size_t size) override;

    [[nodiscard]] std::optional<std::filesystem::path> localPath(std::string_view path) const;
    // The local path with its last component, a fixed name, matched without regard to case.
    [[nodiscard]] std::optional<std::filesystem::path> localFile(std::string_view path) const;

    // Device and inode of each file open for reading, once per open file.
    using OpenSources = std::multiset<std::pair<dev_t, ino_t>>;

private:
    platform::DriveMap drives_;
    std::filesystem::path systemDirectory_;
    std::shared_ptr<OpenSources> openSources_ = std::make_shared<OpenSources>();
};

} // namespace quor::install
