#include "folder/print_layout.h"

namespace quor::folder {

std::array<LayoutPosition, PrintLayout::fieldCount> PrintLayout::fieldPositions() const {
    return {datePos,   recipientNamePos, recipientAccountPos, bankCodePos,  bankNamePos,
            amountPos, purposeLine1Pos,  referenceLinePos,    payerNamePos, payerAccountPos};
}

std::array<std::int16_t, PrintLayout::wordCount> PrintLayout::words() const {
    std::array<std::int16_t, wordCount> result{};
    result[0] = parkPosition;
    result[1] = offsetX;
    result[2] = offsetY;
    const std::array<LayoutPosition, fieldCount> fields = fieldPositions();
    for (std::size_t i = 0; i < fieldCount; ++i) {
        result[3 + 2 * i] = fields[i].x;
        result[4 + 2 * i] = fields[i].y;
    }
    return result;
}

PrintLayout PrintLayout::fromWords(const std::array<std::int16_t, wordCount>& words) {
    PrintLayout layout;
    layout.parkPosition = words[0];
    layout.offsetX = words[1];
    layout.offsetY = words[2];
    LayoutPosition* const fields[fieldCount] = {
        &layout.datePos,         &layout.recipientNamePos, &layout.recipientAccountPos,
        &layout.bankCodePos,     &layout.bankNamePos,      &layout.amountPos,
        &layout.purposeLine1Pos, &layout.referenceLinePos, &layout.payerNamePos,
        &layout.payerAccountPos};
    for (std::size_t i = 0; i < fieldCount; ++i) {
        *fields[i] = {words[3 + 2 * i], words[4 + 2 * i]};
    }
    return layout;
}

PrintLayout::Bytes PrintLayout::toBytes() const {
    Bytes bytes{};
    const std::array<std::int16_t, wordCount> values = words();
    for (std::size_t i = 0; i < wordCount; ++i) {
        const auto bits = static_cast<std::uint16_t>(values[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(bits);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
    return bytes;
}

PrintLayout PrintLayout::fromBytes(std::span<const std::uint8_t, size> bytes) {
    std::array<std::int16_t, wordCount> values{};
    for (std::size_t i = 0; i < wordCount; ++i) {
        values[i] = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    }
    return fromWords(values);
}

} // namespace quor::folder
