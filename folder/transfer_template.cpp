/*
 * Reads and writes the fields of a transfer record directly in its 364 stored bytes, so nothing
 * needs converting when a record is saved or loaded. Text access takes offsets and sizes from
 * fieldLayout, while numbers use fixed offsets. The name comparison at the end defines the order
 * the collection searches by.
 */
#include "folder/transfer_template.h"

#include <algorithm>
#include <cstring>

namespace quor::folder {

using values::SixByteReal;

TransferTemplate::TransferTemplate(std::span<const std::uint8_t, size> bytes) {
    std::memcpy(bytes_.data(), bytes.data(), size);
}

// Assembled lowest byte first whatever the machine's byte order: 1, 2, 0, 0 gives 1 + 2 * 256 =
// 513.
std::int32_t TransferTemplate::formDate() const {
    const std::uint32_t value = static_cast<std::uint32_t>(bytes_[formDateOffset]) |
                                static_cast<std::uint32_t>(bytes_[formDateOffset + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes_[formDateOffset + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes_[formDateOffset + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

void TransferTemplate::setFormDate(std::int32_t date) {
    const auto value = static_cast<std::uint32_t>(date);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes_[formDateOffset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The view points into the record, so it must not outlive it and shows later changes to the field.
std::string_view TransferTemplate::text(TextField field) const {
    const FieldLayout layout = fieldLayout(field);
    const auto* begin = reinterpret_cast<const char*>(bytes_.data() + layout.offset);
    const void* terminator = std::memchr(begin, 0, layout.size);
    const std::size_t length =
        terminator != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(terminator) - begin)
            : layout.size;
    return {begin, length};
}

bool TransferTemplate::setText(TextField field, std::string_view text) {
    const FieldLayout layout = fieldLayout(field);
    // One byte is kept for the terminator: a 12-character bank code is cut to 10 in its 11-byte
    // field, and the result is false.
    const std::size_t length = std::min(text.size(), layout.size - 1);
    if (length > 0) {
        std::memcpy(bytes_.data() + layout.offset, text.data(), length);
    }
    bytes_[layout.offset + length] = 0;
    return length == text.size();
}

std::span<const std::uint8_t> TransferTemplate::fieldBytes(TextField field) const {
    const FieldLayout layout = fieldLayout(field);
    return std::span<const std::uint8_t>(bytes_).subspan(layout.offset, layout.size);
}

SixByteReal TransferTemplate::realAt(std::size_t offset) const {
    SixByteReal value;
    std::memcpy(value.bytes.data(), bytes_.data() + offset, value.bytes.size());
    return value;
}

void TransferTemplate::setRealAt(std::size_t offset, const SixByteReal& value) {
    std::memcpy(bytes_.data() + offset, value.bytes.data(), value.bytes.size());
}

// Old text survives behind the terminators, so a cleared record can differ from a newly
// constructed one under operator==.
void clearTemplate(TransferTemplate& record) {
    record.setFormDate(0);
    for (const TextField field : kTextFields) {
        record.setText(field, {});
    }
    record.setAmount(SixByteReal{});
    record.setDiscountRate(SixByteReal{});
    record.setTermDays(0);
    record.setReserved(0);
}

namespace {

constexpr std::uint8_t upperCaseLetter(std::uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - ('a' - 'A')) : byte;
}

} // namespace

int compareNames(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise sort before
        // the letters instead of after them.
        const std::uint8_t x = upperCaseLetter(static_cast<std::uint8_t>(a[i]));
        const std::uint8_t y = upperCaseLetter(static_cast<std::uint8_t>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // Reached when the shared part is equal: "Meier" against "MEIER AG" gives -1 by length.
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

} // namespace quor::folder
