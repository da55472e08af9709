#pragma once

// Reading input from outside the program (a table, an invoice, a description) up to a limit,
// so that a huge file, an endless device or a pipe that never ends cannot use up the memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quor::platform {

enum class BoundedReadStatus : std::uint8_t {
    ok,
    cannotRead, // it cannot be opened or read, or is a directory (errorNumber says why)
    tooLarge,   // it holds more than the limit; nothing is kept
};

struct BoundedRead {
    BoundedReadStatus status = BoundedReadStatus::ok;
    int errorNumber = 0; // errno of the failure, for cannotRead
    std::string bytes;   // the content as read, any bytes at all

    [[nodiscard]] bool ok() const { return status == BoundedReadStatus::ok; }
};

// The whole content of the open descriptor, read to its end, when that is no more than `limit`
// bytes. A plain file is refused as too large from its size before anything is read; a pipe,
// a terminal or a device is read until its end or until one byte beyond the limit.
[[nodiscard]] BoundedRead readBounded(int fd, std::size_t limit);

// The same for the file at `path`: a plain file, a pipe (FIFO) or a device; a directory is
// refused with EISDIR. Opening a FIFO waits for its writer, as any reader of a pipe does.
[[nodiscard]] BoundedRead readFileBounded(const std::filesystem::path& path, std::size_t limit);

} // namespace quor::platform
