/*
 * Tests the reader that turns the text of a form description into boxes, field placements and
 * reading scales, and then the two built-in forms. One complete sample text serves as the base: it
 * is read as it stands, with other line ends and encodings, and with one line spoiled at a time,
 * where the reader must name the faulty line. The last tests turn to geometry, in tenths of a
 * millimetre: the offsets of character cells, the default print layout against the classic form,
 * and the cells of the SEPA form.
 */
#include "folder/print_layout.h"
#include "forms/builtin_forms.h"
#include "forms/form_description.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::forms {
namespace {

using folder::FormField;
using folder::formFieldName;

// A complete description whose lines the bad cases below break one at a time.
std::string goodText() {
    return "# a test form \xC2\xBB UTF-8 \xC2\xAB\n"
           "quor-form 1\n"
           "name \"Test-\xC3\x9C"
           "berweisung\"\n"
           "size 1480 1050\n"
           "box a 100 100 700 80 \"Empf\xC3\xA4nger\"\n"
           "box iban 100 200 864 85 \"IBAN\"\n"
           "field date a 10\n"
           "field recipientName a 27\n"
           "field recipientAccount iban 34 pitch 25.4\n"
           "field bankCode a 8\n"
           "field bankName -\n"
           "field amount a 14\n"
           "field purposeLine1 a 27\n"
           "field referenceLine a 27\n"
           "field payerName a 27\n"
           "field payerAccount a 10\n"
           "scale top-left x 100 50 above\n"
           "scale top-left y 100 900 right\n"
           "scale bottom-right x 1480 850 below\n"
           "scale bottom-right y 1050 1280 left\n";
}

TEST(FormDescriptionReader, ReadsBoxesFieldsAndCells) {
    const FormReadResult read = readFormDescription(goodText());
    ASSERT_TRUE(read.form) << read.message;
    const FormDescription& form = *read.form;
    EXPECT_EQ(form.name, "Test-\xDC"
                         "berweisung");
    EXPECT_EQ(form.width, 1480);
    EXPECT_EQ(form.height, 1050);
    ASSERT_EQ(form.boxes.size(), 2U);
    EXPECT_EQ(form.boxes[1].id, "iban");
    EXPECT_EQ(form.boxes[1].width, 864);
    // boxOf points into the form's own list of boxes, so the addresses can be compared, and the
    // pointer is good only as long as that list is.
    EXPECT_EQ(form.boxOf(FormField::recipientAccount), &form.boxes[1]);
    EXPECT_EQ(form.placement(FormField::recipientAccount).capacity, 34);
    // The text gives the pitch in tenths of a millimetre with one decimal, and it is kept as a
    // whole number of hundredths: 25.4 becomes 254. A field without a pitch has 0, as the next
    // check shows.
    EXPECT_EQ(form.placement(FormField::recipientAccount).cellPitchHundredths, 254);
    EXPECT_EQ(form.placement(FormField::recipientName).cellPitchHundredths, 0);
    // A dash in place of a box leaves the field without one. Its caption then falls back to the
    // field's own name, as checked below.
    EXPECT_EQ(form.boxOf(FormField::bankName), nullptr);
    EXPECT_EQ(form.fieldCaption(FormField::recipientName), "Empf\xE4nger");
    EXPECT_EQ(form.fieldCaption(FormField::bankName), "bankName");
    // The last member is false for above and left and true for below and right. The first number
    // is the position along the scale's own axis: x for an x scale, but y for a y scale, where the
    // second number is the x position.
    EXPECT_EQ(form.scale(ScaleMark::topLeft, ScaleAxis::x), (ReadingScale{100, 50, false}));
    EXPECT_EQ(form.scale(ScaleMark::topLeft, ScaleAxis::y), (ReadingScale{100, 900, true}));
    EXPECT_EQ(form.scale(ScaleMark::bottomRight, ScaleAxis::x), (ReadingScale{1480, 850, true}));
    EXPECT_EQ(form.scale(ScaleMark::bottomRight, ScaleAxis::y), (ReadingScale{1050, 1280, false}));
}

// The file is UTF-8; names and captions reach the program in the records' code page, and a
// byte-order mark in front is no fault.
TEST(FormDescriptionReader, ConvertsUtf8TextsToTheRecordCodePage) {
    // The second text is the same with the three bytes of the UTF-8 byte-order mark in front,
    // which must not spoil the first line.
    for (const std::string& text : {goodText(), "\xEF\xBB\xBF" + goodText()}) {
        const FormReadResult read = readFormDescription(text);
        ASSERT_TRUE(read.form) << read.message;
        EXPECT_EQ(read.form->name, "Test-\xDC"
                                   "berweisung");
        EXPECT_EQ(read.form->boxes[0].caption, "Empf\xE4nger");
    }
    // The euro sign and the German quotes have bytes of their own there.
    std::string quotes = goodText();
    // Six characters are replaced: IBAN and its two plain quotes. The German quotes inside are
    // other characters and so do not end the caption. Each of them and the euro sign takes three
    // bytes in UTF-8 and a single one after reading: 0x84, 0x93 and 0x80.
    quotes.replace(quotes.find("\"IBAN\""), 6, "\"\xE2\x80\x9EIBAN\xE2\x80\x9C \xE2\x82\xAC\"");
    const FormReadResult read = readFormDescription(quotes);
    ASSERT_TRUE(read.form) << read.message;
    EXPECT_EQ(read.form->boxes[1].caption, "\x84IBAN\x93 \x80");
}

TEST(FormDescriptionReader, ToleratesCarriageReturnsBlanksAndComments) {
    std::string text;
    for (const char c : goodText()) {
        // Each line end becomes trailing blanks with CR LF, an indented comment and an empty line,
        // so blank lines, comments and carriage returns turn up between all the statements. Other
        // bytes, also those of multi-byte characters, pass unchanged.
        text += c == '\n' ? std::string("  \r\n\t# comment\r\n\r\n") : std::string(1, c);
    }
    EXPECT_TRUE(readFormDescription(text).form) << readFormDescription(text).message;
}

// One line of the good text replaced (or a line added) and the message that names it.
struct BadLine {
    std::string from; // a line of goodText(), without its line break
    std::string to;   // what stands there instead
    int line;
    // Just a part of the expected message, in the code page of the records and not in UTF-8.
    std::string message;
};

TEST(FormDescriptionReader, NamesTheLineOfEveryKindOfFault) {
    const std::vector<BadLine> cases = {
        {"quor-form 1", "quor-form 2", 2, "Keine Quor-Formularbeschreibung"},
        {"quor-form 1", "name \"x\"", 2, "Keine Quor-Formularbeschreibung"},
        {"size 1480 1050", "size 1480", 4, "Zu wenige Angaben"},
        {"size 1480 1050", "size 1480 1050 3", 4, "Zu viele Angaben"},
        {"size 1480 1050", "size 1480 abc", 4,
         "Zahl erwartet statt \x84"
         "abc\x93"},
        {"size 1480 1050", "size 1480 10x", 4, "Zahl erwartet"},
        {"size 1480 1050", "size 0 1050", 4, "liegt nicht zwischen 1 und 10000"},
        {"size 1480 1050", "size 99999999999 1050", 4, "liegt nicht zwischen"},
        {"size 1480 1050", "size 1480 1050\nsize 1 1", 5, "schon angegeben"},
        {"name \"Test-\xC3\x9C"
         "berweisung\"",
         "name Test", 3, "Anf\xFChrungszeichen"},
        {"name \"Test-\xC3\x9C"
         "berweisung\"",
         "name \"Test", 3,
         "schlie\xDF"
         "ende"},
        {"name \"Test-\xC3\x9C"
         "berweisung\"",
         "name \"\"", 3, "nicht leer"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a 100 100 700 80 Empf", 5,
         "Beschriftung"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a 900 100 700 80 \"x\"", 5,
         "ragt \xFC"
         "ber das Formular"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a -5 100 700 80 \"x\"", 5,
         "liegt nicht zwischen 0"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a\xC3\xA4 100 100 700 80 \"x\"", 5,
         "Ung\xFCltiger Name"},
        {"box iban 100 200 864 85 \"IBAN\"", "box a 100 200 864 85 \"IBAN\"", 6,
         "schon beschrieben"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a 100 100 700 80 \"x\"y", 5,
         "Leerzeichen"},
        {"field date a 10", "field datum a 10", 7,
         "Unbekanntes Feld \x84"
         "datum\x93"},
        {"field date a 10", "field date b 10", 7,
         "Der Kasten \x84"
         "b\x93"},
        {"field date a 10", "field date a 0", 7, "liegt nicht zwischen 1 und 200"},
        {"field date a 10", "field date a", 7, "Erwartet: field"},
        {"field date a 10", "field date", 7, "Zu wenige"},
        {"field date a 10", "field date a 10 pitch", 7, "Erwartet: field"},
        {"field date a 10", "field date a 10 teilung 25", 7, "Erwartet: pitch"},
        {"field date a 10", "field date a 10 pitch 25.45", 7, "Nachkommastelle"},
        {"field date a 10", "field date a 10 pitch 0", 7, "zwischen 0.1 und 1000"},
        {"field date a 10", "field date - 10", 7, "Zu viele"},
        {"field recipientName a 27", "field date a 27", 8, "schon zugeordnet"},
        {"field payerAccount a 10", "", 20, "\x84payerAccount\x93 ist kein Kasten"},
        {"field bankName -", "kasten x", 11, "Unbekanntes Schl\xFCsselwort"},
        {"field bankName -", "\"field\" bankName -", 11, "Schl\xFCsselwort"},
        {"field bankName -", std::string("field bankName -\x01"), 11, "Steuerzeichen"},
        {"field bankName -", "field bankName -\n" + std::string(1001, 'x'), 12, "l\xE4nger als"},
        // The text is UTF-8 and must fit the records' code page.
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a 100 100 700 80 \"Empf\xE4nger\"", 5,
         "kein g\xFCltiges UTF-8 (Byte 27)"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a 100 100 700 80 \"\xC5\x81\"", 5,
         "Zeichen U+0141"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a 100 100 700 80 \"\xC2\x81\"", 5,
         "Steuerzeichen"},
        {"box a 100 100 700 80 \"Empf\xC3\xA4nger\"", "box a 100 100 700 80 \"a\x01\"", 5,
         "Steuerzeichen"},
        {"# a test form \xC2\xBB UTF-8 \xC2\xAB", "# \xFF", 1, "UTF-8"},
        // The reading scales: each once, inside the form, with a side that fits its axis.
        {"scale top-left x 100 50 above", "", 20, "Skala \x84top-left x\x93 fehlt"},
        {"scale top-left x 100 50 above", "scale top-left y 100 50 right", 18,
         "\x84top-left y\x93 ist schon angegeben"},
        {"scale top-left x 100 50 above", "scale top-right x 100 50 above", 17,
         "top-left oder bottom-right"},
        {"scale top-left x 100 50 above", "scale top-left z 100 50 above", 17, "x oder y"},
        {"scale top-left x 100 50 above", "scale top-left x 100 50 left", 17,
         "above oder below statt \x84left\x93"},
        {"scale top-left y 100 900 right", "scale top-left y 100 900 below", 18, "left oder right"},
        {"scale top-left x 100 50 above", "scale top-left x 1481 50 above", 17,
         "zwischen 0 und 1480"},
        {"scale top-left y 100 900 right", "scale top-left y 1051 900 right", 18,
         "zwischen 0 und 1050"},
        {"scale top-left y 100 900 right", "scale top-left y 100 1481 right", 18,
         "zwischen 0 und 1480"},
        {"scale top-left x 100 50 above", "scale top-left x 100 50", 17, "Zu wenige"},
        {"size 1480 1050", "scale top-left x 100 50 above\nsize 1480 1050", 4,
         "Vor der ersten Skala"},
    };
    for (const BadLine& bad : cases) {
        std::string text = goodText();
        // Searching with the line break makes the match end where the line ends, so a longer line
        // that merely begins the same way is not taken.
        const std::size_t at = text.find(bad.from + "\n");
        ASSERT_NE(at, std::string::npos) << bad.from;
        // The line break itself stays. An emptied line therefore still counts, and the lines after
        // it keep their numbers.
        text.replace(at, bad.from.size(), bad.to);
        const FormReadResult read = readFormDescription(text);
        EXPECT_FALSE(read.form) << bad.to;
        EXPECT_EQ(read.errorLine, bad.line) << bad.to;
        // The line number must stand in the text shown to the user as well as in errorLine.
        EXPECT_NE(read.message.find("Zeile " + std::to_string(bad.line) + ": "), std::string::npos)
            << read.message;
        EXPECT_NE(read.message.find(bad.message), std::string::npos)
            << bad.to << " -> " << read.message;
    }
}

