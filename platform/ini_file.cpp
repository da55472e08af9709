/*
 * Turns ini text into sections of key and value strings, answers lookups on them, and writes them
 * back as text. Reading and changing are separate paths: a lookup parses the text, merges the
 * sections of one name and takes the first matching key, while a change parses the file, swaps or
 * removes one section and rewrites everything. Parsed sections own copies of their text, so they
 * outlive the buffer they came from. No state is kept between calls, so each one works on the text
 * it is given.
 */
#include "platform/ini_file.h"

#include "platform/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace quor::platform {

namespace {

constexpr std::size_t kMaxIniSize = 1 << 20;
constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // The length counts both ends: for " ab " the first kept byte is at 1 and the last at 2, which
    // gives 2 bytes.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Two blank words do not match, so looking up an empty key finds nothing.
bool sameWord(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    return !a.empty() && std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                    [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// A lone quote is first and last byte at once; the size check keeps it from counting as a pair.
bool inQuotes(std::string_view value) {
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

} // namespace

const std::string* IniSection::find(std::string_view key) const {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const IniEntry& e) { return sameWord(e.key, key); });
    return found == entries.end() ? nullptr : &found->value;
}

std::optional<int> IniSection::integer(std::string_view key, int minimum, int maximum) const {
    const std::string* text = find(key);
    if (text == nullptr) {
        return std::nullopt;
    }
    int value = 0;
    const char* first = text->data();
    const char* last = text->data() + text->size();
    // std::from_chars takes a minus sign but no plus, so the plus is stepped over here.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be used up: "12pt" stops at 'p' and gives nothing, as does a number too
    // large for int.
    if (error != std::errc{} || end != last || first == end || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

std::vector<IniSection> parseIni(std::string_view content) {
    std::vector<IniSection> sections;
    // An index, since the vector moves its sections as it grows; npos outside a section.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t current = kNone;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::string_view line = trimmed(content.substr(0, end));
        // Drops the line with its line feed; without one the rest goes, which ends the loop.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            // "[]" has its closing bracket at 1 and so an empty name. Resetting the index keeps
            // the lines that follow out of the previous section.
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
        const std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        // Quotes go after the trimming, and only the outer pair, so blanks inside them survive.
        if (inQuotes(value)) {
            value = value.substr(1, value.size() - 2);
        }
        if (!key.empty()) {
            sections[current].entries.push_back({std::string(key), std::string(value)});
        }
    }
    return sections;
}

std::optional<IniSection> findIniSection(const std::vector<IniSection>& sections,
                                         std::string_view name, IniName kind) {
    std::optional<IniSection> merged;
    for (const IniSection& section : sections) {
        if (kind == IniName::data ? section.name != name : !sameWord(section.name, name)) {
            continue;
        }
        if (!merged) {
            // The merged section takes its name from the first match, which for a word may differ
            // in case from the name asked for.
            merged = IniSection{section.name, {}};
        }
        merged->entries.insert(merged->entries.end(), section.entries.begin(),
                               section.entries.end());
    }
    return merged;
}

std::optional<std::string> findIniValue(std::string_view content, std::string_view section,
                                        IniName kind, std::string_view key) {
    const std::optional<IniSection> found = findIniSection(parseIni(content), section, kind);
    // The pointer leads into the merged section held here, so the value is copied before
    // returning.
    const std::string* value = found ? found->find(key) : nullptr;
    return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
}

std::string formatIni(const std::vector<IniSection>& sections) {
    std::string text;
    for (const IniSection& section : sections) {
        if (!text.empty()) {
            text += '\n';
        }
        text += '[' + section.name + "]\n";
        for (const auto& [key, value] : section.entries) {
            // Quotes keep what the reader would otherwise take off.
            const bool keep = !value.empty() &&
                              (kBlanks.find(value.front()) != std::string::npos ||
                               kBlanks.find(value.back()) != std::string::npos || inQuotes(value));
            // A value " a" is written as "\" a\"", and one already in quotes gets a second pair,
            // of which parseIni takes off just the outer one.
            text += key + '=' + (keep ? '"' + value + '"' : value) + '\n';
        }
    }
    return text;
}

bool storableIniText(std::string_view text) {
    // The explicit length 3 is needed because the zero byte would otherwise end the literal.
    return text.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

std::optional<std::string> readIniFile(const std::filesystem::path& file) {
    BoundedRead read = readFileBounded(file, kMaxIniSize);
    // A missing file counts as empty text, which lets updateIniSection create it; other failures
    // give nothing and stop the update.
    if (read.status == BoundedReadStatus::cannotRead && read.errorNumber == ENOENT) {
        return std::string();
    }
    if (!read.ok()) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

FileReplaceResult updateIniSection(const std::filesystem::path& file, std::string_view name,
                                   const std::optional<IniSection>& section) {
    const std::optional<std::string> old = readIniFile(file);
    if (!old) {
        // An unreadable file is not overwritten with what little we know.
        return {FileReplaceStatus::cannotCreate, EACCES};
    }
    std::vector<IniSection> sections = parseIni(*old);
    // Compares byte for byte and stops at the first match, so a later section of the same name
    // stays in the file.
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&](const IniSection& s) { return s.name == name; });
    if (section) {
        if (found != sections.end()) {
            *found = *section;
        } else {
            sections.push_back(*section);
        }
    } else if (found != sections.end()) {
        sections.erase(found);
    }
    std::error_code error;
    // The error code only keeps this call from throwing; the caller learns the outcome from
    // replaceFile.
    std::filesystem::create_directories(file.parent_path(), error);
    const std::string content = formatIni(sections);
    return replaceFile(file, content);
}

} // namespace quor::platform
