#pragma once

#include "folder/transfer_template.h"
#include "pdf_readback.h"
#include "platform/windows1252.h"
#include "values/amount_text.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::printing::testing {

// A form with every field filled, umlauts and sharp s included.
inline folder::TransferTemplate fullRecord() {
    folder::TransferTemplate record;
    record.setFormDate(19930201);
    record.setText(folder::TextField::recipientName, "Stadtwerke M\xFCnchen");
    record.setText(folder::TextField::recipientAccount, "1234567");
    record.setText(folder::TextField::bankCode, "70050000");
    record.setText(folder::TextField::bankName, "Bayerische Landesbank");
    record.setAmount(values::parseAmount("98").value);
    record.setText(folder::TextField::purposeLine1, "Strom Juni");
    record.setText(folder::TextField::referenceLine, "Kunden-Nr. 4711 Rg. R17");
    record.setText(folder::TextField::payerName, "B\xFCro Me\xDFner");
    record.setText(folder::TextField::payerAccount, "7654321");
    return record;
}

// A text as it should stand on the page: the top-left corner of its first character cell in
// dots, and the text in Windows-1252.
struct PrintedField {
    int x = 0;
    int y = 0;
    std::string text;
};

// fullRecord() with the default layout at 300 dots per inch, shifted by (dx, dy) dots.
inline std::vector<PrintedField> fullRecordAt300(int dx = 0, int dy = 0) {
    const std::vector<PrintedField> fields = {
        {956, 260, "1.2.1993"},
        {189, 449, "Stadtwerke M\xFCnchen"},
        {189, 544, "1234567"},
        {1311, 544, "70050000"},
        {189, 650, "Bayerische Landesbank"},
        {1086, 744, "98.00"},
        {189, 851, "Strom Juni"},
        {189, 945, "Kunden-Nr. 4711 Rg. R17"},
        {189, 1040, "B\xFCro Me\xDFner"},
        {200, 1134, "7654321"},
    };
    std::vector<PrintedField> shifted;
    for (const PrintedField& field : fields) {
        shifted.push_back({field.x + dx, field.y + dy, field.text});
    }
    return shifted;
}

// Every word of every field must stand within one dot of its place, and nothing else may be on
// the page. The font is monospaced with 10 characters to the inch (Courier's pitch at 12
// points), so word k of a field starts its character offset times a tenth of an inch further.
inline void expectPrintedFields(const std::vector<PdfWord>& words,
                                const std::vector<PrintedField>& fields, int dotsPerInch) {
    const double pitch = dotsPerInch / 10.0;
    std::size_t expectedWords = 0;
    for (const PrintedField& field : fields) {
        std::size_t offset = 0;
        while (offset < field.text.size()) {
            if (field.text[offset] == ' ') {
                ++offset;
                continue;
            }
            const std::size_t end = std::min(field.text.find(' ', offset), field.text.size());
            const std::string word =
                platform::windows1252ToUtf8(field.text.substr(offset, end - offset));
            const double x = field.x + static_cast<double>(offset) * pitch;
            ++expectedWords;
            bool found = false;
            for (const PdfWord& printed : words) {
                if (printed.text == word &&
                    std::abs(toDots(printed.xMin, dotsPerInch) - x) <= 1.0 &&
                    std::abs(toDots(printed.yMin, dotsPerInch) - field.y) <= 1.0) {
                    found = true;
                    break;
                }
            }
            EXPECT_TRUE(found) << "\"" << word << "\" not at (" << x << ", " << field.y << ")";
            offset = end;
        }
    }
    EXPECT_EQ(words.size(), expectedWords) << "other texts on the page";
    if (::testing::Test::HasFailure()) {
        for (const PdfWord& printed : words) {
            ADD_FAILURE() << "printed \"" << printed.text << "\" at ("
                          << toDots(printed.xMin, dotsPerInch) << ", "
                          << toDots(printed.yMin, dotsPerInch) << ")";
        }
    }
}

} // namespace quor::printing::testing
