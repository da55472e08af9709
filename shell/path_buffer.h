#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace quor::shell {

// A fixed 80-byte, zero-terminated Windows-1252 path as the program keeps it. Only the bytes up
// to the terminator carry meaning; the bytes behind it are kept as they were held, because the
// settings file stores all 80 of them.
class PathBuffer {
public:
    static constexpr std::size_t size = 80;
    static constexpr std::size_t maxTextLength = size - 1;
    using Bytes = std::array<std::uint8_t, size>;

    PathBuffer() = default;
    explicit PathBuffer(std::string_view text) { (void)assign(text); }
    explicit PathBuffer(std::span<const std::uint8_t, size> bytes);

    [[nodiscard]] const Bytes& bytes() const { return bytes_; }

    // The text up to its terminator, or all 80 bytes when a damaged buffer has none.
    [[nodiscard]] std::string_view text() const;

    // Writes the text and its terminator and leaves the bytes behind alone. A text longer than
    // 79 bytes does not fit: the buffer stays as it was and the result is false.
    [[nodiscard]] bool assign(std::string_view text);

    friend bool operator==(const PathBuffer&, const PathBuffer&) = default;

private:
    Bytes bytes_{};
};

// The file-system path of a Windows-1252 path text.
[[nodiscard]] std::filesystem::path toFilesystemPath(std::string_view text);

// Whether the text can name a file at all: it is not empty and holds no wildcard.
[[nodiscard]] bool namesAFile(std::string_view text);

// Whether the named file can be opened for reading and writing: the program's test for "the
// file exists". An empty name and a name with wildcards name no file.
[[nodiscard]] bool folderExists(std::string_view text);

} // namespace quor::shell
