/*
 * Writes bytes to devices and shapes text for the batch commands. jsonObject builds on jsonString
 * for keys and values, and jsonString escapes control characters so that none reaches a terminal
 * raw. The functions share no state.
 */
#include "batch/batch_output.h"

#include "batch/value_texts.h"
#include "platform/file_replace.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

namespace quor::batch {

// An empty optional means the path is not a device: it cannot be examined, or is a regular file or
// a directory, and nothing was written. Otherwise the result is 0 or the errno of the failed step.
// stat follows links, so a link to a device counts as one.
std::optional<int> writeToDevice(const std::string& path, std::string_view bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal of the process.
    platform::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return errno;
    }
    if (!platform::writeAll(fd.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            bytes.size())) {
        return errno;
    }
    return 0;
}

namespace {

std::string unicodeEscape(unsigned char byte) {
    constexpr std::string_view kHex = "0123456789abcdef";
    return std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

} // namespace

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += unicodeEscape(byte);
            } else if (byte == 0xC2 && i + 1 < utf8.size() &&
                       isControlCharacter(static_cast<unsigned char>(utf8[i + 1]))) {
                // A C1 control (U+0080 to U+009F): no terminal gets it raw.
                out += unicodeEscape(static_cast<unsigned char>(utf8[++i]));
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string jsonObject(const folder::TransferTemplate& record, const folder::SepaAccounts& accounts,
                       std::span<const TemplateColumn> columns) {
    std::string out = "{";
    bool first = true;
    for (const TemplateColumn column : columns) {
        out += first ? "" : ", ";
        first = false;
        out += jsonString(columnName(column).key);
        out += ": ";
        const std::string text = columnText(record, accounts, column, NumberStyle::form);
        // The term is written as a bare JSON number, the other columns as strings.
        out += column == TemplateColumn::termDays ? text : jsonString(text);
    }
    out += "}";
    return out;
}

std::string padded(std::string_view label, std::size_t width) {
    std::string text(label);
    // Width in characters: count the UTF-8 lead bytes only.
    std::size_t characters = 0;
    for (const char c : label) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    // "Empfänger:" has 11 bytes but 10 characters, so width 24 adds 14 spaces. A label that is
    // already as wide stays uncut.
    if (characters < width) {
        text.append(width - characters, ' ');
    }
    return text;
}

} // namespace quor::batch
