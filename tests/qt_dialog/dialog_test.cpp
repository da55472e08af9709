/*
 * Builds Qt dialogs from tables of controls, drives them both through the calls the logic makes
 * and through simulated mouse and keyboard input, and checks the widgets and the notifications
 * that come out. An action reaches a widget, the dialog turns it into a control event, and the
 * recording handler logs it as a string such as "211 update" for the test to compare. That log
 * grows throughout a test, so tests clear it before the step they look at. Registered resources,
 * the style sheet and the override cursor belong to the whole process and are put back before a
 * test ends. Modal calls block, so their answer is arranged beforehand with whenModalShows.
 */
#include "dialog_test_support.h"
#include "platform/qt/custom_look.h"
#include "platform/qt/dialog/dialog_units.h"
#include "platform/qt/dialog/qt_message_boxes.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QScrollBar>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

using testing::ControlKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kConfirmDialog;
using testing::kSampleControls;
using testing::kSampleDialog;
using testing::whenModalShows;

class QtDialogTest : public testing::DialogFixture {};

// A widget of the wrong class makes the cast null and the answer false. Buttons of three kinds
// share one Qt class, so this check alone doesn't tell them apart.
bool kindMatches(ControlKind kind, QWidget* widget) {
    switch (kind) {
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton:
    case ControlKind::pictureButton:
        return qobject_cast<QPushButton*>(widget) != nullptr;
    case ControlKind::autoRadioButton:
        return qobject_cast<QRadioButton*>(widget) != nullptr;
    case ControlKind::edit:
        return qobject_cast<QLineEdit*>(widget) != nullptr;
    case ControlKind::staticText:
    case ControlKind::icon:
        return qobject_cast<QLabel*>(widget) != nullptr;
    case ControlKind::shadeFrame:
        return qobject_cast<QFrame*>(widget)->frameShape() == QFrame::Box;
    // Either direction passes here; the geometry test checks the direction of 106 and 109
    // separately.
    case ControlKind::shadeLine: {
        const QFrame::Shape shape = qobject_cast<QFrame*>(widget)->frameShape();
        return shape == QFrame::HLine || shape == QFrame::VLine;
    }
    case ControlKind::frame:
        return qobject_cast<QFrame*>(widget) != nullptr;
    case ControlKind::verticalScrollBar:
        return qobject_cast<QScrollBar*>(widget) != nullptr &&
               qobject_cast<QScrollBar*>(widget)->orientation() == Qt::Vertical;
    }
    // The switch has no default label, which lets the compiler warn when a kind is added without a
    // case here.
    return false;
}

TEST_F(QtDialogTest, ControlsStandAtTheirDialogUnitsInPixels) {
    open(kSampleDialog);
    const DialogBaseUnits units = dialog->baseUnits();
    // A horizontal unit is a quarter of the average character width, a vertical one an eighth of
    // the character height. With base units of 8 and 16, a 305 by 190 dialog would measure 610 by
    // 380 pixels.
    EXPECT_EQ(dialog->window().size(),
              QSize(mulDiv(305, units.averageWidth, 4), mulDiv(190, units.height, 8)));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(dialog->window().minimumSize(), dialog->window().maximumSize());
    EXPECT_EQ(dialog->window().windowTitle(), QStringLiteral("Probe"));
    for (const testing::ControlTemplate& item : kSampleControls) {
        // -1 is no id to look a control up by. The icon carries it, and its size comes from its
        // picture, which the picture button test checks.
        if (item.id == -1) {
            continue;
        }
        SCOPED_TRACE(item.id);
        QWidget* widget = dialog->control(item.id);
        // Has to stop the test on null, because the lines below use the widget.
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(kindMatches(item.kind, widget));
        EXPECT_EQ(widget->geometry(),
                  QRect(mulDiv(item.x, units.averageWidth, 4), mulDiv(item.y, units.height, 8),
                        mulDiv(item.width, units.averageWidth, 4),
                        mulDiv(item.height, units.height, 8)));
    }
    EXPECT_EQ(qobject_cast<QFrame*>(dialog->control(106))->frameShape(), QFrame::HLine);
    EXPECT_EQ(qobject_cast<QFrame*>(dialog->control(109))->frameShape(), QFrame::VLine);
    EXPECT_EQ(dialog->control(999), nullptr);
}

