#include "forms/field_overflow.h"

#include <algorithm>

namespace quor::forms {

namespace {

constexpr int kCharactersPerInch = 10;
constexpr int kLinesPerInch = 6;

// Characters, so 1 reads "1 Zeichen" as well.
std::string characters(int count) {
    return std::to_string(count) + " Zeichen";
}

} // namespace

int charactersOutside(int x, int y, int length, int dotsPerInchX, int dotsPerInchY,
                      const DotArea& area) {
    if (length <= 0) {
        return 0;
    }
    // At 600 dots per inch a line is 100 dots high. The minimum of 1 keeps a height even below 6
    // dots per inch, and long long keeps the sum with y from overflowing.
    const long long lineHeight = std::max(1, dotsPerInchY / kLinesPerInch);
    if (y < area.top || y + lineHeight > area.bottom) {
        return length;
    }
    int outside = 0;
    for (int i = 0; i < length; ++i) {
        // Cell i spans [x + i*dpi/10, x + (i+1)*dpi/10), computed without drift.
        const long long start = x + static_cast<long long>(i) * dotsPerInchX / kCharactersPerInch;
        // At 203 dots per inch with x = 0, cell 9 spans 182 to 203; adding up a rounded width of
        // 20 would end it at 200. With area.right = 200 this cell counts as outside.
        const long long end = x + static_cast<long long>(i + 1) * dotsPerInchX / kCharactersPerInch;
        if (start < area.left || end > area.right) {
            ++outside;
        }
    }
    return outside;
}

FieldCheck checkField(const FormDescription& form, folder::FormField field, int length, int x,
                      int y, int dotsPerInchX, int dotsPerInchY, const DotArea& printable,
                      const DotArea& sheet) {
    FieldCheck check;
    check.field = field;
    check.length = length;
    if (form.boxOf(field) != nullptr) {
        check.capacity = form.placement(field).capacity;
        check.pastBox = std::max(0, length - check.capacity);
    }
    check.pastPrintable = charactersOutside(x, y, length, dotsPerInchX, dotsPerInchY, printable);
    check.pastSheet = charactersOutside(x, y, length, dotsPerInchX, dotsPerInchY, sheet);
    return check;
}

std::string overflowFinding(const FormDescription& form, const FieldCheck& check) {
    const std::string start = "Der Text im Feld " + germanQuoted(form.fieldCaption(check.field));
    if (check.pastBox > 0) {
        return start + " ist l\xE4nger als das Feld auf dem Formular (" +
               std::to_string(check.length) + " statt " + characters(check.capacity) + ").";
    }
    if (check.pastSheet > 0) {
        return start + " reicht \xFC" + "ber den Rand des Blattes hinaus (" +
               characters(check.pastSheet) + ").";
    }
    if (check.pastPrintable > 0) {
        return start + " reicht \xFC" + "ber den bedruckbaren Bereich hinaus (" +
               characters(check.pastPrintable) + ").";
    }
    return {};
}

std::string overflowQuestion(const FormDescription& form, const FieldCheck& check) {
    std::string finding = overflowFinding(form, check);
    return finding.empty() ? finding : finding + " Trotzdem drucken?";
}

std::string overflowNote(const FormDescription& form, const FieldCheck& check) {
    std::string note;
    const auto add = [&note](const std::string& part) {
        note += note.empty() ? part : "; " + part;
    };
    if (check.pastBox > 0) {
        add(characters(check.pastBox) + " zu lang f\xFCr das Feld " +
            germanQuoted(form.fieldCaption(check.field)) + " (" + std::to_string(check.length) +
            " statt " + std::to_string(check.capacity) + ")");
    }
    if (check.pastSheet > 0) {
        // The sheet hides the printable area here, so the note has two parts at most, such as 5
        // characters too long for the box (32 instead of 27) and 2 outside the sheet.
        add(characters(check.pastSheet) + " au\xDF" + "erhalb des Blattes");
    } else if (check.pastPrintable > 0) {
        add(characters(check.pastPrintable) + " au\xDF" + "erhalb des bedruckbaren Bereichs");
    }
    return note;
}

} // namespace quor::forms
