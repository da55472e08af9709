#include "platform/qt/dialog/qt_message_boxes.h"

#include "platform/qt/dialog/qt_text.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <cstddef>
#include <span>

namespace quor::platform::qt {
namespace {

struct ButtonKind {
    QMessageBox::StandardButton standard;
    const char* text;
    int answer;
};

constexpr ButtonKind kOk{QMessageBox::Ok, "OK", IDOK};
constexpr ButtonKind kCancel{QMessageBox::Cancel, "Abbrechen", IDCANCEL};
constexpr ButtonKind kYes{QMessageBox::Yes, "Ja", IDYES};
constexpr ButtonKind kNo{QMessageBox::No, "Nein", IDNO};

constexpr std::array kOkButtons{kOk};
constexpr std::array kOkCancelButtons{kOk, kCancel};
constexpr std::array kYesNoCancelButtons{kYes, kNo, kCancel};
constexpr std::array kYesNoButtons{kYes, kNo};

struct ButtonSet {
    std::span<const ButtonKind> buttons;
    int escapeAnswer = 0; // 0: Escape and closing do nothing
};

ButtonSet buttonSet(unsigned flags) {
    switch (flags & kMessageBoxButtonMask) {
    case MB_OKCANCEL:
        return {kOkCancelButtons, IDCANCEL};
    case MB_YESNOCANCEL:
        return {kYesNoCancelButtons, IDCANCEL};
    case MB_YESNO:
        return {kYesNoButtons, 0};
    default:
        // MB_OK and the button sets this program never asks for.
        return {kOkButtons, IDOK};
    }
}

QMessageBox::Icon iconOf(unsigned flags) {
    switch (flags & kMessageBoxIconMask) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

std::size_t defaultIndex(unsigned flags, std::size_t buttonCount) {
    std::size_t index = 0;
    switch (flags & kMessageBoxDefaultMask) {
    case MB_DEFBUTTON2:
        index = 1;
        break;
    case MB_DEFBUTTON3:
        index = 2;
        break;
    default:
        break;
    }
    return index < buttonCount ? index : 0;
}

// A box that can refuse Escape and the close button, for the questions that need an answer.
class AnswerBox final : public QMessageBox {
public:
    AnswerBox(QWidget* parent, bool canEscape) : QMessageBox(parent), canEscape_(canEscape) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!canEscape_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        if (!canEscape_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool canEscape_;
};

} // namespace

QtMessageBoxes::QtMessageBoxes(QWidget* parent) : parent_(parent) {}

int QtMessageBoxes::messageBox(std::string_view text, std::string_view caption, unsigned flags) {
    return showMessageBox(parent_.data(), text, caption, flags);
}

int showMessageBox(QWidget* parent, std::string_view text, std::string_view caption,
                   unsigned flags) {
    const ButtonSet set = buttonSet(flags);
    AnswerBox box(parent, set.escapeAnswer != 0);
    box.setTextFormat(Qt::PlainText);
    box.setText(fromWindows1252(text));
    box.setWindowTitle(fromWindows1252(caption));
    box.setIcon(iconOf(flags));

    std::array<QPushButton*, 3> buttons{};
    for (std::size_t i = 0; i < set.buttons.size(); ++i) {
        QPushButton* button = box.addButton(set.buttons[i].standard);
        button->setText(QString::fromLatin1(set.buttons[i].text));
        button->setAccessibleName(button->text());
        buttons[i] = button;
        if (set.buttons[i].answer == set.escapeAnswer) {
            box.setEscapeButton(button);
        }
    }
    box.setDefaultButton(buttons[defaultIndex(flags, set.buttons.size())]);

    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < set.buttons.size(); ++i) {
        if (clicked == buttons[i]) {
            return set.buttons[i].answer;
        }
    }
    // Closed without a button, which only a box with an escape answer allows; otherwise the
    // last button, the one that changes nothing.
    return set.escapeAnswer != 0 ? set.escapeAnswer : set.buttons.back().answer;
}

} // namespace quor::platform::qt