TEST(FormDescriptionReader, MissingPartsAreNamedAtTheEnd) {
    // Each text supplies what the one before lacked, so the message moves on from the empty text
    // to the missing name and then to the missing size.
    EXPECT_NE(readFormDescription("").message.find("leer"), std::string::npos);
    EXPECT_NE(readFormDescription("quor-form 1\n").message.find("Name"), std::string::npos);
    EXPECT_NE(readFormDescription("quor-form 1\nname \"x\"\n")
                  .message.find("Gr\xF6\xDF"
                                "e"),
              std::string::npos);
    // A box needs the form's size for its limits, so it is refused on its own line, before the
    // missing name is brought up.
    const FormReadResult noBoxYet = readFormDescription("quor-form 1\nbox a 1 1 1 1 \"x\"\n");
    EXPECT_EQ(noBoxYet.errorLine, 2);
    EXPECT_NE(noBoxYet.message.find("Vor dem ersten Kasten"), std::string::npos);
}

TEST(CellOffsets, FollowThePitchRoundedToTenths) {
    FieldPlacement cells;
    cells.cellPitchHundredths = 254;
    EXPECT_EQ(cellOffsetTenths(cells, 0), 0);
    EXPECT_EQ(cellOffsetTenths(cells, 1), 25);
    // The whole distance is rounded, not each step: 2 * 25.4 = 50.8 gives 51, where two rounded
    // steps of 25 would give 50. Over a long field such errors would add up; cell 33 lies at
    // 838.2, so 838.
    EXPECT_EQ(cellOffsetTenths(cells, 2), 51);
    EXPECT_EQ(cellOffsetTenths(cells, 33), 838);
    // Without a pitch there are no cells to follow, and the offset is 0 for a later character too.
    EXPECT_EQ(cellOffsetTenths(FieldPlacement{}, 5), 0);
}

