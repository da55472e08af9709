/*
 * Converts a print layout between its named members, an array of 16-bit words and the bytes of the
 * folder file. Bytes pass through the word array in both directions, and the word array reaches
 * the field positions through operator[], so one member table and one index formula fix the stored
 * order.
 */
#include "folder/print_layout.h"

namespace quor::folder {

namespace {

// Looked up by the field's index: an entry out of FormField order would swap two positions in the
// file and on paper.
constexpr FormFieldArray<LayoutPosition PrintLayout::*> kPositionMembers = {{
    &PrintLayout::datePos,
    &PrintLayout::recipientNamePos,
    &PrintLayout::recipientAccountPos,
    &PrintLayout::bankCodePos,
    &PrintLayout::bankNamePos,
    &PrintLayout::amountPos,
    &PrintLayout::purposeLine1Pos,
    &PrintLayout::referenceLinePos,
    &PrintLayout::payerNamePos,
    &PrintLayout::payerAccountPos,
}};

// The field positions follow park position and offsets, x before y, in the order of the form.
constexpr std::size_t firstWordOf(FormField field) {
    // The date has index 0 and takes words 3 and 4; payerAccount has index 9 and takes 21 and 22,
    // the last of the 23.
    return 3 + 2 * fieldIndex(field);
}

} // namespace

LayoutPosition& PrintLayout::operator[](FormField field) {
    return this->*kPositionMembers[field];
}

const LayoutPosition& PrintLayout::operator[](FormField field) const {
    return this->*kPositionMembers[field];
}

FormFieldArray<LayoutPosition> PrintLayout::fieldPositions() const {
    FormFieldArray<LayoutPosition> positions;
    for (const FormField field : kFormFields) {
        positions[field] = (*this)[field];
    }
    return positions;
}

std::array<std::int16_t, PrintLayout::wordCount> PrintLayout::words() const {
    std::array<std::int16_t, wordCount> result{};
    result[0] = parkPosition;
    result[1] = offsetX;
    result[2] = offsetY;
    for (const FormField field : kFormFields) {
        result[firstWordOf(field)] = (*this)[field].x;
        result[firstWordOf(field) + 1] = (*this)[field].y;
    }
    return result;
}

PrintLayout PrintLayout::fromWords(const std::array<std::int16_t, wordCount>& words) {
    PrintLayout layout;
    layout.parkPosition = words[0];
    layout.offsetX = words[1];
    layout.offsetY = words[2];
    for (const FormField field : kFormFields) {
        layout[field] = {words[firstWordOf(field)], words[firstWordOf(field) + 1]};
    }
    return layout;
}

PrintLayout::Bytes PrintLayout::toBytes() const {
    Bytes bytes{};
    const std::array<std::int16_t, wordCount> values = words();
    for (std::size_t i = 0; i < wordCount; ++i) {
        // Shifting the unsigned form keeps the bit pattern: -70 is 0xFFBA and is stored as BA FF.
        const auto bits = static_cast<std::uint16_t>(values[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(bits);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
    return bytes;
}

PrintLayout PrintLayout::fromBytes(std::span<const std::uint8_t, size> bytes) {
    std::array<std::int16_t, wordCount> values{};
    for (std::size_t i = 0; i < wordCount; ++i) {
        // The bytes are joined as int, then narrowed to 16 bits and reinterpreted as signed, so BA
        // FF becomes -70 again.
        values[i] = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    }
    return fromWords(values);
}

} // namespace quor::folder
