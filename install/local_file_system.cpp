#include "install/local_file_system.h"

#include "platform/file_replace.h"
#include "platform/windows1252.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quor::install {
namespace {

// A source file, known as open until it is closed.
class SourceFile final : public InstallFile {
public:
    SourceFile(int descriptor, std::shared_ptr<LocalFileSystem::OpenSources> sources,
               LocalFileSystem::OpenSources::value_type identity)
        : descriptor_(descriptor), sources_(std::move(sources)), identity_(identity) {
        sources_->insert(identity_);
    }
    ~SourceFile() override {
        (void)descriptor_.reset();
        if (const auto found = sources_->find(identity_); found != sources_->end()) {
            sources_->erase(found);
        }
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    std::optional<std::size_t> read(std::span<char> buffer) override {
        // A short read is no end of file; the buffer is filled as far as the file goes.
        const ssize_t got = platform::readFully(
            descriptor_.get(), reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
        if (got < 0) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(got);
    }

    std::size_t write(std::span<const char> /*bytes*/) override { return 0; }

private:
    platform::FileDescriptor descriptor_;
    std::shared_ptr<LocalFileSystem::OpenSources> sources_;
    LocalFileSystem::OpenSources::value_type identity_{};
};

// A file the installer makes: written under a temporary name beside its target and renamed over
// the target once it is whole. The rename replaces whatever has the name, a symbolic link or
// another name of someone else's file included, and never writes into it.
class NewFile final : public InstallFile {
public:
    NewFile(int descriptor, std::filesystem::path temporary, std::filesystem::path target,
            mode_t mode)
        : descriptor_(descriptor), temporary_(std::move(temporary)), target_(std::move(target)),
          mode_(mode) {}
    ~NewFile() override {
        if (!finished_) {
            (void)descriptor_.reset();
            ::unlink(temporary_.c_str());
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    std::optional<std::size_t> read(std::span<char> /*buffer*/) override { return std::nullopt; }

    std::size_t write(std::span<const char> bytes) override {
        return platform::writeAll(descriptor_.get(),
                                  reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())
                   ? bytes.size()
                   : 0;
    }

    bool finish() override {
        const bool whole = ::fchmod(descriptor_.get(), mode_) == 0 &&
                           ::fsync(descriptor_.get()) == 0 && descriptor_.reset();
        if (!whole || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
            return false;
        }
        finished_ = true;
        return true;
    }

private:
    platform::FileDescriptor descriptor_;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
    mode_t mode_;
    bool finished_ = false;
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
    return std::make_unique<SourceFile>(descriptor, openSources_,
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
    if (!local || !local->has_filename()) {
        return nullptr;
    }
    // A directory keeps its name, and a file being read is not replaced: a target that is its
    // own source, under whatever name, would lose the disk's copy.
    struct stat existing {};
    if (::lstat(local->c_str(), &existing) == 0 &&
        (S_ISDIR(existing.st_mode) ||
         openSources_->contains(std::pair(existing.st_dev, existing.st_ino)))) {
        return nullptr;
    }
    std::filesystem::path temporary = *local;
    temporary.replace_filename("." + local->filename().string() + ".XXXXXX");
    std::string name = temporary.string();
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    // Without the execute permission the installed program could not start.
    const mode_t wanted = mode == FileMode::program ? 0777 : 0666;
    return std::make_unique<NewFile>(descriptor, std::filesystem::path(name), *local,
                                     wanted & ~currentUmask());
}

namespace {

// The path as a Windows-1252 text; nothing for no path or one the code page cannot hold.
std::optional<std::string> pathText(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    platform::Windows1252Conversion text = platform::utf8ToWindows1252(path.string());
    return std::move(text.bytes);
}

} // namespace

std::optional<std::string> LocalFileSystem::systemDirectory() {
    return pathText(systemDirectory_);
}

std::optional<std::string> LocalFileSystem::homeDirectory() {
    return pathText(drives_.driveC);
}

std::unique_ptr<char[]> LocalFileSystem::takeBuffer(std::size_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
}

} // namespace quor::install
