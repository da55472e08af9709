// The dialog table DLG_AUSFUELLEN and the pictures of its buttons.
#include "resources/editor/button_pictures.h"
#include "resources/editor/editor_dialog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quor::resources {
namespace {

// One expected row of the dialog table. The tab stop has no field here because takesInput derives
// it from the kind.
struct ExpectedControl {
    int id;
    ControlKind kind;
    std::string_view text;
    int x;
    int y;
    int width;
    int height;
    TextAlign align = TextAlign::left;
};

using K = ControlKind;

// The numbered controls in their tab order, which is the order of the table.
const std::vector<ExpectedControl> kNumbered = {
    {211, K::edit, "", 230, 70, 30, 12},
    {220, K::edit, "", 50, 135, 45, 12},
    {222, K::edit, "", 30, 150, 65, 12},
    {221, K::edit, "", 50, 165, 45, 12, TextAlign::right},
    {230, K::autoRadioButton, "sofort", 115, 135, 38, 10},
    {231, K::autoRadioButton, "10 Tage", 115, 145, 38, 10},
    {232, K::autoRadioButton, "14 Tage", 115, 155, 38, 10},
    {233, K::autoRadioButton, "30 Tage", 115, 165, 38, 10},
    {240, K::autoRadioButton, "ohne Abzug", 155, 135, 50, 10},
    {241, K::autoRadioButton, "2 % Skonto", 155, 145, 50, 10},
    {242, K::autoRadioButton, "3 % Skonto", 155, 155, 50, 10},
    {250, K::edit, "", 100, 7, 40, 12},
    {251, K::edit, "", 20, 20, 180, 12, TextAlign::center},
    {252, K::edit, "", 20, 33, 60, 12},
    {253, K::edit, "", 140, 33, 60, 12},
    {254, K::edit, "", 20, 46, 180, 12},
    {255, K::edit, "", 130, 59, 70, 12},
    {256, K::edit, "", 20, 72, 180, 12},
    {257, K::edit, "", 20, 85, 180, 12},
    {258, K::edit, "", 20, 98, 180, 12},
    {259, K::edit, "", 20, 111, 60, 12},
    {120, K::pictureButton, "drucken", 270, 130, 30, 20, TextAlign::center},
    {210, K::verticalScrollBar, "", 215, 15, 10, 100},
    {2, K::pushButton, "Schalter", 270, 160, 32, 20, TextAlign::center},
    {113, K::pictureButton, "L\xF6schen", 270, 30, 30, 20, TextAlign::center},
    {114, K::pictureButton, "Einf\xFCgen", 270, 5, 30, 20, TextAlign::center},
    {111, K::pictureButton, "Ersetzen", 270, 55, 30, 20, TextAlign::center},
    {115, K::staticText, "", 230, 13, 30, 10, TextAlign::right},
    {116, K::staticText, "", 230, 33, 30, 10, TextAlign::right},
    {117, K::staticText, "", 220, 140, 30, 10, TextAlign::right},
    {118, K::staticText, "", 220, 170, 40, 10, TextAlign::right},
    {212, K::edit, "", 230, 92, 30, 12},
    {119, K::pictureButton, "Suche", 230, 105, 30, 20, TextAlign::center},
    {243, K::edit, "", 155, 165, 12, 12},
    {112, K::pictureButton, "Radieren", 270, 80, 30, 20, TextAlign::center},
    {103, K::shadeFrame, "", 10, 5, 200, 120},
    {107, K::shadeFrame, "", 10, 130, 90, 50},
    {104, K::shadeFrame, "", 110, 130, 100, 50},
    {109, K::shadeLine, "", 100, 18, 100, 2},
    {111, K::shadeLine, "", 265, 0, 2, 190},
};

// The SEPA accounts right after the form's fields (after 259), in their tab order.
const std::vector<ExpectedControl> kSepaAccounts = {
    {260, K::edit, "", 14, 202, 112, 12},  {263, K::staticText, "", 14, 215, 112, 16},
    {261, K::edit, "", 131, 202, 50, 12},  {264, K::staticText, "", 131, 215, 50, 16},
    {262, K::edit, "", 186, 202, 112, 12}, {265, K::staticText, "", 186, 215, 112, 16},
};
// The GiroCode button behind the table's own controls.
const ExpectedControl kGiroCodeButton{121, K::pushButton,    "&GiroCode", 270, 105, 32,
                                      20,  TextAlign::center};
// The second column of buttons, behind them: "Rechnung..." at its top, "In SEPA-Datei..."
// beside "drucken" and its count.
const std::vector<ExpectedControl> kSecondColumn = {
    {123, K::pushButton, "&Rechnung...", 306, 5, 62, 20, TextAlign::center},
    {125, K::pushButton, "In &SEPA-Datei...", 306, 130, 62, 20, TextAlign::center},
    {126, K::staticText, "", 306, 162, 30, 10, TextAlign::right},
};

// Decides which kinds must be tab stops. Static texts, shade frames and shade lines give false, so
// a tab stop on one of them fails the order test just as a missing one on an edit does.
bool takesInput(ControlKind kind) {
    return kind == K::edit || kind == K::pushButton || kind == K::pictureButton ||
           kind == K::autoRadioButton || kind == K::verticalScrollBar;
}

TEST(EditorDialogTable, HasTheFrameOfTheDialog) {
    const DialogTemplate& dialog = transferEditorDialog();
    EXPECT_EQ(dialog.name, "DLG_AUSFUELLEN");
    // The literal is split after the hex escape because the letters "be" are hexadecimal digits
    // too and would be read as part of the escape.
    EXPECT_EQ(dialog.caption, "\xDC"
                              "berweisung");
    // Widened for the second column of buttons.
    EXPECT_EQ(dialog.width, 372);
    // Grown by the row of SEPA fields below the form.
    EXPECT_EQ(dialog.height, 238);
    EXPECT_FALSE(dialog.systemMenu);
    EXPECT_TRUE(dialog.customLook);
}

// Compares by position, so a control that is moved, missing or extra fails even if its own numbers
// are right. The expected list is joined from 40 form controls, 6 account controls after 259, the
// GiroCode button and 3 controls of the second column, 50 in all.
TEST(EditorDialogTable, HoldsEveryNumberedControlInOrderAtItsPlace) {
    std::vector<ControlTemplate> numbered;
    for (const ControlTemplate& control : transferEditorDialog().controls) {
        if (control.id != -1) {
            numbered.push_back(control);
        }
    }
    std::vector<ExpectedControl> expected = kNumbered;
    // One past 259, since insert places elements before its iterator. Control 259 is at index 20,
    // so the accounts take 21 to 26 and "drucken" moves from 21 to 27. The insertion invalidates
    // this iterator, so it serves for one call only.
    const auto afterPayerAccount =
        std::find_if(expected.begin(), expected.end(),
                     [](const ExpectedControl& control) { return control.id == 259; }) +
        1;
    expected.insert(afterPayerAccount, kSepaAccounts.begin(), kSepaAccounts.end());
    expected.push_back(kGiroCodeButton);
    expected.insert(expected.end(), kSecondColumn.begin(), kSecondColumn.end());
    // Fatal, because the loop uses one index for both lists and would read past the end of a
    // shorter numbered list.
    ASSERT_EQ(numbered.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedControl& want = expected[i];
        const ControlTemplate& got = numbered[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.align, want.align);
        // Everything that takes input is a tab stop; nothing else is.
        EXPECT_EQ(got.tabStop, takesInput(want.kind));
    }
}

// The buttons 230 to 233 and 240 to 242 are direct neighbours among the numbered controls, so the
// mark at 240 is what separates the groups. Without it, choosing "2 % Skonto" would clear "10
// Tage".
TEST(EditorDialogTable, RadioGroupsStartAt230And240) {
    std::vector<int> starts;
    for (const ControlTemplate& control : transferEditorDialog().controls) {
        if (control.kind == K::autoRadioButton && control.startsGroup) {
            starts.push_back(control.id);
        }
    }
    EXPECT_EQ(starts, (std::vector<int>{230, 240}));
}

TEST(EditorDialogTable, LabelsStandBeforeWhatTheyNameAndInsideTheDialog) {
    const auto controls = transferEditorDialog().controls;
    // Each pair holds a label's text, ampersand included, and the number of the control that must
    // be the very next entry. In a Windows dialog a label's mnemonic key leads to the control that
    // follows it, so the order matters to the user.
    const std::vector<std::pair<std::string_view, int>> labels = {
        {"Empf\xE4ng.", 211},
        {"Datum:", 220},
        {"Nr.", 222},
        {"Betrag:", 221},
        {"A", 210},
        {"Anzahl", 115},
        {"aktuell", 116},
        {"gesamt:", 117},
        {"Summe:", 118},
        {"% Skonto", 243},
        {"&IBAN des Empf\xE4ngers", 260},
        {"&BIC", 261},
        {"IBAN des &Kontoinhabers", 262},
        {"SEPA:", 126},
    };
    for (const auto& [labelText, next] : labels) {
        // Before C++20 a lambda may not capture a structured binding, so the text gets an ordinary
        // variable.
        const std::string_view text = labelText;
        const auto label =
            std::find_if(controls.begin(), controls.end(),
                         [text](const ControlTemplate& c) { return c.text == text; });
        // Both checks are fatal because the lines after them dereference label and label + 1,
        // which must not be the end iterator.
        ASSERT_NE(label, controls.end()) << text;
        ASSERT_NE(label + 1, controls.end());
        EXPECT_EQ((label + 1)->id, next) << text;
        EXPECT_EQ(label->id, -1);
    }
    // What was there before the SEPA row keeps within the old 190 units: all but the accounts
    // (after the form's fields) and what follows the divider.
    const auto accounts =
        std::find_if(controls.begin(), controls.end(),
                     [](const ControlTemplate& c) { return c.text == "&IBAN des Empf\xE4ngers"; });
    const auto afterAccounts =
        std::find_if(controls.begin(), controls.end(),
                     [](const ControlTemplate& c) { return c.id == kEditorPayerIbanNote; }) +
        1;
    const auto sepaRow = std::find_if(controls.begin(), controls.end(),
                                      [](const ControlTemplate& c) {
                                          // The picture button "Ersetzen" is numbered 111 as well
                                          // and comes first, so only the kind singles out the
                                          // divider.
                                          return c.id == 111 && c.kind == K::shadeLine;
                                      }) +
                         1;
    for (auto control = controls.begin(); control != controls.end(); ++control) {
        // sepaRow starts one past the divider, so the divider itself must still meet the old
        // limit, and just does: 0 + 190 = 190. The account notes end at 215 + 16 = 231, within the
        // 238 units of the grown dialog.
        const bool inSepaRow =
            (control >= accounts && control < afterAccounts) || control >= sepaRow;
        const int bottom = inSepaRow ? 238 : 190;
        EXPECT_LE(control->x + control->width, transferEditorDialog().width)
            << control->id << " " << control->text;
        EXPECT_LE(control->y + control->height, bottom) << control->id << " " << control->text;
    }
}

// The button "Ersetzen" and the divider share the number 111. A lookup that takes the first match,
// as ScriptedEditorDialog does, must get the button, so the test judges the first such entry and
// stops there.
TEST(EditorDialogTable, TheFirstControlNumbered111IsTheButton) {
    for (const ControlTemplate& control : transferEditorDialog().controls) {
        if (control.id == 111) {
            EXPECT_EQ(control.kind, K::pictureButton);
            return;
        }
    }
    FAIL() << "no control 111";
}

// Each edit in the expected tables either follows a label in the label test or is listed here. A
// new edit without a label therefore belongs in this list and needs an accessible name. The list
// is a minimum: further names pass.
TEST(EditorDialogTable, AccessibleNamesCoverTheUnlabelledFields) {
    std::set<int> named;
    for (const AccessibleName& name : transferEditorAccessibleNames()) {
        EXPECT_FALSE(name.name.empty());
        named.insert(name.control);
    }
    for (const int control : {250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 212, 210}) {
        EXPECT_EQ(named.count(control), 1U) << control;
    }
}

// ---- Pictures ----

int opaquePixels(const ButtonPicture& picture) {
    return static_cast<int>(std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                          [](std::uint8_t p) { return p != kTransparentPixel; }));
}

