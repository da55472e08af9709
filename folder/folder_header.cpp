/*
 * Keeps a folder header as its raw bytes and reads or edits fields in place, so bytes that no
 * setter touches stay as they were loaded. Numbers pass through one pair of low-byte-first word
 * helpers, and the table accessors check the entry before they compute an offset. The editor check
 * reads the same bytes and reports through the message boxes passed in.
 */
#include "folder/folder_header.h"

#include <algorithm>
#include <cstring>

namespace quor::folder {

FolderHeader::FolderHeader(std::span<const std::uint8_t, size> bytes) {
    std::memcpy(bytes_.data(), bytes.data(), size);
}

// The view points into this header and has no terminating zero; even length 255 ends at byte 255,
// just before the version number.
std::string_view FolderHeader::versionText() const {
    return {reinterpret_cast<const char*>(bytes_.data() + 1), bytes_[0]};
}

void FolderHeader::setVersionText(std::string_view text) {
    const std::size_t length = std::min(text.size(), versionTextCapacity);
    bytes_[0] = static_cast<std::uint8_t>(length);
    // Clears the old text first, so the new text must not be a view of this header.
    std::fill(bytes_.begin() + 1, bytes_.begin() + 1 + versionTextCapacity, std::uint8_t{0});
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (length > 0) {
        std::memcpy(bytes_.data() + 1, text.data(), length);
    }
}

// Entry 19 reads bytes 296 and 297, the last before the reserved words; an entry past the table
// reads as 0, like an empty one.
std::int16_t FolderHeader::incompatibleVersion(std::size_t entry) const {
    return entry < tableLength ? wordAt(incompatibleVersionsOffset + 2 * entry) : 0;
}

void FolderHeader::setIncompatibleVersion(std::size_t entry, std::int16_t number) {
    if (entry < tableLength) {
        setWordAt(incompatibleVersionsOffset + 2 * entry, number);
    }
}

std::int16_t FolderHeader::reservedWord(std::size_t entry) const {
    return entry < tableLength ? wordAt(reservedWordsOffset + 2 * entry) : 0;
}

void FolderHeader::setReservedWord(std::size_t entry, std::int16_t value) {
    if (entry < tableLength) {
        setWordAt(reservedWordsOffset + 2 * entry, value);
    }
}

// Bytes 0x16 0x00 give 22, and 0xFF 0xFF give -1.
std::int16_t FolderHeader::wordAt(std::size_t offset) const {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8));
}

void FolderHeader::setWordAt(std::size_t offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes_[offset] = static_cast<std::uint8_t>(bits);
    bytes_[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

FolderHeader defaultHeader() {
    FolderHeader header;
    header.setVersionText("Version 2.2");
    header.setVersionNumber(programVersionNumber);
    return header;
}

// Both tests run, so one header can bring up both messages.
bool checkFolderHeader(const FolderHeader& header, platform::MessageBoxes& boxes) {
    constexpr std::string_view expected = "Version";
    bool result = true;
    // The first seven characters, whatever the length byte says.
    const std::string_view start(reinterpret_cast<const char*>(header.bytes().data() + 1),
                                 expected.size());
    if (start != expected) {
        result = false;
        (void)boxes.messageBox(kNotAFolderMessage, kFolderErrorCaption,
                               platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    for (std::size_t entry = 0; entry < FolderHeader::tableLength; ++entry) {
        if (header.incompatibleVersion(entry) == programVersionNumber) {
            result = false;
            (void)boxes.messageBox(kIncompatibleFolderMessage, kFolderErrorCaption,
                                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
            // A number listed twice is reported once.
            break;
        }
    }
    return result;
}

} // namespace quor::folder
