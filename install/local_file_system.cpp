#include "install/local_file_system.h"

#include "platform/file_replace.h"
#include "platform/windows1252.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quor::install {
namespace {

class PosixFile final : public InstallFile {
public:
    explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
    // A source: known as open until it is closed.
    PosixFile(int descriptor, std::shared_ptr<LocalFileSystem::OpenSources> sources,
              LocalFileSystem::OpenSources::value_type identity)
        : descriptor_(descriptor), sources_(std::move(sources)), identity_(identity) {
        sources_->insert(identity_);
    }
    ~PosixFile() override {
        ::close(descriptor_);
        if (sources_) {
            if (const auto found = sources_->find(identity_); found != sources_->end()) {
                sources_->erase(found);
            }
        }
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::optional<std::size_t> read(std::span<char> buffer) override {
        // A short read is no end of file; the buffer is filled as far as the file goes.
        const ssize_t got = platform::readFully(
            descriptor_, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
        if (got < 0) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(got);
    }

    std::size_t write(std::span<const char> bytes) override {
        // Fewer than given (none) tells the caller that the disk took no more.
        return platform::writeAll(descriptor_, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  bytes.size())
                   ? bytes.size()
                   : 0;
    }

private:
    int descriptor_;
    std::shared_ptr<LocalFileSystem::OpenSources> sources_;
    LocalFileSystem::OpenSources::value_type identity_{};
};

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

LocalFileSystem::LocalFileSystem(platform::DriveMap drives, std::filesystem::path systemDirectory)
    : drives_(std::move(drives)), systemDirectory_(std::move(systemDirectory)) {}

std::optional<std::filesystem::path> LocalFileSystem::localPath(std::string_view path) const {
    std::optional<std::filesystem::path> local = drives_.localPath(path);
    if (!local || local->empty()) {
        return std::nullopt;
    }
    return local;
}

std::optional<std::filesystem::path> LocalFileSystem::localFile(std::string_view path) const {
    std::optional<std::filesystem::path> local = localPath(path);
    if (!local) {
        return std::nullopt;
    }
    return platform::withFixedName(*local);
}

bool LocalFileSystem::entryExists(std::string_view path) {
    const std::optional<std::filesystem::path> local = localPath(path);
    std::error_code error;
    return local && std::filesystem::exists(*local, error);
}

bool LocalFileSystem::createDirectory(std::string_view path) {
    const std::optional<std::filesystem::path> local = localPath(path);
    return local && ::mkdir(local->c_str(), 0777) == 0;
}

std::unique_ptr<InstallFile> LocalFileSystem::openExisting(std::string_view path) {
    const std::optional<std::filesystem::path> local = localFile(path);
    if (!local) {
        return nullptr;
    }
    const int descriptor = ::open(local->c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<PosixFile>(descriptor, openSources_,
                                       std::pair(status.st_dev, status.st_ino));
}

bool LocalFileSystem::canOpenReadWrite(std::string_view path) {
    const std::optional<std::filesystem::path> local = localFile(path);
    if (!local) {
        return false;
    }
    const int descriptor = ::open(local->c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

std::unique_ptr<InstallFile> LocalFileSystem::createFile(std::string_view path, FileMode mode) {
    const std::optional<std::filesystem::path> local = localFile(path);
    if (!local) {
        return nullptr;
    }
    const mode_t wanted = mode == FileMode::program ? 0777 : 0666;
    // Opened first and truncated only once it is known not to be a file being read.
    const int descriptor = ::open(local->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, wanted);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 ||
        openSources_->contains(std::pair(status.st_dev, status.st_ino)) ||
        (S_ISREG(status.st_mode) && ::ftruncate(descriptor, 0) != 0)) {
        ::close(descriptor);
        return nullptr;
    }
    // A file that was there keeps its old mode unless it is set; without the execute
    // permission the installed program could not start.
    (void)::fchmod(descriptor, wanted & ~currentUmask());
    return std::make_unique<PosixFile>(descriptor);
}

std::optional<std::string> LocalFileSystem::systemDirectory() {
    if (systemDirectory_.empty()) {
        return std::nullopt;
    }
    platform::Windows1252Conversion text = platform::utf8ToWindows1252(systemDirectory_.string());
    return std::move(text.bytes);
}

std::unique_ptr<char[]> LocalFileSystem::takeBuffer(std::size_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
}

} // namespace quor::install
