/*
 * Checks the message boxes by opening real ones and answering them from inside their own modal
 * loop. Each test first arms whenModalShows with a callback, then calls messageBox, which blocks
 * until the callback has closed the box. What the callback reads from the box goes into locals of
 * the test and is compared after the call returns. The tests cover the look and the answers that
 * follow from the flags, as well as names, width, text format and parent.
 */
#include "dialog_test_support.h"
#include "platform/qt/dialog/qt_message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

using testing::whenModalShows;

// Sorted because the order of a box's buttons is not what these tests check. The ampersand sorts
// before letters, so "&Ja" and "&Nein" come ahead of "Abbrechen".
QStringList sortedButtonTexts(const QMessageBox& box) {
    QStringList texts;
    for (const QAbstractButton* button : box.buttons()) {
        texts << button->text();
    }
    texts.sort();
    return texts;
}

// Compares the full text including the ampersand, so "Ja" would not find "&Ja". Gives null when no
// button matches.
QAbstractButton* buttonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// What a box must look like for one set of flags. The texts must be listed in sorted order, since
// they are compared with the result of sortedButtonTexts.
struct LookCase {
    unsigned flags;
    QStringList texts; // sorted
    const char* defaultText;
    QMessageBox::Icon icon;
};

TEST(QtMessageBoxes, ButtonsDefaultAndIconFollowTheFlags) {
    // Some rows ask for a default button that the box does not have: MB_DEFBUTTON2 with only OK,
    // and MB_DEFBUTTON3 with only yes and no. The first button is then expected as the default.
    const LookCase cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, {"OK"}, "OK", QMessageBox::Warning},
        {MB_OK | MB_DEFBUTTON2, {"OK"}, "OK", QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONQUESTION, {"Abbrechen", "OK"}, "OK", QMessageBox::Question},
        {MB_OKCANCEL | MB_DEFBUTTON2, {"Abbrechen", "OK"}, "Abbrechen", QMessageBox::NoIcon},
        {MB_YESNOCANCEL | MB_ICONQUESTION,
         {"&Ja", "&Nein", "Abbrechen"},
         "&Ja",
         QMessageBox::Question},
        {MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONHAND,
         {"&Ja", "&Nein", "Abbrechen"},
         "&Nein",
         QMessageBox::Critical},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONASTERISK,
         {"&Ja", "&Nein", "Abbrechen"},
         "Abbrechen",
         QMessageBox::Information},
        {MB_YESNO | MB_DEFBUTTON2, {"&Ja", "&Nein"}, "&Nein", QMessageBox::NoIcon},
        {MB_YESNO | MB_DEFBUTTON3, {"&Ja", "&Nein"}, "&Ja", QMessageBox::NoIcon},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.flags);
        // An empty list matches no row, so the comparison of texts also proves that the callback
        // ran; the icon alone would not, as NoIcon is the expected value in several rows.
        QStringList texts;
        QString defaultText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString message;
        whenModalShows<QMessageBox>([&](QMessageBox& box) {
            texts = sortedButtonTexts(box);
            defaultText = box.defaultButton() != nullptr ? box.defaultButton()->text() : QString();
            icon = box.icon();
            title = box.windowTitle();
            message = box.text();
            // Ends the modal loop; messageBox below returns only once the box is answered.
            box.defaultButton()->click();
        });
        QtMessageBoxes boxes;
        // The text is passed in Latin-1, where \xC4 is one byte. The expectation below spells the
        // same letter as the two UTF-8 bytes C3 84, so a wrong decoding would show.
        boxes.messageBox("Achtung! \xC4nderungen sind nicht gesichert! Sichern?", "Programmende",
                         c.flags);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(defaultText, QString::fromLatin1(c.defaultText));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(title, QStringLiteral("Programmende"));
        EXPECT_EQ(message,
                  QString::fromUtf8("Achtung! \xC3\x84nderungen sind nicht gesichert! Sichern?"));
    }
}

enum class Act { click, escape, closeWindow, enter, letter };

// One way of answering a box and the id that messageBox must return for it. The button field is
// null for the acts that do not need it.
struct AnswerCase {
    unsigned flags;
    Act act;
    const char* button; // with Act::click: the button's text; with Act::letter: the key
    int answer;
};

