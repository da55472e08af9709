#pragma once

#include "folder/form_field.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::forms {

// One printed rectangle of the paper form, in tenths of a millimetre from the form's top-left
// corner, with the form's own caption (Windows-1252).
struct FormBox {
    std::string id;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::string caption;
};

// Where a printed field belongs on the form and how much of it fits there.
struct FieldPlacement {
    // Index into FormDescription::boxes; none when the form has no place for the field.
    std::optional<std::size_t> box;
    // Characters the box holds (at the print font's ten characters to the inch).
    int capacity = 0;
    // For boxes divided into one cell per character (IBAN, BIC): the distance from one cell to
    // the next in hundredths of a millimetre; 0 for a box without cells.
    int cellPitchHundredths = 0;
};

// The two places where the test print's reading scales stand, and the two directions each
// scale reads.
enum class ScaleMark : std::uint8_t { topLeft, bottomRight };
enum class ScaleAxis : std::uint8_t { x, y };

// One reading scale of the test print. An x scale runs across a vertical edge of the form (or
// the line that edge continues in) and reads where that edge lies left or right; a y scale runs
// across a horizontal edge and reads up or down. Tenths of a millimetre from the form's corner.
struct ReadingScale {
    std::int16_t edge = 0;   // where the edge lies along the scale: x for an x scale, y for a y
    std::int16_t across = 0; // where the scale's line runs the other way
    // The side of the line on which its numbers stand: below (x) or right (y) when true,
    // above or left when false.
    bool numbersAfter = true;

    friend bool operator==(const ReadingScale&, const ReadingScale&) = default;
};

struct FormDescription {
    std::string name; // Windows-1252, shown to the user
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::vector<FormBox> boxes;
    folder::FormFieldArray<FieldPlacement> fields{};
    // In the order top-left x, top-left y, bottom-right x, bottom-right y.
    std::array<ReadingScale, 4> scales{};

    [[nodiscard]] const ReadingScale& scale(ScaleMark mark, ScaleAxis axis) const {
        return scales[static_cast<std::size_t>(mark) * 2 + static_cast<std::size_t>(axis)];
    }

    [[nodiscard]] const FieldPlacement& placement(folder::FormField field) const {
        return fields[field];
    }
    // The field's box, or nullptr when the form has none for it.
    [[nodiscard]] const FormBox* boxOf(folder::FormField field) const;
    // The caption that names the field to the user: its box's caption, else the field's name.
    [[nodiscard]] std::string fieldCaption(folder::FormField field) const;
};

// The distance of cell `index` (0-based, not negative) from the start of a field divided into
// cells, in tenths of a millimetre rounded to the nearest tenth; 0 for a field without cells.
[[nodiscard]] int cellOffsetTenths(const FieldPlacement& placement, int index);

// A text in the German quotes of the messages, „…“ (Windows-1252).
[[nodiscard]] std::string germanQuoted(std::string_view text);

struct FormReadResult {
    std::optional<FormDescription> form;
    int errorLine = 0;   // 1-based line the message is about; 0 when none
    std::string message; // German, Windows-1252, naming the line
};

// Reads a form description, a UTF-8 text (a leading byte-order mark is allowed):
//
//   quor-form 1                                  first line that is not blank or a comment
//   name "Überweisung"                           once
//   size WIDTH HEIGHT                            once, before the boxes and the scales
//   box ID X Y WIDTH HEIGHT "Caption"            any number, inside the size
//   field FIELD BOX CAPACITY [pitch TENTHS]      once for each of the ten fields
//   field FIELD -                                the form has no place for the field
//   scale MARK AXIS EDGE ACROSS SIDE             once for each of the four reading scales:
//                                                MARK top-left or bottom-right, AXIS x or y,
//                                                SIDE above or below (x), left or right (y)
//
// Lengths are tenths of a millimetre; the pitch may carry one decimal ("25.4"). Lines starting
// with '#' are comments. Every line is converted to Windows-1252, the code page of records and
// messages; a character that has no byte there is refused with its line. Texts in double
// quotes hold no quotes or control characters.
[[nodiscard]] FormReadResult readFormDescription(std::string_view text);

} // namespace quor::forms