// A picture's number is its kind, 1 to 6, times 1000 plus the button's number: kind 3 of button
// 120 is 3120. The pictures of kind 1 are collected so that each pair of buttons can be checked
// for different drawings.
TEST(EditorButtonPictures, EveryButtonHasSixPicturesAndNothingElseHasOne) {
    std::vector<ButtonPicture> normals;
    for (const int button : editorPictureButtons()) {
        for (int kind = 1; kind <= 6; ++kind) {
            const std::optional<ButtonPicture> picture = editorButtonPicture(kind * 1000 + button);
            ASSERT_TRUE(picture.has_value()) << kind * 1000 + button;
            EXPECT_GT(opaquePixels(*picture), 150) << kind * 1000 + button;
        }
        normals.push_back(*editorButtonPicture(1000 + button));
    }
    for (std::size_t i = 0; i < normals.size(); ++i) {
        for (std::size_t j = i + 1; j < normals.size(); ++j) {
            EXPECT_FALSE(normals[i] == normals[j]) << "pictures " << i << " and " << j;
        }
    }
    // 1115 is kind 1 of a static text, 1002 and 1121 are kind 1 of plain push buttons, and no
    // control is numbered 110. 7111 has a kind past 6, 111 and 0 have kind 0, and -1111 is
    // negative.
    for (const int none : {1115, 1002, 7111, 111, 0, -1111, 1110, 1121}) {
        EXPECT_FALSE(editorButtonPicture(none).has_value()) << none;
    }
}

