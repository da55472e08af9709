/*
 * Turns the settings record into a fixed 86-byte image and back, and finds, reads and writes the
 * file that holds it. The caller resolves the name once with settingsPathIn and hands that path to
 * both the read and the write, so that both use one spelling. toBytes and fromBytes share one
 * layout, path first and reserved bytes after it, so a change to one needs the same change in the
 * other.
 */
#include "shell/settings_record.h"

#include "folder/folder_file.h"
#include "platform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quor::shell {

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

SettingsRecord::Bytes SettingsRecord::toBytes() const {
    Bytes out{};
    std::copy(lastFolderPath.bytes().begin(), lastFolderPath.bytes().end(), out.begin());
    // PathBuffer::size plus reservedSize has to be 86: with an 80-byte path the reserved bytes
    // take 80 to 85.
    std::copy(reserved.begin(), reserved.end(), out.begin() + PathBuffer::size);
    return out;
}

SettingsRecord SettingsRecord::fromBytes(std::span<const std::uint8_t, size> bytes) {
    SettingsRecord record;
    record.lastFolderPath = PathBuffer(bytes.first<PathBuffer::size>());
    std::copy(bytes.begin() + PathBuffer::size, bytes.end(), record.reserved.begin());
    return record;
}

std::filesystem::path settingsPathIn(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory.empty() ? "." : directory, error);
    std::string found;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // A failed type query must not end the scan, so it has its own error; the entry then
        // counts as no directory and stays a candidate.
        std::error_code typeError;
        if (!equalIgnoringAsciiCase(name, kSettingsFileName) || entries->is_directory(typeError)) {
            continue;
        }
        // The exact spelling wins; among other spellings the smallest, so that every start
        // picks the same file.
        if (name == kSettingsFileName) {
            found = name;
            break;
        }
        // Byte order puts capitals first: of QUOR.INI and quor.ini the former is taken.
        if (found.empty() || name < found) {
            found = name;
        }
    }
    return directory / (found.empty() ? std::string(kSettingsFileName) : found);
}

std::optional<SettingsRecord> readSettingsFile(const std::filesystem::path& path) {
    if (!folder::canOpenForReadWrite(path)) {
        return std::nullopt;
    }
    SettingsRecord::Bytes bytes{};
    // O_NONBLOCK keeps the open from waiting should the path now name a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return SettingsRecord{};
    }
    const ssize_t have = platform::readFully(fd, bytes.data(), bytes.size());
    ::close(fd);
    // Any other count gives the zero record, not nullopt, which is kept for a file that cannot be
    // opened for both uses.
    if (have != static_cast<ssize_t>(bytes.size())) {
        return SettingsRecord{};
    }
    return SettingsRecord::fromBytes(bytes);
}

SettingsWriteResult writeSettingsFile(const std::filesystem::path& path,
                                      const SettingsRecord& record) {
    const SettingsRecord::Bytes bytes = record.toBytes();
    // Where the directory takes no new file, the file itself is overwritten: the settings are
    // worth keeping even there.
    const platform::FileReplaceResult replaced =
        platform::replaceFile(path, bytes, platform::WhenNoTemporary::overwriteInPlace);
    if (!replaced.ok()) {
        return {false, replaced.errorNumber};
    }
    return {};
}

} // namespace quor::shell
