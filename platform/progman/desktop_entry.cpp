/*
 * Builds the texts of desktop entry, directory and menu files as strings and leaves writing them
 * to the caller. Names and paths in the key files go through escapeDesktopString, the program
 * through execArgument before it, and the menu's values through escapeXml. The functions share no
 * state, but an entry appears in a group's menu only if both were given the same category.
 */
#include "platform/progman/desktop_entry.h"

namespace quor::platform::progman {

std::string escapeDesktopString(std::string_view value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == ' ' && i == 0) {
            // Readers drop blanks after the equals sign, so only the first position needs this: "
            // a b" becomes "\sa b".
            escaped += "\\s";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string execArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '%') {
            // A single percent sign would start a field code such as %f.
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    // Quoting comes first because a reader undoes the string escapes before the quoting. One
    // backslash in the argument thus ends up as four, and a dollar sign gets two backslashes
    // before it.
    return escapeDesktopString(quoted);
}

// Goes over the input once, so the ampersand of an inserted entity is not escaped again.
std::string escapeXml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

std::string applicationEntryText(const ApplicationEntry& entry) {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n";
    text += "Name=" + escapeDesktopString(entry.name) + "\n";
    text += "Exec=" + execArgument(entry.program) + "\n";
    text += "Path=" + escapeDesktopString(entry.workingDirectory) + "\n";
    if (entry.icon) {
        text += "Icon=" + escapeDesktopString(*entry.icon) + "\n";
    }
    text += "Terminal=false\n";
    // Categories is a list closed by a semicolon; the name goes in unescaped, so a semicolon
    // within it would split it in two.
    text += "Categories=" + entry.category + ";\n";
    return text;
}

std::string directoryEntryText(std::string_view name, const std::optional<std::string>& icon) {
    std::string text = "[Desktop Entry]\n"
                       "Type=Directory\n";
    text += "Name=" + escapeDesktopString(name) + "\n";
    if (icon) {
        text += "Icon=" + escapeDesktopString(*icon) + "\n";
    }
    return text;
}

std::string groupMenuText(std::string_view name, std::string_view directoryFile,
                          std::string_view category) {
    // The outer menu bears the name of the menu to merge into; the inner one is the group.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Menu>\n"
                       "  <Name>Applications</Name>\n"
                       "  <Menu>\n";
    text += "    <Name>" + escapeXml(name) + "</Name>\n";
    text += "    <Directory>" + escapeXml(directoryFile) + "</Directory>\n";
    text += "    <Include>\n";
    text += "      <Category>" + escapeXml(category) + "</Category>\n";
    text += "    </Include>\n"
            "  </Menu>\n"
            "</Menu>\n";
    return text;
}

} // namespace quor::platform::progman
