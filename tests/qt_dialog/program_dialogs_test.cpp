// The program's own dialog tables, built by the dialog layer as the programs build them.
#include "dialog_test_support.h"
#include "resources/editor/editor_dialog.h"
#include "resources/editor/invoice_review_dialog.h"
#include "resources/forms/form_dialogs.h"
#include "resources/help/info_dialogs.h"
#include "resources/install/install_dialogs.h"
#include "resources/printing/form_choice_template.h"
#include "resources/printing/print_dialogs.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::platform::qt {
namespace {

class ProgramDialogTest : public testing::DialogFixture {};

// The calibration dialogs' labels follow their edits in the tables; the edits are named by
// them all the same.
TEST_F(ProgramDialogTest, CalibrationEditsAreNamedByTheirLabels) {
    struct Case {
        const resources::DialogTemplate& table;
        int edit;
        QString name;
    };
    const Case cases[] = {
        {resources::printPositionDialog(), 311, QStringLiteral("X (links/rechts)")},
        {resources::printPositionDialog(), 312, QStringLiteral("Y (hoch/runter)")},
        {resources::paperCrumpledDialog(), 351,
         QStringLiteral("Position in 1/10 mm vom Nullpunkt")},
    };
    for (const Case& c : cases) {
        open(c.table);
        EXPECT_EQ(widget<QLineEdit>(c.edit)->accessibleName(), c.name) << c.edit;
    }
}

// The lines a label shows its text in, as word wrap breaks them in the label's width.
std::vector<QTextLine> wrappedLines(QTextLayout& layout, qreal width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(line);
    }
    layout.endLayout();
    return lines;
}

struct TextSize {
    qreal widest = 0; // the widest line, without the blanks at its end
    qreal height = 0;
    qreal lastLine = 0;    // the width of the last line
    qreal lastLineTop = 0; // where the last line begins, from the top of the label
};

TextSize shownSize(const QLabel& label) {
    TextSize size;
    QString text = label.text();
    if (label.buddy() != nullptr) {
        text.remove(QLatin1Char('&'));
    }
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        for (const QTextLine& line : wrappedLines(layout, label.contentsRect().width())) {
            size.lastLine = line.naturalTextWidth();
            size.lastLineTop = size.height;
            size.widest = std::max(size.widest, size.lastLine);
            size.height += line.height();
        }
    }
    return size;
}

struct ValueCase {
    int control;
    const char* value; // the widest the control shows
};

