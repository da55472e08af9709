// The scripted dialog that the logic's tests run on answers every call as the Qt dialog does: the
// same cases run against both.

#include "dialog_test_support.h"
#include "tests/support/scripted_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quor::platform::qt::testing {
namespace {

// What a case needs of a dialog beyond its calls: the user's actions, the notifications and the
// scroll bar's position, which no call reads.
class ContractDialog {
public:
    // Cases hold the derived dialogs by this base type alone, so whatever a case does must go
    // through the calls below.
    virtual ~ContractDialog() = default;
    virtual DialogControls& controls() = 0;
    virtual void type(int control, const std::string& text) = 0;
    virtual void click(int control) = 0;
    [[nodiscard]] virtual int scrollPosition(int control) const = 0;
    // Notifications since the set-up, focus changes left out: they depend on window activation.
    [[nodiscard]] std::vector<std::string> notifications() const { return handler.withoutFocus(); }

    // Lives in the base so that it is constructed before the dialog_ of either subclass, which is
    // handed a reference to it, and destroyed after it.
    RecordingHandler handler;
};

// Runs the cases on real widgets. The window is not shown here, so the user's actions go straight
// to the widgets.
class QtContractDialog final : public ContractDialog {
public:
    // The base class, and with it the handler, is complete before dialog_ is initialised; the
    // set-up runs last, so a case starts on a dialog that is past it.
    QtContractDialog() : dialog_(kSampleDialog, handler, nullptr) { dialog_.setup(); }

    DialogControls& controls() override { return dialog_; }
    void type(int control, const std::string& text) override {
        typeText(dialog_.control(control), QString::fromLatin1(text));
    }
    // The control has to be a button, since the cast gives null for anything else. click() emits
    // its signal before it returns, so the notification can be read at once.
    void click(int control) override {
        qobject_cast<QAbstractButton*>(dialog_.control(control))->click();
    }
    [[nodiscard]] int scrollPosition(int control) const override {
        return qobject_cast<QScrollBar*>(dialog_.control(control))->value();
    }

private:
    QtDialog dialog_;
};

// Runs the same cases without widgets, by passing each action on to the scripted dialog. Opening
// it with the handler takes the place of the Qt dialog's set-up.
class ScriptedContractDialog final : public ContractDialog {
public:
    ScriptedContractDialog() { dialog_.open(handler); }

    DialogControls& controls() override { return dialog_; }
    void type(int control, const std::string& text) override { dialog_.type(control, text); }
    void click(int control) override { dialog_.click(control); }
    [[nodiscard]] int scrollPosition(int control) const override {
        return dialog_.scrollPosition(control);
    }

private:
    test::ScriptedDialog dialog_{kSampleDialog};
};

// A failed reading becomes "-", which keeps it apart from a successful reading of 0.
std::string shown(std::optional<int> value) {
    return value ? std::to_string(*value) : "-";
}

// Puts a comma between parts but not before the first: "211 update" and "211 change" give "211
// update, 211 change", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& part : parts) {
        all += (all.empty() ? "" : ", ") + part;
    }
    return all;
}

// The sample table: 101 and 115 static texts, 211 and 221 edits (221 holding "12"), radio
// buttons 230-231 and 240-241 in two groups, 119 and 1 and 2 push buttons, 210 the scroll bar.
struct Case {
    const char* name;
    // Folds everything the case observed into one string, so that a single comparison covers
    // values, texts and notifications together.
    std::function<std::string(ContractDialog&)> run;
    const char* expected;
};

// Goes through the edit's text on purpose: the reading must parse what was written. The write
// notifies too, but the cases using this don't look at that.
std::string readsAsInt(ContractDialog& d, const char* text, bool isSigned) {
    d.controls().setItemText(211, text);
    return shown(d.controls().itemInt(211, isSigned));
}

