#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quor::install::testing {

// Reads desktop entries back by the freedesktop.org desktop entry rules, as a desktop
// environment does, so that tests compare what a menu would run with what was meant.

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of the [Desktop Entry] group with their raw values.
inline std::map<std::string, std::string> desktopEntryKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inGroup && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

// The escapes of a value of type string: \s \n \t \r \\.
inline std::string unescapeDesktopString(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            text += value[i];
            break;
        }
    }
    return text;
}

// The arguments of an Exec value after the string escapes: blanks separate, a double-quoted
// argument takes a backslash before " ` $ \ as an escape, "%%" is one percent sign. Nothing
// for a value that breaks the quoting rules or holds a field code.
inline std::optional<std::vector<std::string>> execArguments(const std::string& raw) {
    const std::string value = unescapeDesktopString(raw);
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ' ') {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        if (c == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size() &&
                    std::string("\"`$\\").find(value[i + 1]) != std::string::npos) {
                    ++i;
                } else if (value[i] == '%') {
                    if (i + 1 >= value.size() || value[i + 1] != '%') {
                        return std::nullopt;
                    }
                    ++i;
                }
                current += value[i];
            }
            if (i >= value.size()) {
                return std::nullopt;
            }
            continue;
        }
        if (c == '%') {
            if (i + 1 >= value.size() || value[i + 1] != '%') {
                return std::nullopt;
            }
            ++i;
        }
        current += c;
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

// desktop-file-validate's verdict; nothing when the tool is not installed.
inline std::optional<std::string> validateDesktopFile(const std::filesystem::path& file) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    const std::filesystem::path output = file.string() + ".validation";
    const std::string command =
        "desktop-file-validate '" + file.string() + "' >'" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string report = readText(output);
    std::filesystem::remove(output);
    return status == 0 ? std::string() : "failed: " + report;
}

} // namespace quor::install::testing
