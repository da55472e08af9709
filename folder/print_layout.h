#pragma once

#include "folder/form_field.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quor::folder {

// A place on the form in tenths of a millimetre: x to the right, y downward.
struct LayoutPosition {
    std::int16_t x = 0;
    std::int16_t y = 0;

    friend bool operator==(const LayoutPosition&, const LayoutPosition&) = default;
};

// Where the print job puts things, in tenths of a millimetre; stored in every folder file as
// 23 little-endian words in the order of the members. A default-made layout holds the
// program's default calibration.
struct PrintLayout {
    static constexpr std::size_t size = 46;
    static constexpr std::size_t wordCount = 23;
    using Bytes = std::array<std::uint8_t, size>;

    std::int16_t parkPosition = 0;
    std::int16_t offsetX = -70;
    std::int16_t offsetY = 120;
    LayoutPosition datePos{880, 100};
    LayoutPosition recipientNamePos{230, 260};
    LayoutPosition recipientAccountPos{230, 340};
    LayoutPosition bankCodePos{1180, 340};
    LayoutPosition bankNamePos{230, 430};
    LayoutPosition amountPos{990, 510};
    LayoutPosition purposeLine1Pos{230, 600};
    LayoutPosition referenceLinePos{230, 680};
    LayoutPosition payerNamePos{230, 760};
    LayoutPosition payerAccountPos{240, 840};

    // The position of one printed field: the member of its name.
    [[nodiscard]] LayoutPosition& operator[](FormField field);
    [[nodiscard]] const LayoutPosition& operator[](FormField field) const;
    // The ten field positions.
    [[nodiscard]] FormFieldArray<LayoutPosition> fieldPositions() const;

    [[nodiscard]] std::array<std::int16_t, wordCount> words() const;
    [[nodiscard]] static PrintLayout fromWords(const std::array<std::int16_t, wordCount>& words);

    [[nodiscard]] Bytes toBytes() const;
    [[nodiscard]] static PrintLayout fromBytes(std::span<const std::uint8_t, size> bytes);

    friend bool operator==(const PrintLayout&, const PrintLayout&) = default;
};

[[nodiscard]] inline PrintLayout defaultPrintLayout() {
    return PrintLayout{};
}

} // namespace quor::folder