// The default layout of a new folder puts every text of full length inside its box of the
// classic form: the text's cells (2.54 mm wide, 4.23 mm high) from its top-left corner.
TEST(BuiltInForms, TheDefaultLayoutPutsEveryTextInItsClassicBox) {
    const FormDescription& form = classicForm();
    const folder::PrintLayout layout = folder::defaultPrintLayout();
    for (const FormField field : folder::kFormFields) {
        const FormBox* box = form.boxOf(field);
        ASSERT_NE(box, nullptr) << formFieldName(field);
        // A field's place is relative to the offset of the whole layout, so both are added before
        // comparing with the box, which is measured on the form.
        const double left = layout.offsetX + layout[field].x;
        const double top = layout.offsetY + layout[field].y;
        // The width comes from the form's capacity, so raising a capacity or moving a field can
        // break this test: 27 characters need 685.8 tenths of a millimetre.
        const double right = left + 25.4 * form.placement(field).capacity;
        const double bottom = top + 42.3;
        EXPECT_GE(left, box->x) << formFieldName(field);
        EXPECT_GE(top, box->y) << formFieldName(field);
        EXPECT_LE(right, box->x + box->width) << formFieldName(field);
        EXPECT_LE(bottom, box->y + box->height) << formFieldName(field);
        EXPECT_LE(box->x + box->width, form.width);
    }
    EXPECT_EQ(form.placement(FormField::recipientName).capacity, 27);
}