TEST_F(QtDialogTest, DialogStandsAtItsPlaceOverTheOwner) {
    QWidget owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    // The owner must really be on the screen first, since the expected place is worked out from
    // its global position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QtDialog placed(kSampleDialog, handler, &owner);
    const DialogBaseUnits units = placed.baseUnits();
    // The table's 13 and 15 are dialog units counted from the inner corner of the owner, not from
    // its frame. Base units of 8 and 16 would make that 26 pixels right and 30 down.
    EXPECT_EQ(
        placed.window().geometry().topLeft(),
        owner.mapToGlobal(QPoint(mulDiv(13, units.averageWidth, 4), mulDiv(15, units.height, 8))));
    EXPECT_TRUE(placed.window().windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(placed.window().isModal());

    static constexpr testing::ControlTemplate controls[] = {
        testing::pushButton(2, "Schalter", 0, 0, 30, 20),
    };
    static constexpr testing::DialogTemplate noSystemMenu{.name = "DLG",
                                                          .caption = "",
                                                          .width = 40,
                                                          .height = 30,
                                                          .systemMenu = false,
                                                          .customLook = true,
                                                          .controls = controls};
    QtDialog bare(noSystemMenu, handler, &owner);
    // No dialog can be minimized or maximized; one without a system menu keeps its close
    // button, since on X11 asking for no window function at all would allow every one.
    for (QtDialog* shown : {&placed, &bare}) {
        const Qt::WindowFlags flags = shown->window().windowFlags();
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    }
}

TEST_F(QtDialogTest, AlignmentsAndButtonRolesFollowTheTable) {
    open(kSampleDialog);
    EXPECT_TRUE(widget<QLineEdit>(211)->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(widget<QLineEdit>(221)->alignment() & Qt::AlignRight);
    EXPECT_TRUE(widget<QLabel>(115)->alignment() & Qt::AlignRight);
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter in an edit would
    // then press one of them. Both properties have to be off in a table without a default button.
    for (const int id : {1, 2, 119, 120}) {
        EXPECT_FALSE(widget<QPushButton>(id)->autoDefault()) << id;
        EXPECT_FALSE(widget<QPushButton>(id)->isDefault()) << id;
    }
    // Opens a second dialog in place of the first, this one with a default button in its table.
    open(kConfirmDialog);
    EXPECT_TRUE(widget<QPushButton>(1)->isDefault());
    EXPECT_FALSE(widget<QPushButton>(2)->isDefault());
}

TEST_F(QtDialogTest, TabOrderIsTheTableOrderOfTabStops) {
    open(kSampleDialog);
    show();
    std::vector<int> order;
    QWidget* first = dialog->control(211);
    EXPECT_EQ(QApplication::focusWidget(), first);
    QWidget* at = first;
    // The focus chain is a ring, so the walk ends when it comes back to its start; testing at the
    // bottom lets the first widget be counted.
    do {
        // The chain also holds widgets that Tab does not stop at, such as labels, and these are
        // passed over.
        if (at->focusPolicy() & Qt::TabFocus) {
            order.push_back(at->property(kControlIdProperty).toInt());
        }
        at = at->nextInFocusChain();
    } while (at != first);
    // The tab stops in table order, then the button without a tab stop, still reachable.
    EXPECT_THAT(order, ElementsAre(211, 221, 230, 231, 240, 241, 120, 210, 1, 2, 119));
    // A real key press confirms that Tab follows the order read from the chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->control(221));
}

TEST_F(QtDialogTest, WritingAnEditNotifiesUpdateAndChangeBeforeReturning) {
    open(kSampleDialog);
    // A copy of the log taken inside the outer handler, right after its nested write returns. If
    // notifications were queued, the two events of 221 would be missing from it.
    std::vector<std::string> seenInsideHandler;
    handler.onNotify = [&](DialogControls& controls, const ControlEvent& event) {
        // A handler that writes another edit sees that edit's handler run to its end first.
        if (event.control == 211 && event.code == Notification::change) {
            // Writing 221 calls this handler again, but the condition on 211 ends the recursion
            // there.
            controls.setItemText(221, "99");
            seenInsideHandler = handler.events;
        }
    };
    dialog->setItemText(211, "M\xFCller");
    EXPECT_THAT(handler.events,
                ElementsAre("211 update", "211 change", "221 update", "221 change"));
    EXPECT_THAT(seenInsideHandler,
                ElementsAre("211 update", "211 change", "221 update", "221 change"));
    EXPECT_EQ(dialog->itemText(211, 61), "M\xFCller");
    // The logic's single byte FC and the widget's Unicode character are the same letter; the
    // dialog converts in both directions.
    EXPECT_EQ(widget<QLineEdit>(211)->text(), QString::fromUtf8("M\xC3\xBCller"));

    handler.events.clear();
    // Without this the write of an empty text further down would set off another write to 221.
    handler.onNotify = nullptr;
    dialog->setItemText(211, "M\xFCller"); // unchanged: no notification
    dialog->setItemText(115, "26");        // static text: none either
    EXPECT_THAT(handler.events, IsEmpty());
    dialog->setItemText(211, "");
    EXPECT_THAT(handler.events, ElementsAre("211 update", "211 change"));
}

TEST_F(QtDialogTest, TypingNotifiesEveryChangeAndRefusesUntypableCharacters) {
    open(kSampleDialog);
    show();
    dialog->setFocus(211);
    handler.events.clear();
    // The arrow has no place in the code page; the L with stroke takes the plain L's.
    testing::typeText(widget<QLineEdit>(211), QString::fromUtf8("M\xC3\xBC\xE2\x86\x92\xC5\x81"));
    // Four characters are typed and three arrive. Those three give the six events expected below,
    // so the refused arrow leaves no notification either.
    EXPECT_EQ(widget<QLineEdit>(211)->text(), QString::fromUtf8("M\xC3\xBCL"));
    EXPECT_EQ(dialog->itemText(211, 16), "M\xFCL");
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("211 update", "211 change", "211 update",
                                                    "211 change", "211 update", "211 change"));
    QTest::keyClick(widget<QLineEdit>(211), Qt::Key_Backspace);
    EXPECT_EQ(dialog->itemText(211, 16), "M\xFC");
    // Backspace is a change like any other and adds one pair to the six events.
    EXPECT_EQ(handler.withoutFocus().size(), 8U);
}

TEST_F(QtDialogTest, EditsReportFocusGainedAndLost) {
    open(kSampleDialog);
    show();
    // Showing the dialog has already put the focus on 211; the log starts afresh so that it holds
    // the two moves below and nothing else.
    handler.events.clear();
    dialog->setFocus(221);
    // Button 1 gains the focus here, yet the list ends with 221 losing it: push buttons don't
    // report focus.
    dialog->setFocus(1);
    EXPECT_THAT(handler.events, ElementsAre("211 killFocus", "221 setFocus", "221 killFocus"));
}

TEST_F(QtDialogTest, ItemTextKeepsWithinTheBuffer) {
    open(kSampleDialog);
    dialog->setItemText(211, "Meier GmbH");
    struct Case {
        std::size_t bufferSize;
        const char* text;
    };
    // The size counts the terminator: 6 leaves room for the five letters of "Meier", and 11 is the
    // smallest that holds all ten characters of "Meier GmbH".
    const Case cases[] = {{0, ""}, {1, ""}, {6, "Meier"}, {11, "Meier GmbH"}, {61, "Meier GmbH"}};
    for (const Case& c : cases) {
        EXPECT_EQ(dialog->itemText(211, c.bufferSize), c.text) << c.bufferSize;
    }
    EXPECT_EQ(dialog->itemText(101, 61), "&Name:");
    EXPECT_EQ(dialog->itemText(999, 61), "");
    // Bytes behind a terminator carry no meaning.
    dialog->setItemText(221, std::string_view("12\0"
                                              "34",
                                              5));
    // The literal above is split after the terminator because "\034" would be read as one octal
    // escape; its length of 5 covers both digits behind the terminator.
    EXPECT_EQ(dialog->itemText(221, 61), "12");
}

TEST_F(QtDialogTest, IntegersAreSixteenBitWithSuccessFlag) {
    open(kSampleDialog);
    struct Case {
        const char* text;
        bool isSigned;
        std::optional<int> value;
    };
    // The pairs sit on the edges of the range: 32767 and 65535 are the last values accepted,
    // signed and unsigned, and the next one up gives no value. A failure is thus distinct from any
    // number, 0 included.
    const Case cases[] = {
        {"-70", true, -70},       {"-70", false, std::nullopt},
        {"32767", true, 32767},   {"32768", true, std::nullopt},
        {"65535", false, 65535},  {"65536", false, std::nullopt},
        {"", true, std::nullopt}, {"abc", true, std::nullopt},
        {" 25 ", false, 25},
    };
    for (const Case& c : cases) {
        dialog->setItemText(221, c.text);
        EXPECT_EQ(dialog->itemInt(221, c.isSigned), c.value) << c.text << ' ' << c.isSigned;
    }
    // Written values come back as plain decimal text, at the signed and the unsigned end.
    dialog->setItemInt(221, -70, true);
    EXPECT_EQ(dialog->itemText(221, 16), "-70");
    dialog->setItemInt(221, 65535, false);
    EXPECT_EQ(dialog->itemText(221, 16), "65535");
    EXPECT_EQ(dialog->itemInt(999, true), std::nullopt);
}

TEST_F(QtDialogTest, RadioGroupsAreExclusiveEachOnItsOwn) {
    open(kSampleDialog);
    show();
    // The first two ids bound the range whose checks are cleared, the third is the button to
    // check; each call stays within its own group.
    dialog->checkRadioButton(230, 233, 231);
    dialog->checkRadioButton(240, 242, 240);
    EXPECT_FALSE(dialog->isButtonChecked(230));
    EXPECT_TRUE(dialog->isButtonChecked(231));
    EXPECT_TRUE(dialog->isButtonChecked(240));
    EXPECT_THAT(handler.withoutFocus(), IsEmpty()); // the program's checks notify nothing

    QTest::mouseClick(widget<QRadioButton>(241), Qt::LeftButton);
    EXPECT_TRUE(dialog->isButtonChecked(241));
    EXPECT_FALSE(dialog->isButtonChecked(240));
    EXPECT_TRUE(dialog->isButtonChecked(231)); // the other group stays
    widget<QRadioButton>(230)->setFocus();
    QTest::keyClick(widget<QRadioButton>(230), Qt::Key_Space);
    EXPECT_TRUE(dialog->isButtonChecked(230));
    EXPECT_FALSE(dialog->isButtonChecked(231));
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("241 clicked", "230 clicked"));
    // Separate QButtonGroup objects keep a click in one group from clearing the check in the
    // other.
    EXPECT_NE(widget<QRadioButton>(230)->group(), widget<QRadioButton>(240)->group());

    // Arrow keys move through a group and check as they go, as a click does.
    QTest::keyClick(widget<QRadioButton>(230), Qt::Key_Down);
    EXPECT_TRUE(dialog->isButtonChecked(231));
    EXPECT_FALSE(dialog->isButtonChecked(230));
    // The log still holds the two earlier clicks, so just the last entry is compared.
    EXPECT_EQ(handler.withoutFocus().back(), "231 clicked");

    // A program can clear the checked button and leave its group without any check, which a click
    // on a radio button can't do.
    dialog->checkButton(241, false);
    EXPECT_FALSE(dialog->isButtonChecked(241));
    EXPECT_FALSE(dialog->isButtonChecked(1)); // a push button is never checked
}

