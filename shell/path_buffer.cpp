/*
 * Keeps a path in the fixed buffer that the settings store, and turns such text into file-system
 * paths. Text is cut at its first zero byte both when written and when read.
 */
#include "shell/path_buffer.h"

#include "folder/folder_file.h"
#include "platform/windows1252.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quor::shell {

PathBuffer::PathBuffer(std::span<const std::uint8_t, size> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::string_view PathBuffer::text() const {
    const auto* chars = reinterpret_cast<const char*>(bytes_.data());
    const auto* end = static_cast<const char*>(std::memchr(chars, 0, size));
    return {chars, end != nullptr ? static_cast<std::size_t>(end - chars) : size};
}

bool PathBuffer::assign(std::string_view text) {
    // A zero byte inside the text ends it, as it would end the copied string.
    text = text.substr(0, text.find('\0'));
    // At the limit of 79 bytes the terminator lands at index 79, the last one.
    if (text.size() > maxTextLength) {
        return false;
    }
    std::memcpy(bytes_.data(), text.data(), text.size());
    // Older bytes behind it survive, so buffers with equal text can still differ under operator==.
    bytes_[text.size()] = 0;
    return true;
}

std::filesystem::path toFilesystemPath(std::string_view text) {
    return std::filesystem::path(platform::windows1252ToUtf8(text));
}

bool namesAFile(std::string_view text) {
    return !text.empty() && text.find_first_of("*?") == std::string_view::npos;
}

bool folderExists(std::string_view text) {
    return namesAFile(text) && folder::canOpenForReadWrite(toFilesystemPath(text));
}

} // namespace quor::shell