TEST(BuiltInForms, TheSepaFormHasCellsForIbanAndBic) {
    const FormDescription& form = sepaForm();
    // The SEPA form has no place for the bank's name, so code that asks for a box must expect a
    // null pointer.
    EXPECT_EQ(form.boxOf(FormField::bankName), nullptr);
    for (const FormField field :
         {FormField::recipientAccount, FormField::payerAccount, FormField::bankCode}) {
        // 34 cells of 25.4 take 863.6, so a box 864 wide is off by 0.4. The tolerance of 0.5 below
        // allows for that rounding but not for a missing or extra cell.
        const FieldPlacement& cells = form.placement(field);
        EXPECT_EQ(cells.cellPitchHundredths, 254) << formFieldName(field);
        // The cells fill the box exactly.
        EXPECT_NEAR(form.boxOf(field)->width, cells.capacity * 25.4, 0.5) << formFieldName(field);
    }
    EXPECT_EQ(form.placement(FormField::recipientAccount).capacity, 34);
    EXPECT_EQ(form.placement(FormField::bankCode).capacity, 11);
    EXPECT_EQ(form.fieldCaption(FormField::recipientAccount), "IBAN");
    EXPECT_EQ(form.name, "SEPA-\xDC"
                         "berweisung");
}

} // namespace
} // namespace quor::forms
