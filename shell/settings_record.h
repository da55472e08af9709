#pragma once

#include "shell/path_buffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace quor::shell {

inline constexpr std::string_view kSettingsFileName = "Quor.INI";

// The whole content of the settings file: the path of the folder that was open at exit and six
// reserved bytes that are written back exactly as they were read. No header, no version.
struct SettingsRecord {
    static constexpr std::size_t size = 86;
    static constexpr std::size_t reservedSize = 6;
    using Bytes = std::array<std::uint8_t, size>;

    PathBuffer lastFolderPath;
    std::array<std::uint8_t, reservedSize> reserved{};

    [[nodiscard]] Bytes toBytes() const;
    [[nodiscard]] static SettingsRecord fromBytes(std::span<const std::uint8_t, size> bytes);

    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// The settings file of a directory. The fixed name is matched without regard to case, as on the
// file system the program came from: an existing quor.ini is used under the name it has. When
// there is none, the name is Quor.INI.
[[nodiscard]] std::filesystem::path settingsPathIn(const std::filesystem::path& directory);

// Nothing when the file cannot be opened for reading and writing (missing, read-only, not a
// plain file). A file that yields fewer than 86 bytes reads as all zeros.
[[nodiscard]] std::optional<SettingsRecord> readSettingsFile(const std::filesystem::path& path);

struct SettingsWriteResult {
    bool ok = true;
    int errorNumber = 0; // errno of the failed system call

    [[nodiscard]] explicit operator bool() const { return ok; }
};

// Creates or replaces the file with the 86 bytes. The new content is written beside the file and
// renamed over it, so that a failed write leaves the old file as it was; a file that may not be
// written is left alone. A symbolic link is written through.
[[nodiscard]] SettingsWriteResult writeSettingsFile(const std::filesystem::path& path,
                                                    const SettingsRecord& record);

} // namespace quor::shell