TEST_F(QtDialogTest, ButtonsReportClicksByMouseAndKeyboard) {
    open(kSampleDialog);
    show();
    // Three ways to press a button: the mouse, the space bar on the focused button, and the
    // mnemonic, which reaches 119 although it is no tab stop.
    QTest::mouseClick(widget<QPushButton>(120), Qt::LeftButton);
    widget<QPushButton>(1)->setFocus();
    QTest::keyClick(widget<QPushButton>(1), Qt::Key_Space);
    QTest::keyClick(&dialog->window(), Qt::Key_S, Qt::AltModifier); // "&Suche"
    // A mnemonic animates the click in Qt, so the notification comes a moment later. This waits
    // with the event loop running; a plain comparison could still see two entries.
    QTRY_COMPARE(handler.withoutFocus().size(), 3U);
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("120 clicked", "1 clicked", "119 clicked"));
}

TEST_F(QtDialogTest, EscapeAndTheCloseButtonArriveAsAClickOnTwo) {
    open(kSampleDialog);
    show();
    // Escape is sent to the edit, not to the window, to show that it gets through from a focused
    // control.
    QTest::keyClick(widget<QLineEdit>(211), Qt::Key_Escape);
    dialog->window().close();
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("2 clicked", "2 clicked"));
    // The logic did not end the dialog, so it stays.
    EXPECT_TRUE(dialog->window().isVisible());
    EXPECT_FALSE(dialog->hasEnded());

    // From here on the logic answers the click on 2 by ending the dialog, which is what lets
    // close() succeed this time.
    handler.onNotify = [](DialogControls& controls, const ControlEvent& event) {
        if (event.control == 2 && event.code == Notification::clicked) {
            controls.endDialog(kDialogOk);
        }
    };
    handler.events.clear();
    dialog->window().close();
    EXPECT_FALSE(dialog->window().isVisible());
    EXPECT_TRUE(dialog->hasEnded());
    // The result is the value the logic passed to endDialog, not one that Qt assigns to a closed
    // window.
    EXPECT_EQ(dialog->result(), kDialogOk);
    // The focus leaving the closed window reaches no logic any more.
    EXPECT_THAT(handler.events, ElementsAre("2 clicked"));
}