// Where an expected string ends in a colon, the list of notifications after it is empty: the case
// demands silence. Cases don't depend on their order, as each gets a new dialog.
const Case kCases[] = {
    {"an integer with blanks around it",
     [](ContractDialog& d) { return readsAsInt(d, " 12 ", true); }, "12"},
    {"an integer with a blank after it",
     [](ContractDialog& d) { return readsAsInt(d, "12 ", true); }, "12"},
    {"a plus sign", [](ContractDialog& d) { return readsAsInt(d, "+12", true); }, "-"},
    {"beyond 16 bits", [](ContractDialog& d) { return readsAsInt(d, "70000", false); }, "-"},
    {"the largest unsigned", [](ContractDialog& d) { return readsAsInt(d, "65535", false); },
     "65535"},
    {"the smallest signed", [](ContractDialog& d) { return readsAsInt(d, "-32768", true); },
     "-32768"},
    {"a minus sign unsigned", [](ContractDialog& d) { return readsAsInt(d, "-5", false); }, "-"},
    {"letters", [](ContractDialog& d) { return readsAsInt(d, "abc", true); }, "-"},
    {"an empty edit", [](ContractDialog& d) { return readsAsInt(d, "", true); }, "-"},
    {"digits and a letter", [](ContractDialog& d) { return readsAsInt(d, "12a", true); }, "-"},
    {"an integer from the table",
     [](ContractDialog& d) { return shown(d.controls().itemInt(221, false)); }, "12"},
    {"an integer of a static text",
     [](ContractDialog& d) {
         // Reading an integer goes by the control's text and is not limited to edits.
         d.controls().setItemText(115, "25");
         return shown(d.controls().itemInt(115, false));
     },
     "25"},
    {"an integer written as a 16-bit word",
     [](ContractDialog& d) {
         // The flag picks how the low 16 bits are read: -1 unsigned is 65536 - 1 = 65535, and
         // 40000 signed is 40000 - 65536 = -25536. Both writes change the text, hence two pairs of
         // notifications.
         d.controls().setItemInt(211, -1, false);
         const std::string first = d.controls().itemText(211, 64);
         d.controls().setItemInt(211, 40000, true);
         return first + " " + d.controls().itemText(211, 64) + ": " + joined(d.notifications());
     },
     "65535 -25536: 211 update, 211 change, 211 update, 211 change"},
    {"a write to an edit notifies, the same text again does not",
     [](ContractDialog& d) {
         d.controls().setItemText(211, "Adler");
         d.controls().setItemText(211, "Adler");
         return joined(d.notifications());
     },
     "211 update, 211 change"},
    {"a write to a static text or a button does not notify",
     [](ContractDialog& d) {
         // Both texts are read back so that the silence after the colon can't come from writes
         // that were ignored.
         d.controls().setItemText(115, "30");
         d.controls().setItemText(119, "&Weiter");
         return d.controls().itemText(115, 64) + " " + d.controls().itemText(119, 64) + ":" +
                joined(d.notifications());
     },
     "30 &Weiter:"},
    {"a text ends at a terminator",
     [](ContractDialog& d) {
         // The explicit length of 5 carries the terminator and "cd" into the call; a view made
         // from the bare literal would already stop after "ab".
         d.controls().setItemText(211, std::string_view("ab\0cd", 5));
         return d.controls().itemText(211, 64);
     },
     "ab"},
    {"a read takes one byte less than its buffer",
     [](ContractDialog& d) {
         // A size of 3 leaves two characters and the terminator, a size of 1 the terminator alone.
         // A size of 0 must also give an empty text, not wrap around when one is subtracted.
         d.controls().setItemText(211, "Adler");
         return d.controls().itemText(211, 3) + "|" + d.controls().itemText(211, 1) + "|" +
                d.controls().itemText(211, 0);
     },
     "Ad||"},
    {"the table's texts read back",
     [](ContractDialog& d) {
         return d.controls().itemText(101, 64) + " " + d.controls().itemText(221, 64) + " " +
                d.controls().itemText(230, 64);
     },
     "&Name: 12 sofort"},
    {"a control the table does not have",
     [](ContractDialog& d) {
         // Writes to an unknown id are dropped without a notification; reads answer with an empty
         // text, no integer and unchecked.
         d.controls().setItemText(999, "x");
         d.controls().checkButton(999, true);
         return "[" + d.controls().itemText(999, 64) + "] " +
                shown(d.controls().itemInt(999, true)) + " " +
                std::to_string(d.controls().isButtonChecked(999)) + ":" + joined(d.notifications());
     },
     "[] - 0:"},
    {"checking radio buttons is quiet and stays within the range",
     [](ContractDialog& d) {
         // The second call clears 230 and checks 231. Were the other group touched as well, 240
         // would lose its check and the digits would read 0100.
         d.controls().checkRadioButton(240, 241, 240);
         d.controls().checkRadioButton(230, 231, 231);
         std::string state;
         for (const int radio : {230, 231, 240, 241}) {
             state += std::to_string(d.controls().isButtonChecked(radio));
         }
         return state + ":" + joined(d.notifications());
     },
     "0110:"},
    {"checkButton checks a radio button without touching its group",
     [](ContractDialog& d) {
         // An exclusive group in Qt would clear 230 as soon as 231 is checked, so both staying
         // checked is a demand on the Qt dialog in particular.
         d.controls().checkButton(230, true);
         d.controls().checkButton(231, true);
         return std::to_string(d.controls().isButtonChecked(230)) +
                std::to_string(d.controls().isButtonChecked(231));
     },
     "11"},
    {"a push button is never checked",
     [](ContractDialog& d) {
         d.controls().checkButton(119, true);
         return std::to_string(d.controls().isButtonChecked(119));
     },
     "0"},
    {"a click on a radio button checks it within its group",
     [](ContractDialog& d) {
         // The program's checks set the digits to 0101. The click then moves the check from 231 to
         // 230, leaves 241 alone and is the one action that notifies.
         d.controls().checkRadioButton(230, 231, 231);
         d.controls().checkRadioButton(240, 241, 241);
         d.click(230);
         std::string state;
         for (const int radio : {230, 231, 240, 241}) {
             state += std::to_string(d.controls().isButtonChecked(radio));
         }
         return state + ": " + joined(d.notifications());
     },
     "1001: 230 clicked"},
    {"a click on a push button",
     [](ContractDialog& d) {
         d.click(119);
         return joined(d.notifications());
     },
     "119 clicked"},
    {"typing notifies every keystroke",
     [](ContractDialog& d) {
         // Two letters give two pairs; text delivered in one piece would give one.
         d.type(211, "ab");
         return d.controls().itemText(211, 64) + ": " + joined(d.notifications());
     },
     "ab: 211 update, 211 change, 211 update, 211 change"},
    {"a limit cuts what is written and typed",
     [](ContractDialog& d) {
         // The write is cut to "abc" and notifies once. The typed "g" finds no room, changes
         // nothing and so adds no second pair.
         d.controls().limitText(211, 3);
         d.controls().setItemText(211, "abcdef");
         d.type(211, "g");
         return d.controls().itemText(211, 64) + ": " + joined(d.notifications());
     },
     "abc: 211 update, 211 change"},
    {"a limit cuts what the edit holds",
     [](ContractDialog& d) {
         // Here the limit comes after the text: the first pair belongs to the write, the second to
         // limitText, which shortens "abcdef" to "ab" and reports that change.
         d.controls().setItemText(211, "abcdef");
         d.controls().limitText(211, 2);
         return d.controls().itemText(211, 64) + ": " + joined(d.notifications());
     },
     "ab: 211 update, 211 change, 211 update, 211 change"},
    {"the scroll position stays within the range",
     [](ContractDialog& d) {
         // 20 is held at 10 and -3 at 0. Shrinking the range to 0-5 then pulls the position from 8
         // down to 5, and none of these calls notifies.
         d.controls().setScrollRange(210, 0, 10, false);
         d.controls().setScrollPos(210, 20, true);
         const int high = d.scrollPosition(210);
         d.controls().setScrollPos(210, -3, true);
         const int low = d.scrollPosition(210);
         d.controls().setScrollPos(210, 8, true);
         d.controls().setScrollRange(210, 0, 5, false);
         return std::to_string(high) + " " + std::to_string(low) + " " +
                std::to_string(d.scrollPosition(210)) + ":" + joined(d.notifications());
     },
     "10 0 5:"},
    {"nothing is notified once the dialog ended",
     [](ContractDialog& d) {
         // Ending the dialog silences the handler but doesn't freeze the controls: the later write
         // still takes effect.
         d.controls().endDialog(kDialogOk);
         d.controls().setItemText(211, "Adler");
         return d.controls().itemText(211, 64) + ":" + joined(d.notifications());
     },
     "Adler:"},
};

// Empty because the cases build their own dialogs; typed tests need a fixture template to carry
// the type.
template <class Dialog>
class DialogContract : public ::testing::Test {};

using Dialogs = ::testing::Types<QtContractDialog, ScriptedContractDialog>;
TYPED_TEST_SUITE(DialogContract, Dialogs);

TYPED_TEST(DialogContract, AnswersEveryCallAsTheDesktopDoes) {
    for (const Case& c : kCases) {
        // Built inside the loop so that no text, check, limit or ended state passes from one case
        // to the next.
        TypeParam dialog;
        // A failed expectation doesn't stop the loop, so the remaining cases still run, and the
        // name tells which one failed.
        EXPECT_EQ(c.run(dialog), c.expected) << c.name;
    }
}

} // namespace
} // namespace quor::platform::qt::testing