// The even kinds are the monochrome ones. Both black and white must occur, because a picture
// filled with one of them would satisfy the check of the allowed values and still show no drawing.
TEST(EditorButtonPictures, MonochromePicturesAreBlackAndWhite) {
    for (const int button : editorPictureButtons()) {
        for (const int kind : {2, 4, 6}) {
            const ButtonPicture picture = *editorButtonPicture(kind * 1000 + button);
            bool black = false;
            bool white = false;
            for (const std::uint8_t pixel : picture.pixels) {
                EXPECT_TRUE(pixel == kPictureBlack || pixel == kPictureWhite ||
                            pixel == kTransparentPixel);
                black = black || pixel == kPictureBlack;
                white = white || pixel == kPictureWhite;
            }
            EXPECT_TRUE(black && white) << kind * 1000 + button;
        }
    }
}

TEST(EditorButtonPictures, PressedShiftsThePictureAndFocusedAddsADottedRim) {
    for (const int button : editorPictureButtons()) {
        const ButtonPicture normal = *editorButtonPicture(1000 + button);
        const ButtonPicture pressed = *editorButtonPicture(3000 + button);
        const ButtonPicture focused = *editorButtonPicture(5000 + button);
        // Row 0 and column 0 are left out because they have no source pixel: pressed (1, 1) is
        // normal (0, 0), while (0, 0) would come from (-1, -1).
        for (int y = 1; y < ButtonPicture::height; ++y) {
            for (int x = 1; x < ButtonPicture::width; ++x) {
                ASSERT_EQ(pressed.at(x, y), normal.at(x - 1, y - 1)) << button;
            }
        }
        int changed = 0;
        for (int y = 0; y < ButtonPicture::height; ++y) {
            for (int x = 0; x < ButtonPicture::width; ++x) {
                // Only pixels that differ are judged, and focus may do no more than turn rim
                // pixels black. A rim pixel that was black already does not count as changed.
                if (focused.at(x, y) != normal.at(x, y)) {
                    ++changed;
                    EXPECT_EQ(focused.at(x, y), kPictureBlack);
                    // The rim runs two pixels in from the left and right edges and one pixel in
                    // from the top and bottom.
                    const bool onRim = x == 2 || x == ButtonPicture::width - 3 || y == 1 ||
                                       y == ButtonPicture::height - 2;
                    EXPECT_TRUE(onRim) << button << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(changed, 40) << button;
    }
}

} // namespace
} // namespace quor::resources