TEST_F(QtDialogTest, EnterInAnEditPressesNoButtonWithoutADefault) {
    open(kSampleDialog);
    show();
    dialog->setFocus(221);
    // Qt has separate key codes for the main and the keypad Enter, so both are tried.
    QTest::keyClick(widget<QLineEdit>(221), Qt::Key_Return);
    QTest::keyClick(widget<QLineEdit>(221), Qt::Key_Enter, Qt::KeypadModifier);
    widget<QRadioButton>(230)->setFocus();
    QTest::keyClick(widget<QRadioButton>(230), Qt::Key_Return);
    // Enter on a push button presses that one.
    widget<QPushButton>(119)->setFocus();
    QTest::keyClick(widget<QPushButton>(119), Qt::Key_Return);
    // One entry for four presses: Enter in the edit, twice, and on the radio button left no trace.
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("119 clicked"));
}

TEST_F(QtDialogTest, EnterPressesTheDefaultButtonWhenThereIsOne) {
    open(kConfirmDialog);
    show();
    dialog->setFocus(311);
    // Pressed in the edit, yet it arrives as a click on 1, the table's default button.
    QTest::keyClick(widget<QLineEdit>(311), Qt::Key_Return);
    // Visiting another button does not make it the default.
    widget<QPushButton>(2)->setFocus();
    dialog->setFocus(311);
    QTest::keyClick(widget<QLineEdit>(311), Qt::Key_Return);
    widget<QPushButton>(2)->setFocus();
    // Enter on a focused button presses that button and not the default one, which accounts for
    // the last entry of the list.
    QTest::keyClick(widget<QPushButton>(2), Qt::Key_Return);
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("1 clicked", "1 clicked", "2 clicked"));
}