TEST(QtMessageBoxes, AnswersPerFlagsAndKey) {
    // The letter rows are chosen so that the default button would give a different answer: J is
    // pressed where the default is no, and N where it is yes. A key that merely triggered the
    // default would therefore fail.
    const AnswerCase cases[] = {
        {MB_OK, Act::click, "OK", IDOK},
        {MB_OK, Act::escape, nullptr, IDOK},
        {MB_OK, Act::closeWindow, nullptr, IDOK},
        {MB_OKCANCEL, Act::click, "OK", IDOK},
        {MB_OKCANCEL, Act::click, "Abbrechen", IDCANCEL},
        {MB_OKCANCEL, Act::escape, nullptr, IDCANCEL},
        {MB_OKCANCEL, Act::closeWindow, nullptr, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, Act::enter, nullptr, IDCANCEL},
        {MB_YESNOCANCEL, Act::click, "&Ja", IDYES},
        {MB_YESNOCANCEL, Act::click, "&Nein", IDNO},
        {MB_YESNOCANCEL, Act::click, "Abbrechen", IDCANCEL},
        {MB_YESNOCANCEL, Act::escape, nullptr, IDCANCEL},
        {MB_YESNOCANCEL, Act::closeWindow, nullptr, IDCANCEL},
        {MB_YESNOCANCEL, Act::enter, nullptr, IDYES},
        {MB_YESNO, Act::click, "&Ja", IDYES},
        {MB_YESNO, Act::click, "&Nein", IDNO},
        {MB_YESNO | MB_DEFBUTTON2, Act::enter, nullptr, IDNO},
        // Without a cancel button, Escape and closing say no.
        {MB_YESNO, Act::escape, nullptr, IDNO},
        {MB_YESNO, Act::closeWindow, nullptr, IDNO},
        // The underlined letters answer, with or without Alt.
        {MB_YESNO | MB_DEFBUTTON2, Act::letter, "J", IDYES},
        {MB_YESNO, Act::letter, "N", IDNO},
        {MB_YESNOCANCEL, Act::letter, "N", IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, Act::letter, "j", IDYES},
    };
    for (const AnswerCase& c : cases) {
        // The trace names the flags and the act, because all rows share the one expectation below.
        SCOPED_TRACE(::testing::Message()
                     << "flags " << c.flags << " act " << static_cast<int>(c.act));
        whenModalShows<QMessageBox>([&](QMessageBox& box) {
            switch (c.act) {
            case Act::click:
                ASSERT_NE(buttonWithText(box, QString::fromLatin1(c.button)), nullptr);
                buttonWithText(box, QString::fromLatin1(c.button))->click();
                break;
            case Act::escape:
                // Sent to the box itself and not to one of its buttons, as are the other keys
                // here.
                QTest::keyClick(&box, Qt::Key_Escape);
                break;
            case Act::closeWindow:
                box.close();
                break;
            case Act::enter:
                QTest::keyClick(&box, Qt::Key_Return);
                break;
            case Act::letter:
                // Sent without a modifier, so these rows cover the letter pressed without Alt.
                QTest::keyClick(&box, c.button[0]);
                break;
            }
        });
        EXPECT_EQ(QtMessageBoxes().messageBox("Text", "Titel", c.flags), c.answer);
    }
}

TEST(QtMessageBoxes, ButtonsAreNamedWithoutTheirMnemonics) {
    QStringList names;
    whenModalShows<QMessageBox>([&](QMessageBox& box) {
        for (const QAbstractButton* button : box.buttons()) {
            names << button->accessibleName();
        }
        // Sorted for the same reason as in sortedButtonTexts, here with the plain names:
        // "Abbrechen", "Ja", "Nein".
        names.sort();
        box.defaultButton()->click();
    });
    QtMessageBoxes().messageBox("Sichern?", "Programmende", MB_YESNOCANCEL);
    EXPECT_EQ(names, (QStringList{"Abbrechen", "Ja", "Nein"}));
}

// The title bar shows the whole caption (the window manager's buttons and frame beside it),
// however short the text; and a box cannot be minimized or maximized.
TEST(QtMessageBoxes, BoxIsAsWideAsItsCaptionNeeds) {
    struct Case {
        const char* text;
        const char* caption;
    };
    // Both captions are longer than their texts, so a box sized by its text alone could come out
    // too narrow.
    const Case cases[] = {
        {"Installation beendet", "Installation von Quor"},
        {"Ok", "Garantieerkl\xE4rung zum Programm Quor"},
    };
    for (const Case& c : cases) {
        int width = 0;
        Qt::WindowFlags flags;
        whenModalShows<QMessageBox>([&](QMessageBox& box) {
            // Lets pending layout and resize events take effect before the width is read.
            QApplication::processEvents();
            width = box.width();
            flags = box.windowFlags();
            box.defaultButton()->click();
        });
        QtMessageBoxes().messageBox(c.text, c.caption, MB_OK | MB_ICONEXCLAMATION);
        // Measures with the font Qt holds for MDI title bars, set to bold. A caption 150 pixels
        // wide then calls for a box of at least 150 + 72 + 16 = 238 pixels.
        QFont title = QApplication::font("QMdiSubWindowTitleBar");
        title.setBold(true);
        const int captionWidth =
            QFontMetrics(title).horizontalAdvance(QString::fromLatin1(c.caption));
        // Three title-bar buttons of 24 pixels and a frame at least.
        EXPECT_GE(width, captionWidth + 3 * 24 + 16) << c.caption;
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    }
}

TEST(QtMessageBoxes, TextIsPlainAndOwnedByTheParent) {
    QWidget owner;
    QWidget* parent = nullptr;
    // Starts as a value other than the expected PlainText, so the check passes only if the
    // callback has overwritten it. With AutoText, Qt would take the tags in the message for
    // markup.
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    whenModalShows<QMessageBox>([&](QMessageBox& box) {
        parent = box.parentWidget();
        format = box.textFormat();
        text = box.text();
        box.defaultButton()->click();
    });
    // The tags and the ampersand must reach the box unchanged, and the widget given to the
    // constructor must become the box's parent.
    QtMessageBoxes(&owner).messageBox("<b>Fehler</b> & mehr", "Fehler !", MB_OK);
    EXPECT_EQ(parent, &owner);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, QStringLiteral("<b>Fehler</b> & mehr"));
}

} // namespace
} // namespace quor::platform::qt
