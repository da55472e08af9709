#include "platform/qt/dialog/qt_message_boxes.h"

#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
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
// J and N answer, as in every German desktop's boxes.
constexpr ButtonKind kYes{QMessageBox::Yes, "&Ja", IDYES};
constexpr ButtonKind kNo{QMessageBox::No, "&Nein", IDNO};

constexpr std::array kOkButtons{kOk};
constexpr std::array kOkCancelButtons{kOk, kCancel};
constexpr std::array kYesNoCancelButtons{kYes, kNo, kCancel};
constexpr std::array kYesNoButtons{kYes, kNo};

struct ButtonSet {
    std::span<const ButtonKind> buttons;
    int escapeAnswer = 0; // what Escape and the window's close button answer
};

ButtonSet buttonSet(unsigned flags) {
    switch (flags & kMessageBoxButtonMask) {
    case MB_OKCANCEL:
        return {kOkCancelButtons, IDCANCEL};
    case MB_YESNOCANCEL:
        return {kYesNoCancelButtons, IDCANCEL};
    case MB_YESNO:
        return {kYesNoButtons, IDNO};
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

// Room the window manager takes from a title bar beside the caption: the frame, the window's
// buttons and the padding around the caption.
constexpr int kTitleBarAllowance = 110;

// The width a caption needs in a title bar. The window manager's font is not known here; title
// fonts are bold and rarely smaller than the program's own.
int captionWidth(const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0 && font.pointSizeF() < 11) {
        font.setPointSizeF(11);
    }
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarAllowance;
}

// Makes the box's own layout at least as wide as its caption needs, so that the title bar
// shows all of it. The box then sizes itself once, from its layout, before it is mapped and
// whenever the layout changes; a size taken from the window while the window manager is still
// mapping it (which may report the size the window was created with) would squeeze it.
void reserveCaptionWidth(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    const QMargins margins = grid->contentsMargins();
    const int width = captionWidth(box.windowTitle()) - margins.left() - margins.right();
    // In the first row, over its other items: no height of its own.
    grid->addItem(new QSpacerItem(std::max(0, width), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), 0,
                  0, 1, std::max(1, grid->columnCount()));
}

} // namespace

QtMessageBoxes::QtMessageBoxes(QWidget* parent) : parent_(parent) {}

int QtMessageBoxes::messageBox(std::string_view text, std::string_view caption, unsigned flags) {
    return showMessageBox(parent_.data(), text, caption, flags);
}

int showMessageBox(QWidget* parent, std::string_view text, std::string_view caption,
                   unsigned flags) {
    const ButtonSet set = buttonSet(flags);
    QMessageBox box(parent);
    // A title and a close button, which answers as Escape does, and no way to minimize or
    // maximize the box.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    undoMinimizing(box);
    box.setTextFormat(Qt::PlainText);
    box.setText(fromWindows1252(text));
    box.setWindowTitle(fromWindows1252(caption));
    box.setIcon(iconOf(flags));

    std::array<QPushButton*, 3> buttons{};
    for (std::size_t i = 0; i < set.buttons.size(); ++i) {
        QPushButton* button = box.addButton(set.buttons[i].standard);
        button->setText(QString::fromLatin1(set.buttons[i].text));
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
        buttons[i] = button;
        if (set.buttons[i].answer == set.escapeAnswer) {
            box.setEscapeButton(button);
        }
    }
    box.setDefaultButton(buttons[defaultIndex(flags, set.buttons.size())]);
    reserveCaptionWidth(box);

    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < set.buttons.size(); ++i) {
        if (clicked == buttons[i]) {
            return set.buttons[i].answer;
        }
    }
    // Closed without a button.
    return set.escapeAnswer;
}

} // namespace quor::platform::qt
