/*
 * Reads small ini files into a vector of sections and writes them back. An update runs the whole
 * path: read the file, parse it, change one section in memory, format everything and replace the
 * file. Whatever the parser drops, comment lines included, is therefore gone after an update, and
 * keys come out sorted because a map holds them. Reading keeps a missing file apart from an
 * unreadable one, and the update relies on that difference to avoid overwriting settings it could
 * not see.
 */
#include "forms/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <system_error>

namespace quor::forms {

namespace {

constexpr std::size_t kMaxSettingsSize = 1 << 20;

// Carriage returns count as blanks, so files with Windows line ends parse the same. Once a first
// non-blank is found, the search for the last one cannot fail.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::vector<SettingsSection> parseSettings(std::string_view content) {
    std::vector<SettingsSection> sections;
    // An index, since the vector moves its sections as it grows; npos before the first.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t current = kNone;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::string_view line = trimmed(content.substr(0, end));
        // A last line without a line break takes all that is left, which ends the loop. Only the
        // view moves, so `line` stays valid.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            // The last ']' closes the name, so "[a]b]" names "a]b". For "[]" close is 1 and the
            // name would be empty: such a header opens no section, and the keys below it are
            // dropped rather than added to the section above.
            if (close == std::string_view::npos || close <= 1) {
                current = kNone;
                continue;
            }
            sections.push_back({std::string(line.substr(1, close - 1)), {}});
            current = sections.size() - 1;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (current == kNone || equals == std::string_view::npos) {
            continue;
        }
        const std::string key(trimmed(line.substr(0, equals)));
        if (!key.empty()) {
            // The first '=' splits the line, so "a=b=c" stores "b=c" under "a". emplace does not
            // overwrite: of a repeated key the first value counts.
            sections[current].values.emplace(key, std::string(trimmed(line.substr(equals + 1))));
        }
    }
    return sections;
}

// The pointer leads into the caller's vector and is valid only until that vector changes or goes
// away; it is null when no section has the name.
const SettingsSection* findSection(const std::vector<SettingsSection>& sections,
                                   std::string_view name) {
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&](const SettingsSection& s) { return s.name == name; });
    return found == sections.end() ? nullptr : &*found;
}

// Nothing is escaped: names and values must satisfy storableSettingText, or a line break in one
// would be read back as a separate line.
std::string formatSettings(const std::vector<SettingsSection>& sections) {
    std::string text;
    for (const SettingsSection& section : sections) {
        if (!text.empty()) {
            text += '\n';
        }
        text += '[' + section.name + "]\n";
        for (const auto& [key, value] : section.values) {
            text += key + '=' + value + '\n';
        }
    }
    return text;
}

bool storableSettingText(std::string_view text) {
    // The explicit length is needed because the zero byte would otherwise end the literal after
    // two characters.
    return text.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

std::optional<std::string> readSettingsFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return std::string();
        }
        return std::nullopt;
    }
    const platform::FileDescriptor owner(fd);
    // One byte more than the limit, so that a file of exactly 1048576 bytes is accepted while a
    // longer one shows itself by filling the extra byte.
    std::string content(kMaxSettingsSize + 1, '\0');
    const ssize_t got =
        platform::readFully(fd, reinterpret_cast<std::uint8_t*>(content.data()), content.size());
    if (got < 0 || static_cast<std::size_t>(got) > kMaxSettingsSize) {
        return std::nullopt;
    }
    content.resize(static_cast<std::size_t>(got));
    return content;
}

platform::FileReplaceResult updateSettingsFile(const std::filesystem::path& file,
                                               std::string_view name,
                                               const std::optional<SettingsSection>& section) {
    const std::optional<std::string> old = readSettingsFile(file);
    if (!old) {
        // An unreadable file is not overwritten with what little we know.
        return {platform::FileReplaceStatus::cannotCreate, EACCES};
    }
    std::vector<SettingsSection> sections = parseSettings(*old);
    // Searched here rather than through findSection, because replacing and erasing need a mutable
    // iterator.
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&](const SettingsSection& s) { return s.name == name; });
    if (section) {
        if (found != sections.end()) {
            *found = *section;
        } else {
            sections.push_back(*section);
        }
    } else if (found != sections.end()) {
        sections.erase(found);
    }
    // With an error_code a failure to create the directory does not throw; the caller learns the
    // outcome from the replace below.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::string content = formatSettings(sections);
    return platform::replaceFile(file, content);
}

std::optional<int> settingInteger(const SettingsSection& section, std::string_view key, int minimum,
                                  int maximum) {
    const auto found = section.values.find(std::string(key));
    if (found == section.values.end()) {
        return std::nullopt;
    }
    const std::string& text = found->second;
    int value = 0;
    const char* first = text.data();
    // from_chars accepts a minus but no plus, so the plus is skipped by hand. The whole text must
    // be used up: "+40" gives 40, "40x" nothing.
    if (!text.empty() && text.front() == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || first == end ||
        value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

} // namespace quor::forms
