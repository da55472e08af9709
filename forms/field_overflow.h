#pragma once

#include "forms/form_description.h"

#include <string>

namespace quor::forms {

// A rectangle in printer dots relative to the print's origin: right and bottom are the first
// dots outside.
struct DotArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// How far one printed text goes beyond where it should stay. The print font sets ten
// characters to the inch and six lines to the inch.
struct FieldCheck {
    folder::FormField field = folder::FormField::date;
    int length = 0;        // characters of the text
    int capacity = 0;      // characters the field's box holds; 0 when the form has no box
    int pastBox = 0;       // characters beyond the box's capacity
    int pastPrintable = 0; // characters outside the printer's printable area
    int pastSheet = 0;     // characters outside the sheet

    [[nodiscard]] bool overflows() const {
        return pastBox > 0 || pastPrintable > 0 || pastSheet > 0;
    }
};

// The characters of a text of `length` characters whose cell starts at x that lie, wholly or
// in part, outside [left, right); a line that lies outside [top, bottom) vertically has all of
// them outside.
[[nodiscard]] int charactersOutside(int x, int y, int length, int dotsPerInchX, int dotsPerInchY,
                                    const DotArea& area);

// Checks one text at its device position against its box on the form, the printable area
// and the sheet.
[[nodiscard]] FieldCheck checkField(const FormDescription& form, folder::FormField field,
                                    int length, int x, int y, int dotsPerInchX, int dotsPerInchY,
                                    const DotArea& printable, const DotArea& sheet);

// "Der Text im Feld „Empfänger“ ist länger als das Feld auf dem Formular (32 statt 27
// Zeichen)." and its kin for the printable area and the sheet; empty when the field does not
// overflow.
[[nodiscard]] std::string overflowFinding(const FormDescription& form, const FieldCheck& check);
// The finding with " Trotzdem drucken?" behind it, as the editor asks before it prints.
[[nodiscard]] std::string overflowQuestion(const FormDescription& form, const FieldCheck& check);

// The short form for a tooltip: what goes beyond and by how many characters.
[[nodiscard]] std::string overflowNote(const FormDescription& form, const FieldCheck& check);

} // namespace quor::forms
