/*
 * Checks the templates of the two information dialogs against fixed tables of control ids, kinds
 * and boxes, and then measures whether the texts fit. The tables are compared by position, so the
 * order of the controls is part of what is tested, and the text checks after each table use the
 * same positions. The last test converts dialog units to pixels with the dialog font and measures
 * with the text font, so a change to a text, a box or either font can make it fail.
 */
#include "platform/qt/dialog/dialog_units.h"
#include "resources/help/info_dialogs.h"
#include "tests/help/help_test_support.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <vector>

namespace quor::resources {
namespace {

using Kind = ControlKind;

// The expected id, kind and box of one control, in dialog units. Several controls share the id -1,
// so an id alone does not single one out.
struct ExpectedControl {
    int id;
    Kind kind;
    int x, y, width, height;
};

void expectControls(const DialogTemplate& dialog, const std::vector<ExpectedControl>& expected) {
    // Asserted, because the loop below indexes both lists with the same i.
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ControlTemplate& control = dialog.controls[i];
        const ExpectedControl& e = expected[i];
        // The trace names the position as well as the id, since an id of -1 would not tell which
        // control is wrong.
        SCOPED_TRACE(testing::Message() << dialog.name << " control " << i << " (" << e.id << ")");
        EXPECT_EQ(control.id, e.id);
        EXPECT_EQ(control.kind, e.kind);
        EXPECT_EQ(control.x, e.x);
        EXPECT_EQ(control.y, e.y);
        EXPECT_EQ(control.width, e.width);
        EXPECT_EQ(control.height, e.height);
    }
}

// Insert or move a control in the dialog and both the table and the positions used after it must
// follow.
TEST(InfoDialogs, AboutDialogTable) {
    const DialogTemplate& dialog = aboutDialog();
    EXPECT_EQ(dialog.name, "DLG_ABOUT");
    EXPECT_EQ(dialog.caption, "Info \xFC"
                              "ber Quor");
    EXPECT_EQ((std::vector{dialog.x, dialog.y, dialog.width, dialog.height}),
              (std::vector{13, 15, 160, 160}));
    EXPECT_TRUE(dialog.systemMenu);
    EXPECT_TRUE(dialog.customLook);
    expectControls(dialog, {
                               {1, Kind::pushButton, 63, 130, 33, 20},
                               {104, Kind::staticText, 44, 80, 71, 10},
                               {105, Kind::staticText, 45, 90, 70, 10},
                               {-1, Kind::icon, 48, 15, 16, 16},
                               {-1, Kind::staticText, 70, 22, 17, 8},
                               {106, Kind::shadeLine, 0, 120, 160, 1},
                               {107, Kind::shadeFrame, 40, 70, 80, 40},
                               {911, Kind::staticText, 33, 45, 93, 9},
                               {-1, Kind::staticText, 30, 33, 100, 8},
                               {108, Kind::shadeFrame, 25, 10, 110, 50},
                           });
    const auto& c = dialog.controls;
    EXPECT_EQ(c[0].text, "Schalter");
    EXPECT_EQ(c[3].text, "A_ICON");
    EXPECT_EQ(c[4].text, "Quor");
    EXPECT_EQ(c[4].align, TextAlign::left);
    // These positions are the two lines inside the lower frame (1 and 2), the version line with id
    // 911 (7) and the line above it (8).
    for (const std::size_t centred : {1U, 2U, 7U, 8U}) {
        EXPECT_EQ(c[centred].align, TextAlign::center) << centred;
    }
    // These three are checked only for being present, so their wording can change without touching
    // the test; the fitting test below still limits their length.
    EXPECT_FALSE(c[1].text.empty());
    EXPECT_FALSE(c[2].text.empty());
    EXPECT_FALSE(c[8].text.empty());
}

TEST(InfoDialogs, WarrantyDialogTable) {
    const DialogTemplate& dialog = warrantyDialog();
    EXPECT_EQ(dialog.name, "DLG_GARANTIE");
    EXPECT_EQ(dialog.caption, "Garantieerkl\xE4rung zum Programm Quor");
    EXPECT_EQ((std::vector{dialog.x, dialog.y, dialog.width, dialog.height}),
              (std::vector{5, 12, 300, 190}));
    EXPECT_TRUE(dialog.systemMenu);
    EXPECT_TRUE(dialog.customLook);
    expectControls(dialog, {
                               {1, Kind::pushButton, 128, 160, 33, 20},
                               {104, Kind::staticText, 142, 25, 130, 10},
                               {-1, Kind::icon, 19, 20, 16, 16},
                               {-1, Kind::staticText, 42, 25, 17, 10},
                               {106, Kind::shadeLine, 0, 150, 300, 1},
                               {108, Kind::shadeFrame, 10, 10, 280, 130},
                               {911, Kind::staticText, 63, 25, 81, 10},
                               {-1, Kind::staticText, 20, 42, 260, 31},
                               {-1, Kind::staticText, 20, 75, 260, 33},
                               {-1, Kind::staticText, 96, 99, 180, 8},
                               {-1, Kind::staticText, 20, 107, 253, 25},
                           });
    const auto& c = dialog.controls;
    EXPECT_EQ(c[0].text, "Schalter");
    EXPECT_EQ(c[1].align, TextAlign::center);
    EXPECT_EQ(c[2].text, "A_ICON");
    EXPECT_EQ(c[3].text, "Quor");
    // Starts at 3 because the static text at position 1 is centred, as checked above; shade lines
    // and frames are skipped by their kind.
    for (std::size_t i = 3; i < c.size(); ++i) {
        if (c[i].kind == Kind::staticText) {
            EXPECT_EQ(c[i].align, TextAlign::left) << i;
        }
    }
    for (std::size_t i = 0; i < kWarrantyStatement.size(); ++i) {
        // The statement takes the end of the table from position 7 on: entry 0 is the box at y 42,
        // and entry 2 is the narrower one at x 96.
        EXPECT_EQ(c[7 + i].text, kWarrantyStatement[i]);
        EXPECT_FALSE(kWarrantyStatement[i].empty());
    }
}

// Every text must fit its box in the dialogs' text font and dialog units. The third line of the
// statement stands in the last line of the box above it, so that box's last line must end
// before the third text begins.
TEST(InfoDialogs, TextsFitTheirBoxes) {
    const QFont font = platform::qt::dialogTextFont();
    const QFontMetrics metrics(font);
    // Box sizes scale with the dialog font, while the texts are measured in the text font, so the
    // two must not be swapped.
    const platform::qt::DialogBaseUnits units =
        platform::qt::dialogBaseUnits(platform::qt::dialogFont());
    const int baseX = units.averageWidth;
    const int baseY = units.height;

    for (const DialogTemplate* dialog : {&aboutDialog(), &warrantyDialog()}) {
        for (const ControlTemplate& control : dialog->controls) {
            // Only static texts are measured; icons, lines and frames carry no wrapped text, and
            // the push button is left out too.
            if (control.kind != Kind::staticText) {
                continue;
            }
            // The version line is written at set-up.
            const QString text = control.id == kVersionLineControl ? QStringLiteral("Version 2.2")
                                                                   : test::fromBytes(control.text);
            // A horizontal dialog unit is a quarter of the average character width and a vertical
            // one an eighth of the character height. With a base of 8 by 16, a box of 260 by 33
            // units is 520 by 66 pixels.
            const int boxWidth = control.width * baseX / 4;
            const int boxHeight = control.height * baseY / 8;
            // The rectangle is far taller than any box, so the text wraps at the real width and
            // its full height is measured. A single word wider than the box cannot wrap and shows
            // up in the width.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, boxWidth, 10000), Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), boxWidth) << dialog->name << ": " << text.toStdString();
            EXPECT_LE(needed.height(), boxHeight) << dialog->name << ": " << text.toStdString();
        }
    }

    // The second text is broken by hand into four lines, none of which may wrap; the last ends
    // left of the third text (x 96 against the box's 20), which stands on the same line (y 99).
    const ControlTemplate* second = nullptr;
    const ControlTemplate* third = nullptr;
    for (const ControlTemplate& control : warrantyDialog().controls) {
        // The boxes are found by their text, so this part does not depend on the order of the
        // controls.
        if (control.text == kWarrantyStatement[1]) {
            second = &control;
        } else if (control.text == kWarrantyStatement[2]) {
            third = &control;
        }
    }
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    const QStringList lines = test::fromBytes(kWarrantyStatement[1]).split(QLatin1Char('\n'));
    // The loop below treats index 3 as the last line, which holds only with exactly four lines.
    ASSERT_EQ(lines.size(), 4);
    // Three lines of 8 units below the second box's top: 75 + 24 = 99.
    EXPECT_EQ(third->y, second->y + 3 * 8);
    for (int i = 0; i < lines.size(); ++i) {
        // The last line has only the gap up to the third text, 96 - 20 = 76 units; the other lines
        // have the full 260.
        const int room = (i == 3 ? third->x - second->x : second->width) * baseX / 4;
        // Strictly less, so that the last line does not touch the text that follows it.
        EXPECT_LT(metrics.horizontalAdvance(lines[i]), room) << lines[i].toStdString();
    }
}

} // namespace
} // namespace quor::resources
