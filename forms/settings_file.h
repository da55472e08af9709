#pragma once

#include "platform/file_replace.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::forms {

// The desktop settings that Quor keeps beside its programs' own files (printer corrections,
// form pictures): small ini files of sections "[name]" and lines "key=value", Windows-1252.
// A section's name is everything between the first '[' and the last ']' of its line, so any
// name without a line break can be stored.
struct SettingsSection {
    std::string name;
    std::map<std::string, std::string> values;
};

// The sections in file order; lines that are neither a section, a "key=value" nor blank are
// dropped, blanks around keys and values too. The first section of a name counts.
[[nodiscard]] std::vector<SettingsSection> parseSettings(std::string_view content);
[[nodiscard]] const SettingsSection* findSection(const std::vector<SettingsSection>& sections,
                                                 std::string_view name);
[[nodiscard]] std::string formatSettings(const std::vector<SettingsSection>& sections);

// A section name or value that a settings file can hold: no line break, no zero byte.
[[nodiscard]] bool storableSettingText(std::string_view text);

// The whole file, or nothing when it cannot be read (a missing file reads as empty). Files
// beyond a megabyte are not settings of ours and read as nothing.
[[nodiscard]] std::optional<std::string> readSettingsFile(const std::filesystem::path& file);

// Replaces the section of that name (or appends it; removes it when `section` is nothing)
// and writes the file through the atomic replace, creating its directory when needed. Other
// sections stay as they were read.
[[nodiscard]] platform::FileReplaceResult
updateSettingsFile(const std::filesystem::path& file, std::string_view name,
                   const std::optional<SettingsSection>& section);

// A signed decimal integer within [minimum, maximum], or nothing.
[[nodiscard]] std::optional<int> settingInteger(const SettingsSection& section,
                                                std::string_view key, int minimum, int maximum);

} // namespace quor::forms