// Every text of every table, and the widest value each text control can be given, fits its
// box in the dialog font: no clipped letter, no line beyond the box.
TEST_F(ProgramDialogTest, EveryTextFitsItsControl) {
    struct Case {
        const resources::DialogTemplate& table;
        std::vector<ValueCase> values;
    };
    // Counts are 16-bit; a sum keeps eleven digits, with its sign.
    const std::vector<ValueCase> editorNumbers = {
        {115, "16380"}, {116, "16380"}, {117, "65535"}, {118, "-999999999.99"}, {126, "65535"}};
    // The invoice's side of the review at its widest: the longest IBAN, the largest amount, two
    // offers, the longest template line and a warnings box of five notes.
    const std::vector<ValueCase> reviewValues = {
        {resources::kReviewInvoiceName, "M\xFCller Bau GmbH && Co. KG"},
        {resources::kReviewInvoiceIban, "MT84 MALT 0110 0001 2345 MTLC AST0 01S"},
        {resources::kReviewInvoiceBic, "COBADEFFXXX"},
        {resources::kReviewInvoiceAccount, "Konto 2 von 3, Inhaber M\xFCller Bau GmbH"},
        {resources::kReviewInvoiceAmount, "-999999999.99 EUR"},
        {resources::kReviewInvoiceNumber, "R-2026-0815-4711"},
        {resources::kReviewInvoiceDate, "31.12.2026"},
        {resources::kReviewInvoiceTerm, "f\xE4llig am 31.12.2026"},
        {resources::kReviewInvoiceDiscount, "2,00 % binnen 14 Tagen; 1,00 % binnen 30 Tagen"},
        {resources::kReviewTermNote,
         "Die Rechnung gew\xE4hrt 1,50 % Skonto bei Zahlung binnen 45 Tagen (bis 28.12.2026) auf "
         "1200,00 Euro. Das Formular kennt nur sofort, 10, 14 oder 30 Tage und ganze Prozent: "
         "vorgeschlagen sind \x84"
         "30 Tage\x93 und \x84ohne Abzug\x93."},
        {resources::kReviewTemplateText,
         "Kein Vordruck des Ordners ist dieser Empf\xE4nger: \x84Neuer Vordruck\x93 legt einen "
         "an, sonst wird nur das Formular ausgef\xFCllt."},
        {resources::kReviewWarnings,
         "Die IBAN von \x84M\xFCller Bau GmbH\x93 weicht vom Vordruck ab (bisher DE02 1203 0000 "
         "0000 2020 51, jetzt DE89 3704 0044 0532 0130 00). Bei ge\xE4nderter Bankverbindung "
         "bitte beim Empf\xE4nger auf bekanntem Weg nachfragen.\n"
         "Der Betrag wird abgebucht \x96 nicht \xFC"
         "berweisen.\n"
         "Als Kontoinhaber steht der K\xE4ufer in der Rechnung \x96 die Bankverbindung bitte "
         "pr\xFC"
         "fen.\n"
         "Die Rechnung nennt 2 Konten: 1. DE89 3704 0044 0532 0130 00, 2. DE02 1203 0000 0000 "
         "2020 51 (\x84"
         "Anderes Konto\x93 w\xE4hlt)."},
    };
    const Case cases[] = {
        {resources::transferEditorDialog(), editorNumbers},
        {resources::invoiceReviewDialog(), reviewValues},
        {resources::transferEditorDialog(), {{118, "99999999999.00"}}},
        {resources::aboutDialog(), {{resources::kVersionLineControl, "Version 2.2"}}},
        {resources::warrantyDialog(), {{resources::kVersionLineControl, "Version 2.2"}}},
        {resources::installMainDialog(), {{resources::kInstallFileText, "Programm"}}},
        {resources::installMainDialog(), {{resources::kInstallFileText, "BWCC.DLL"}}},
        {resources::installSetupDialog(), {}},
        {resources::printPositionDialog(), {}},
        {resources::paperCrumpledDialog(), {}},
        {resources::printerCorrectionDialog(), {}},
        {resources::testPrintReadingsDialog(), {}},
        {resources::formChoiceDialog(), {}},
    };
    int checked = 0;
    for (const Case& c : cases) {
        open(c.table);
        for (const ValueCase& value : c.values) {
            dialog->setItemText(value.control, value.value);
        }
        show();
        for (const QLabel* label : dialog->window().findChildren<QLabel*>()) {
            if (label->text().isEmpty()) {
                continue; // an icon, or a value not set here
            }
            const TextSize size = shownSize(*label);
            const QRect box = label->contentsRect();
            EXPECT_LE(size.widest, box.width())
                << c.table.name << ": " << label->text().toStdString();
            EXPECT_LE(size.height, box.height())
                << c.table.name << ": " << label->text().toStdString();
            ++checked;
        }
        for (const QRadioButton* radio : dialog->window().findChildren<QRadioButton*>()) {
            EXPECT_LE(radio->sizeHint().width(), radio->width())
                << c.table.name << ": " << radio->text().toStdString();
        }
        for (const QPushButton* button : dialog->window().findChildren<QPushButton*>()) {
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            EXPECT_LE(QFontMetricsF(button->font()).horizontalAdvance(text) + 8, button->width())
                << c.table.name << ": " << text.toStdString();
        }
    }
    EXPECT_GT(checked, 40);
}

// The third text of the warranty statement stands beside the last line of the second and
// reads on from it: one blank's width apart, not a visible gap.
TEST_F(ProgramDialogTest, WarrantyStatementReadsOnWithoutAGap) {
    open(resources::warrantyDialog());
    show();
    const QLabel* second = nullptr;
    const QLabel* third = nullptr;
    for (const QLabel* label : dialog->window().findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("B\u00FCro Mustermann haftet"))) {
            second = label;
        } else if (label->text().startsWith(QStringLiteral("Dokumentation"))) {
            third = label;
        }
    }
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    const TextSize secondSize = shownSize(*second);
    const qreal end = second->x() + secondSize.lastLine;
    const qreal blank = QFontMetricsF(second->font()).horizontalAdvance(QLatin1Char(' '));
    const qreal gap = third->x() - end;
    EXPECT_GE(gap, blank);
    EXPECT_LE(gap, 2 * blank);
    // On the same line, give or take a pixel of the rounding to dialog units.
    EXPECT_NEAR(second->y() + secondSize.lastLineTop, third->y(), 2.0);
}

// A run of blanks in the installer's texts pushed the rest onto the next line in the old font;
// it does so in every font.
TEST_F(ProgramDialogTest, LineFillingBlanksBreakTheLine) {
    open(resources::installSetupDialog());
    show();
    int broken = 0;
    for (const QLabel* label : dialog->window().findChildren<QLabel*>()) {
        const QString text = label->text();
        if (text.startsWith(QStringLiteral("3)"))) {
            EXPECT_TRUE(text.contains(QStringLiteral("k\u00F6nnen\ndiese Datei")));
            ++broken;
        } else if (text.startsWith(QStringLiteral("4)"))) {
            EXPECT_TRUE(text.contains(QStringLiteral("(Falls\nnoch")));
            ++broken;
        } else if (text.startsWith(QStringLiteral("5)"))) {
            EXPECT_TRUE(text.contains(QStringLiteral("in\ndiese Gruppe.")));
            EXPECT_EQ(label->accessibleName(),
                      QStringLiteral("5) Einrichten der Programmgruppe Quor und Anlegen des "
                                     "Programmes in diese Gruppe."));
            ++broken;
        }
    }
    EXPECT_EQ(broken, 3);
}

} // namespace
} // namespace quor::platform::qt
