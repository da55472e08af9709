#pragma once

#include "platform/file_replace.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::platform {

// The small ini files Quor keeps in its configuration directory: printers.ini (printer
// corrections), forms.ini (form pictures) and desktop.ini (the printer entry the user writes). One
// rule reads all three, taken as bytes (Windows-1252 or anything else; only the line feed is
// special):
//
// - A line ends at a line feed; the last line needs none. Blanks (space, tab) and a carriage
//   return around a line are dropped. Blank lines and lines starting with ';' or '#' say nothing.
// - A line starting with '[' starts a section. Its name is everything between that '[' and the
//   last ']' of the line, so a name may hold brackets ("[Buero [oben]]" is "Buero [oben]"). A line
//   without ']' or with an empty name starts no section: the lines up to the next section
//   belong to none.
// - Any other line of a section is "key=value": the key is what stands before the first '=',
//   the value what follows it, blanks around both dropped; a value in double quotes loses them.
//   Lines without '=', with an empty key or before the first section are ignored.
// - Keys and the section names the program fixes (desktop.ini's "windows") are words: they
//   match without regard to ASCII letter case and to blanks around them ("[ Windows ]",
//   "Device="). A section named after the user's data (a printer, a folder's path) matches byte
//   for byte, since "/home/anna/A.DAT" and "/home/anna/a.DAT" are two folders.
// - Sections of one name read as one; the first line of a key counts.
//
// Written back, a section is "[name]" and its lines "key=value"; a value that would lose blanks
// or quotes is put in double quotes. Comments and lines that say nothing are not kept.
struct IniEntry {
    std::string key;
    std::string value;

    friend bool operator==(const IniEntry&, const IniEntry&) = default;
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries; // in file order

    // The value of the key as the rule finds it, or nullptr.
    [[nodiscard]] const std::string* find(std::string_view key) const;
    // The key's value when it is a whole decimal number (an optional '+' or '-') in the range.
    [[nodiscard]] std::optional<int> integer(std::string_view key, int minimum, int maximum) const;

    friend bool operator==(const IniSection&, const IniSection&) = default;
};

enum class IniName : std::uint8_t {
    data, // a printer's or folder's name: byte for byte
    word, // a name of the program's own: without regard to ASCII case and blanks around it
};

// The sections in file order, each with its own lines (a name that comes twice comes twice).
[[nodiscard]] std::vector<IniSection> parseIni(std::string_view content);
// The section of that name as the rule finds it, every section of the name merged into one;
// its lines in file order; nothing when there is none.
[[nodiscard]] std::optional<IniSection> findIniSection(const std::vector<IniSection>& sections,
                                                       std::string_view name, IniName kind);
// The value of the key in that section of the text, or nothing.
[[nodiscard]] std::optional<std::string> findIniValue(std::string_view content,
                                                      std::string_view section, IniName kind,
                                                      std::string_view key);

[[nodiscard]] std::string formatIni(const std::vector<IniSection>& sections);

// A section name or value that an ini file can hold: no line break, no zero byte.
[[nodiscard]] bool storableIniText(std::string_view text);

// The whole file, or nothing when it cannot be read (a missing file reads as empty). Files
// beyond a megabyte are not settings of ours and read as nothing.
[[nodiscard]] std::optional<std::string> readIniFile(const std::filesystem::path& file);

// Replaces the first section of exactly that name (a data name) (or appends it; removes it when
// `section` is nothing) and writes the file through the atomic replace, creating its directory when
// needed. Other sections stay as they were read. An unreadable file is left alone.
[[nodiscard]] FileReplaceResult updateIniSection(const std::filesystem::path& file,
                                                 std::string_view name,
                                                 const std::optional<IniSection>& section);

} // namespace quor::platform