TEST_F(QtDialogTest, ScreenReadersHearCaptionsAndLabels) {
    open(kSampleDialog);
    // The spoken name drops the "&" that itemText still returns for the same label.
    EXPECT_EQ(widget<QLabel>(101)->accessibleName(), QStringLiteral("Name:"));
    // The label and the edit are joined as buddies, and the edit, which has no caption of its own,
    // takes the label's text as its name.
    EXPECT_EQ(widget<QLabel>(101)->buddy(), dialog->control(211));
    EXPECT_EQ(widget<QLineEdit>(211)->accessibleName(), QStringLiteral("Name:"));
    EXPECT_EQ(widget<QRadioButton>(240)->accessibleName(), QStringLiteral("ohne Abzug"));
    EXPECT_EQ(widget<QPushButton>(119)->accessibleName(), QStringLiteral("Suche"));
    EXPECT_EQ(widget<QPushButton>(120)->accessibleName(), QStringLiteral("drucken"));
    // Buttons 1 and 2 share the caption "Schalter", so the name can't tell them apart; the tool
    // tip and the description do.
    EXPECT_EQ(widget<QPushButton>(1)->accessibleName(), QStringLiteral("Schalter"));
    EXPECT_EQ(widget<QPushButton>(1)->toolTip(), QStringLiteral("OK"));
    EXPECT_EQ(widget<QPushButton>(2)->toolTip(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(widget<QPushButton>(1)->accessibleDescription(), QStringLiteral("OK"));
    EXPECT_EQ(widget<QPushButton>(2)->accessibleDescription(), QStringLiteral("Abbrechen"));
    // The accessibility layer reads the same names.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(widget<QPushButton>(1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Schalter"));
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(widget<QLineEdit>(211));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Name:"));
}

TEST_F(QtDialogTest, LabelsShowPlainTextWithoutMnemonicMarks) {
    // The first text is split after DF because a hex escape takes in every hex digit that follows,
    // and the "e" is one.
    static constexpr testing::ControlTemplate controls[] = {
        testing::staticText(100,
                            "Gr\xF6\xDF"
                            "e & Co <b>",
                            0, 0, 80, 8),
        testing::staticText(101, "A&&B", 0, 10, 80, 8),
    };
    static constexpr testing::DialogTemplate plain{.name = "DLG",
                                                   .caption = "",
                                                   .width = 100,
                                                   .height = 30,
                                                   .systemMenu = true,
                                                   .customLook = false,
                                                   .controls = controls};
    open(plain);
    // The single "&" is taken as a mnemonic mark and removed, which leaves the two blanks around
    // it side by side. A doubled one, as in "A&&B", shows as one.
    EXPECT_EQ(widget<QLabel>(100)->text(), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                                                             "e  Co <b>"));
    // Plain text format makes "<b>" appear as written; Qt's automatic detection could take it for
    // markup.
    EXPECT_EQ(widget<QLabel>(100)->textFormat(), Qt::PlainText);
    EXPECT_EQ(widget<QLabel>(101)->text(), QStringLiteral("A&B"));
}

// One solid colour per picture, so that a single pixel tells which picture is shown.
QPixmap filled(int width, int height, Qt::GlobalColor colour) {
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

// Renders the icon at the size the button uses and reads one pixel inside it. The step through
// QImage is needed because a QPixmap gives no access to its pixels.
QColor shownColour(const QPushButton& button) {
    return button.icon().pixmap(button.iconSize()).toImage().pixelColor(2, 2);
}

TEST_F(QtDialogTest, PictureButtonsShowTheirBitmapsAndKeepTheirCaption) {
    DialogProviders providers;
    // Normal, pressed and focused pictures of button 120.
    providers.pictures = [](int number) {
        // The number is the button's id plus 1000, 3000 or 5000 for the state, so 120 asks for
        // 1120, 3120 and 5120.
        switch (number) {
        case 1120:
            return filled(63, 39, Qt::red);
        case 3120:
            return filled(63, 39, Qt::green);
        case 5120:
            return filled(63, 39, Qt::blue);
        default:
            return QPixmap();
        }
    };
    providers.icons = [](std::string_view name) {
        return name == "A_ICON" ? filled(32, 32, Qt::blue) : QPixmap();
    };
    open(kSampleDialog, providers);
    show();
    QPushButton* print = widget<QPushButton>(120);
    // The picture replaces the text on the button, so the caption has to live on in the name and
    // the tool tip.
    EXPECT_TRUE(print->text().isEmpty());
    EXPECT_EQ(print->accessibleName(), QStringLiteral("drucken"));
    EXPECT_EQ(print->toolTip(), QStringLiteral("drucken"));
    EXPECT_LE(print->iconSize().width(), print->width());
    EXPECT_LE(print->iconSize().height(), print->height());
    EXPECT_EQ(shownColour(*print), QColor(Qt::red));
    // Press and release are sent separately because the pressed picture can be seen just between
    // them.
    QTest::mousePress(print, Qt::LeftButton);
    EXPECT_EQ(shownColour(*print), QColor(Qt::green));
    QTest::mouseRelease(print, Qt::LeftButton);
    EXPECT_EQ(shownColour(*print), QColor(Qt::blue)); // the click left the focus on it
    dialog->setFocus(211);
    // Back to the normal picture: the focused one goes as soon as the focus does.
    EXPECT_EQ(shownColour(*print), QColor(Qt::red));
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("120 clicked"));
    // Ordinary buttons keep their caption.
    EXPECT_EQ(widget<QPushButton>(119)->text(), QStringLiteral("&Suche"));
    // The icon control is as large as its icon.
    for (QLabel* label : dialog->window().findChildren<QLabel*>()) {
        if (label->property(kControlIdProperty).toInt() == -1) {
            EXPECT_EQ(label->size(), QSize(32, 32));
            EXPECT_FALSE(label->pixmap().isNull());
        }
    }
}

TEST_F(QtDialogTest, PictureButtonWithoutBitmapShowsItsCaption) {
    DialogProviders providers;
    // A null picture stands for a missing bitmap; the button then falls back to its caption
    // instead of staying blank.
    providers.pictures = [](int) { return QPixmap(); };
    open(kSampleDialog, providers);
    EXPECT_EQ(widget<QPushButton>(120)->text(), QStringLiteral("drucken"));
    EXPECT_TRUE(widget<QPushButton>(120)->icon().isNull());
}

TEST_F(QtDialogTest, SchalterShowsTheCustomLookPictures) {
    open(kSampleDialog);
    // The resource isn't registered yet, so the caption shows; this is the state the pictures
    // below are compared with.
    EXPECT_EQ(widget<QPushButton>(1)->text(), QStringLiteral("Schalter"));

    // Registers the resource for the whole process, which is why the test takes it out again at
    // its end. The dialog is opened anew afterwards, so that it is built with the pictures
    // available.
    ASSERT_TRUE(QResource::registerResource(QStringLiteral(QUOR_TEST_CUSTOM_LOOK)));
    ASSERT_TRUE(customLookLoaded());
    open(kSampleDialog);
    for (const int id : {1, 2}) {
        EXPECT_FALSE(widget<QPushButton>(id)->icon().isNull()) << id;
        EXPECT_TRUE(widget<QPushButton>(id)->text().isEmpty()) << id;
        EXPECT_EQ(widget<QPushButton>(id)->accessibleName(), QStringLiteral("Schalter"));
    }
    EXPECT_TRUE(dialog->window().property(kCustomLookProperty).toBool());
    // A dialog that does not ask for the custom look keeps the text.
    static constexpr testing::ControlTemplate controls[] = {
        testing::pushButton(1, "Schalter", 0, 0, 30, 20),
    };
    static constexpr testing::DialogTemplate plain{.name = "DLG",
                                                   .caption = "",
                                                   .width = 40,
                                                   .height = 30,
                                                   .systemMenu = true,
                                                   .customLook = false,
                                                   .controls = controls};
    // The pictures are still registered here, so the text shows that the table's customLook flag
    // decides, not just whether the resource is loaded.
    open(plain);
    EXPECT_EQ(widget<QPushButton>(1)->text(), QStringLiteral("Schalter"));
    // The dialog goes first, because its pictures come from the resource and unregisterResource
    // reports failure while the resource is still referred to.
    dialog.reset();
    ASSERT_TRUE(QResource::unregisterResource(QStringLiteral(QUOR_TEST_CUSTOM_LOOK)));
}

TEST_F(QtDialogTest, CursorShapesOverrideTheApplicationCursorUntilArrow) {
    open(kSampleDialog);
    dialog->setCursor(CursorShape::hourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors. The second shape has to replace the first: if it were pushed on
    // top, the single arrow below would uncover the hour-glass again.
    dialog->setCursor(CursorShape::help);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    dialog->setCursor(CursorShape::arrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    dialog->setCursor(CursorShape::hourGlass);
    dialog.reset(); // a dialog that ends with the hour-glass gives the cursor back
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtDialogTest, MessageBoxesOfADialogAreOwnedByIt) {
    open(kSampleDialog);
    show();
    QWidget* parent = nullptr;
    // Set up before the call, since messageBox blocks until the box is answered. The parent is
    // noted inside the callback, while the box still exists.
    whenModalShows<QMessageBox>([&](QMessageBox& box) {
        parent = box.parentWidget();
        box.defaultButton()->click();
    });
    EXPECT_EQ(dialog->messageBox("Eingabe zu gro\xDF, zu klein oder keine Zahl.", "Fehler !",
                                 MB_OK | MB_ICONEXCLAMATION),
              IDOK);
    EXPECT_EQ(parent, &dialog->window());
}

// Message boxes keep the desktop's look, also over a dialog in the custom look: their OK button
// is the same in every box.
TEST_F(QtDialogTest, MessageBoxButtonsLookTheSameOverEveryOwner) {
    ASSERT_TRUE(QResource::registerResource(QStringLiteral(QUOR_TEST_CUSTOM_LOOK)));
    {
        // The block closes the file before the resource is unregistered further down, as an open
        // file would keep it in use.
        QFile sheet(QString::fromLatin1(kCustomLookStyleSheetPath));
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        // Set on the application and not on the dialog, so the sheet could reach message boxes as
        // well; this is the condition the test needs.
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    open(kSampleDialog);
    show();
    QWidget plainOwner;
    // Shows a box over the given owner and returns the size and picture of its default button.
    // Both are taken before the click, which ends the box.
    const auto okButton = [](QWidget* owner) {
        QSize size;
        QImage picture;
        whenModalShows<QMessageBox>([&](QMessageBox& box) {
            QAbstractButton* ok = box.defaultButton();
            size = ok->size();
            picture = ok->grab().toImage();
            ok->click();
        });
        showMessageBox(owner, "Kein Ordner offen!", "Achtung!", MB_OK | MB_ICONEXCLAMATION);
        return std::pair{size, picture};
    };
    const auto overDialog = okButton(&dialog->window());
    const auto overPlain = okButton(&plainOwner);
    // The process-wide state is put back before the results are compared: first the style sheet
    // and the dialog, which draw on the resource, then the resource itself.
    qApp->setStyleSheet(QString());
    dialog.reset();
    ASSERT_TRUE(QResource::unregisterResource(QStringLiteral(QUOR_TEST_CUSTOM_LOOK)));
    EXPECT_EQ(overDialog.first, overPlain.first);
    // Compares pixel by pixel; equal sizes alone would miss a different colour or border.
    EXPECT_TRUE(overDialog.second == overPlain.second);
}

TEST_F(QtDialogTest, CaptionCanBeReplaced) {
    open(kSampleDialog);
    dialog->setCaption("C:\\Quor\\ORDNER_1.DAT");
    // The title appears exactly as given, with its backslashes and underscore.
    EXPECT_EQ(dialog->window().windowTitle(), QStringLiteral("C:\\Quor\\ORDNER_1.DAT"));
}

TEST(QtDialogRunner, RunsUntilTheLogicEndsTheDialog) {
    // The runner creates the dialog itself, so these tests use their own handler in place of the
    // fixture.
    testing::RecordingHandler handler;
    int setupRuns = 0;
    handler.onSetup = [&](DialogControls& controls) {
        ++setupRuns;
        controls.setItemText(211, "Nagel"); // notifies during the setup already
        controls.setFocus(221);
    };
    // Escape arrives as a click on 2, and this answer to it is what ends runModal; without it the
    // call would not return.
    handler.onNotify = [](DialogControls& controls, const ControlEvent& event) {
        if (event.control == 2 && event.code == Notification::clicked) {
            controls.endDialog(kDialogOk);
        }
    };
    QString shownText;
    // Has to be arranged before runModal blocks. It reads the first edit while the window is up,
    // which shows that the set-up ran before the dialog appeared.
    whenModalShows<QDialog>([&](QDialog& window) {
        shownText = window.findChild<QLineEdit*>()->text();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    QtDialogRunner runner;
    EXPECT_EQ(runner.runModal(testing::kSampleDialog, handler), kDialogOk);
    EXPECT_EQ(setupRuns, 1);
    EXPECT_EQ(shownText, QStringLiteral("Nagel"));
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("211 update", "211 change", "2 clicked"));
    // No modal window is left behind that would block input to the rest of the application.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtDialogRunner, EndingInTheSetupReturnsWithoutShowing) {
    testing::RecordingHandler handler;
    // An arbitrary result, unlike the usual button results, must reach the caller unchanged.
    handler.onSetup = [](DialogControls& controls) { controls.endDialog(7); };
    QtDialogRunner runner;
    // Nothing is arranged to answer a window here, so a runner that showed the dialog in spite of
    // the early end would block at this line.
    EXPECT_EQ(runner.runModal(testing::kConfirmDialog, handler), 7);
    // Compares the full log, focus events included, since a window that is not shown can't cause
    // them either.
    EXPECT_THAT(handler.events, IsEmpty());
}

} // namespace
} // namespace quor::platform::qt
