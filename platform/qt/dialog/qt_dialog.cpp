#include "platform/qt/dialog/qt_dialog.h"

#include "platform/dialog_int.h"
#include "platform/qt/custom_look.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"
#include "platform/qt/dialog/window_placement.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <span>

namespace quor::platform::qt {
namespace {

using resources::ControlKind;
using resources::TextAlign;

// The window of a dialog. It turns Escape and the close button into a cancel request, takes
// Enter away from Qt's default-button rules, and reports focus changes of the controls that it
// watches.
class DialogWindow final : public QDialog {
public:
    DialogWindow(QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags) {}

    std::function<void()> cancelRequested;
    std::function<void()> enterPressed;
    std::function<void(QObject* watched, bool gained)> focusChanged;

    // Escape and the close button land here; the dialog's logic decides whether it ends.
    void reject() override {
        if (cancelRequested) {
            cancelRequested();
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier) {
            event->accept();
            if (enterPressed) {
                enterPressed();
            }
            return;
        }
        QDialog::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (focusChanged &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            // A context menu borrows the focus for a moment; the old desktop had none.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                focusChanged(watched, event->type() == QEvent::FocusIn);
            }
        }
        return QDialog::eventFilter(watched, event);
    }
};

bool isButton(ControlKind kind) {
    return kind == ControlKind::pushButton || kind == ControlKind::defaultPushButton ||
           kind == ControlKind::pictureButton;
}

bool isInteractive(ControlKind kind) {
    return isButton(kind) || kind == ControlKind::autoRadioButton || kind == ControlKind::edit ||
           kind == ControlKind::verticalScrollBar;
}

Qt::Alignment horizontalAlignment(TextAlign align) {
    switch (align) {
    case TextAlign::center:
        return Qt::AlignHCenter;
    case TextAlign::right:
        return Qt::AlignRight;
    case TextAlign::left:
        break;
    }
    return Qt::AlignLeft;
}

// Only the bytes up to a terminator carry meaning.
std::string_view upToTerminator(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// True when the text marks a mnemonic: an '&' before anything but another '&'.
bool hasMnemonic(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return true;
            }
            ++i;
        }
    }
    return false;
}

// The text as it reads: single '&' markers dropped, "&&" shown as one '&'.
QString withoutMnemonics(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                plain += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// A run of blanks inside a text of the tables filled the rest of its line in the old dialog
// font and so pushed what follows onto the next line.
const QRegularExpression& lineFillingBlanks() {
    static const QRegularExpression blanks(QStringLiteral("(?<=\\S) {4,}(?=\\S)"));
    return blanks;
}

// Line breaks of the tables may come as CR LF; a label wants LF alone. A line-filling run of
// blanks becomes the line break it stood for, whatever the font.
QString labelText(std::string_view bytes) {
    QString text = fromWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(lineFillingBlanks(), QStringLiteral("\n"));
    return text;
}

// What a screen reader says for a label: the text without mnemonics, on one line.
QString spokenText(const QString& shown) {
    QString spoken = withoutMnemonics(shown);
    spoken.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return spoken;
}

// An edit only takes what Windows-1252 holds; should anything else get in, it reads as the
// substitute control character SUB, which the logic can tell from a typed '?'.
constexpr char kSubstitute = '\x1A';

std::string editBytes(const QString& text) {
    if (std::optional<std::string> bytes = toWindows1252(text)) {
        return *std::move(bytes);
    }
    std::string bytes;
    for (const QChar character : text) {
        const std::optional<std::string> one = toWindows1252(QString(character));
        bytes += one && one->size() == 1 ? (*one)[0] : kSubstitute;
    }
    return bytes;
}

// Changes one radio button's check without touching the others of its group and without a
// notification, as the old desktop's check calls did.
void setCheckedQuietly(QAbstractButton& button, bool checked) {
    QButtonGroup* group = button.group();
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive) {
        group->setExclusive(false);
    }
    button.setChecked(checked);
    if (exclusive) {
        group->setExclusive(true);
    }
}

// The size a picture is shown at on a button: its own, shrunk to fit inside the button.
QSize pictureSize(QSize picture, QSize button) {
    const QSize room(std::max(1, button.width() - 6), std::max(1, button.height() - 6));
    if (picture.width() <= room.width() && picture.height() <= room.height()) {
        return picture;
    }
    return picture.scaled(room, Qt::KeepAspectRatio);
}

constexpr char kSchalter[] = "Schalter";

} // namespace

QtDialog::QtDialog(const resources::DialogTemplate& dialogTemplate,
                   platform::DialogHandler& handler, QWidget* owner, DialogProviders providers)
    : handler_(handler), providers_(std::move(providers)) {
    // Never a minimize or maximize button. The close button stays also without a system menu:
    // on X11 a window that asks for no function at all is given every one, minimizing among
    // them, and closing arrives as control 2 anyway.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (dialogTemplate.systemMenu) {
        flags |= Qt::WindowSystemMenuHint;
    }
    auto* window = new DialogWindow(owner, flags);
    window_ = window;
    window->cancelRequested = [this] { onCancelRequest(); };
    window->enterPressed = [this] { onEnterKey(); };
    window->focusChanged = [this](QObject* watched, bool gained) {
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i].widget != watched) {
                continue;
            }
            if (controls_[i].focusRim != nullptr) {
                controls_[i].focusRim->setVisible(gained);
            }
            if (controls_[i].kind == ControlKind::edit) {
                notify(controls_[i].id, gained ? platform::Notification::setFocus
                                               : platform::Notification::killFocus);
            } else if (controls_[i].showsPicture &&
                       controls_[i].kind == ControlKind::pictureButton) {
                setPicture(i, gained ? 2 : 0);
            }
            return;
        }
    };

    window->setModal(true);
    undoMinimizing(*window);
    window->setFont(dialogTextFont());
    units_ = dialogBaseUnits(dialogFont());
    markCustomLook(*window, dialogTemplate.customLook);
    window->setWindowTitle(fromWindows1252(upToTerminator(dialogTemplate.caption)));

    const QSize size(horizontalPixels(units_, dialogTemplate.width),
                     verticalPixels(units_, dialogTemplate.height));
    window->setFixedSize(size);
    // A centred dialog is placed when it shows (exec), over its owner as it stands then.
    centredOnOwner_ = dialogTemplate.centredOnOwner;
    if (owner != nullptr && !centredOnOwner_) {
        // The table places the dialog's client area relative to the owner's.
        const QPoint offset(horizontalPixels(units_, dialogTemplate.x),
                            verticalPixels(units_, dialogTemplate.y));
        window->setGeometry(QRect(owner->mapToGlobal(offset), size));
    }

    build(dialogTemplate);
    building_ = false;
}

QtDialog::~QtDialog() {
    if (cursorOverridden_) {
        QGuiApplication::restoreOverrideCursor();
    }
    // The owner may have taken the window with it already; the pointer is null then.
    delete window_.data();
}

void QtDialog::build(const resources::DialogTemplate& dialogTemplate) {
    const std::span<const resources::ControlTemplate> items = dialogTemplate.controls;
    controls_.reserve(items.size());
    QButtonGroup* group = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const resources::ControlTemplate& item = items[i];
        if (item.startsGroup) {
            group = nullptr;
        }
        Control control;
        control.id = item.id;
        control.kind = item.kind;
        control.widget = createControl(item);
        if (item.kind == ControlKind::autoRadioButton) {
            if (group == nullptr) {
                group = new QButtonGroup(window_);
                group->setExclusive(true);
            }
            group->addButton(static_cast<QRadioButton*>(control.widget.data()));
        }
        controls_.push_back(std::move(control));
        preparePicture(i, item, dialogTemplate.customLook);
    }

    // A static text with a mnemonic leads to the control after it; any static text just before
    // an edit names that edit for screen readers.
    for (std::size_t i = 0; i + 1 < controls_.size(); ++i) {
        if (controls_[i].kind != ControlKind::staticText) {
            continue;
        }
        const std::string_view text = upToTerminator(items[i].text);
        Control& next = controls_[i + 1];
        const bool takesBuddy = next.kind == ControlKind::edit || isButton(next.kind) ||
                                next.kind == ControlKind::autoRadioButton;
        if (takesBuddy && hasMnemonic(text)) {
            static_cast<QLabel*>(controls_[i].widget.data())->setBuddy(next.widget);
            controls_[i].hasBuddy = true;
        }
        if (next.kind == ControlKind::edit) {
            next.widget->setAccessibleName(spokenText(labelText(text)));
        }
    }
    // Controls whose label stands elsewhere in the table are named by it.
    for (const resources::AccessibleName& name : dialogTemplate.accessibleNames) {
        if (Control* named = find(name.control)) {
            named->widget->setAccessibleName(fromWindows1252(name.name));
        }
    }

    for (std::size_t i = 0; i < controls_.size(); ++i) {
        applyText(controls_[i], upToTerminator(items[i].text));
    }

    // Tab order is the table's order of tab stops. The other controls that take input follow
    // them, so that every control stays reachable from the keyboard.
    std::vector<QWidget*> chain;
    for (const bool tabStops : {true, false}) {
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (isInteractive(controls_[i].kind) && items[i].tabStop == tabStops) {
                chain.push_back(controls_[i].widget);
            }
        }
    }
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
    // The first tab stop starts with the focus, unless the logic's setup moves it.
    if (!chain.empty()) {
        chain.front()->setFocus(Qt::TabFocusReason);
    }

    for (std::size_t i = 0; i < controls_.size(); ++i) {
        connectControl(i);
    }
}

QWidget* QtDialog::createControl(const resources::ControlTemplate& item) {
    QRect geometry = dialogRectToPixels(units_, item.x, item.y, item.width, item.height);
    QWidget* widget = nullptr;
    switch (item.kind) {
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton:
    case ControlKind::pictureButton: {
        auto* button = new QPushButton(window_);
        // Only the table's default button is ever the default; focus does not move that role.
        button->setAutoDefault(false);
        if (item.kind == ControlKind::defaultPushButton) {
            button->setDefault(true);
            defaultButton_ = button;
        }
        widget = button;
        break;
    }
    case ControlKind::autoRadioButton:
        widget = new QRadioButton(window_);
        break;
    case ControlKind::edit: {
        auto* edit = new QLineEdit(window_);
        edit->setAlignment(horizontalAlignment(item.align) | Qt::AlignVCenter);
        auto* validator = new Windows1252Validator(edit);
        validator->noted = [edit](const QString& note, bool refused) {
            showFieldNote(*edit, note);
            if (refused) {
                QApplication::beep();
            }
        };
        edit->setValidator(validator);
        widget = edit;
        break;
    }
    case ControlKind::staticText: {
        auto* label = new QLabel(window_);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(horizontalAlignment(item.align) | Qt::AlignTop);
        widget = label;
        break;
    }
    case ControlKind::icon: {
        auto* label = new QLabel(window_);
        const QPixmap picture =
            providers_.icons ? providers_.icons(upToTerminator(item.text)) : QPixmap();
        if (!picture.isNull()) {
            label->setPixmap(picture);
            // An icon control takes the size of its icon, as on the old desktop.
            geometry.setSize(picture.deviceIndependentSize().toSize());
        }
        widget = label;
        break;
    }
    case ControlKind::shadeFrame:
    case ControlKind::shadeLine:
    case ControlKind::frame: {
        auto* frame = new QFrame(window_);
        if (item.kind == ControlKind::shadeFrame) {
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        } else if (item.kind == ControlKind::shadeLine) {
            frame->setFrameStyle((item.width >= item.height ? QFrame::HLine : QFrame::VLine) |
                                 QFrame::Sunken);
        } else {
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            // A black frame in every look.
            frame->setStyleSheet(
                QStringLiteral("QFrame { border: 1px solid black; background: transparent; }"));
        }
        // Decoration: it must neither hide the controls inside it nor take their clicks.
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = frame;
        break;
    }
    case ControlKind::verticalScrollBar: {
        auto* bar = new QScrollBar(Qt::Vertical, window_);
        bar->setRange(0, 100);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setTracking(true);
        // Its menu would move the slider behind the logic's back.
        bar->setContextMenuPolicy(Qt::NoContextMenu);
        widget = bar;
        break;
    }
    }
    widget->setGeometry(geometry);
    widget->setFocusPolicy(isInteractive(item.kind) ? Qt::StrongFocus : Qt::NoFocus);
    widget->setProperty(kControlIdProperty, item.id);
    if (item.kind == ControlKind::shadeFrame || item.kind == ControlKind::shadeLine ||
        item.kind == ControlKind::frame) {
        widget->lower();
    }

    return widget;
}

void QtDialog::connectControl(std::size_t index) {
    Control& control = controls_[index];
    const int id = control.id;
    switch (control.kind) {
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton:
    case ControlKind::pictureButton:
    case ControlKind::autoRadioButton: {
        auto* button = static_cast<QAbstractButton*>(control.widget.data());
        QObject::connect(button, &QAbstractButton::clicked, window_,
                         [this, id] { notify(id, platform::Notification::clicked); });
        if (control.showsPicture && control.kind == ControlKind::pictureButton) {
            button->installEventFilter(window_);
            QObject::connect(button, &QAbstractButton::pressed, window_,
                             [this, index] { setPicture(index, 1); });
            QObject::connect(button, &QAbstractButton::released, window_, [this, index] {
                setPicture(index, controls_[index].widget->hasFocus() ? 2 : 0);
            });
        }
        break;
    }
    case ControlKind::edit: {
        auto* edit = static_cast<QLineEdit*>(control.widget.data());
        edit->installEventFilter(window_);
        // Typed or written by the program alike: update, then change, as the old desktop sent
        // them.
        QObject::connect(edit, &QLineEdit::textChanged, window_, [this, id] {
            notify(id, platform::Notification::update);
            notify(id, platform::Notification::change);
        });
        break;
    }
    case ControlKind::verticalScrollBar: {
        auto* bar = static_cast<QScrollBar*>(control.widget.data());
        // A scroll bar draws no focus of its own: a rim around it shows that the arrow keys
        // browse now.
        auto* rim = new QFrame(window_);
        rim->setObjectName(QString::fromLatin1(kFocusRimName));
        // Its own rule, over the look's rule for frames: the focus colour of the look's buttons.
        rim->setStyleSheet(
            QStringLiteral("QFrame { border: 2px solid #000080; background: transparent; }"));
        rim->setAttribute(Qt::WA_TransparentForMouseEvents);
        rim->setFocusPolicy(Qt::NoFocus);
        rim->setGeometry(bar->geometry().adjusted(-3, -3, 3, 3));
        rim->stackUnder(bar);
        rim->setVisible(bar->hasFocus());
        control.focusRim = rim;
        bar->installEventFilter(window_);
        QObject::connect(bar, &QAbstractSlider::actionTriggered, window_,
                         [this, id](int action) { onScrollAction(id, action); });
        QObject::connect(bar, &QAbstractSlider::sliderPressed, window_, [this, id] {
            if (Control* pressed = find(id)) {
                pressed->trackPosition = pressed->scrollPosition;
            }
        });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, window_,
                         [this, id] { onScrollReleased(id); });
        break;
    }
    default:
        break;
    }
}

void QtDialog::preparePicture(std::size_t index, const resources::ControlTemplate& item,
                              bool customLook) {
    Control& control = controls_[index];
    if (!isButton(control.kind)) {
        return;
    }
    auto* button = static_cast<QPushButton*>(control.widget.data());
    if ((item.id == 1 || item.id == 2) && upToTerminator(item.text) == kSchalter) {
        // Both buttons are captioned "Schalter"; the description tells a screen reader which.
        const QString role = item.id == 1 ? QStringLiteral("OK") : QStringLiteral("Abbrechen");
        button->setToolTip(role);
        button->setAccessibleDescription(role);
        if (customLook && customLookLoaded()) {
            const QIcon picture = customLookPicture(item.id);
            if (!picture.isNull()) {
                button->setIcon(picture);
                button->setIconSize(
                    pictureSize(picture.actualSize(button->size()), button->size()));
                control.showsPicture = true;
            }
        }
        return;
    }
    if (control.kind == ControlKind::pictureButton && providers_.pictures) {
        control.showsPicture = true;
        setPicture(index, 0);
        // No picture after all: the caption stays.
        control.showsPicture = !button->icon().isNull();
    }
}

void QtDialog::setPicture(std::size_t index, int state) {
    const Control& control = controls_[index];
    auto* button = static_cast<QPushButton*>(control.widget.data());
    if (!providers_.pictures || button == nullptr) {
        return;
    }
    // Numbers 1000 + id normal, 3000 + id pressed, 5000 + id focused; one thousand more for the
    // black-and-white pictures.
    const int shade = QPixmap::defaultDepth() <= 1 ? 2 : 1;
    const auto number = [&](int pictureState) {
        return (2 * pictureState + shade) * 1000 + control.id;
    };
    QPixmap picture = providers_.pictures(number(state));
    if (picture.isNull() && state != 0) {
        picture = providers_.pictures(number(0));
    }
    if (picture.isNull()) {
        return;
    }
    button->setIcon(QIcon(picture));
    button->setIconSize(pictureSize(picture.deviceIndependentSize().toSize(), button->size()));
}

void QtDialog::applyText(Control& control, std::string_view text) {
    QWidget* widget = control.widget;
    if (widget == nullptr) {
        return;
    }
    switch (control.kind) {
    case ControlKind::edit: {
        control.text.clear();
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString wanted = fromWindows1252(text);
        if (edit->text() != wanted) {
            // Notifies update and change through textChanged before setText returns.
            edit->setText(wanted);
            edit->setCursorPosition(0);
        }
        return;
    }
    case ControlKind::staticText: {
        control.text = std::string(text);
        auto* label = static_cast<QLabel*>(widget);
        const QString shown = labelText(text);
        label->setText(control.hasBuddy ? shown : withoutMnemonics(shown));
        label->setAccessibleName(spokenText(shown));
        return;
    }
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton:
    case ControlKind::pictureButton:
    case ControlKind::autoRadioButton: {
        control.text = std::string(text);
        auto* button = static_cast<QAbstractButton*>(widget);
        const QString caption = fromWindows1252(text);
        // The caption names the button for screen readers also when a picture shows instead.
        button->setAccessibleName(withoutMnemonics(caption));
        if (control.showsPicture) {
            button->setText(QString());
            if (control.kind == ControlKind::pictureButton) {
                button->setToolTip(withoutMnemonics(caption));
            }
        } else {
            button->setText(caption);
        }
        return;
    }
    case ControlKind::verticalScrollBar:
        control.text = std::string(text);
        if (!text.empty()) {
            widget->setAccessibleName(withoutMnemonics(fromWindows1252(text)));
        }
        return;
    case ControlKind::icon:
    case ControlKind::shadeFrame:
    case ControlKind::shadeLine:
    case ControlKind::frame:
        control.text = std::string(text);
        return;
    }
}

QtDialog::Control* QtDialog::find(int id) {
    for (Control& control : controls_) {
        if (control.id == id && id != -1 && control.widget != nullptr) {
            return &control;
        }
    }
    return nullptr;
}

const QtDialog::Control* QtDialog::find(int id) const {
    for (const Control& control : controls_) {
        if (control.id == id && id != -1 && control.widget != nullptr) {
            return &control;
        }
    }
    return nullptr;
}

QWidget* QtDialog::control(int id) const {
    const Control* found = find(id);
    return found != nullptr ? found->widget.data() : nullptr;
}

void QtDialog::notify(int id, platform::Notification code, int scrollCode, int thumbPosition) {
    // Nothing reaches the logic before its setup may run, nor after it ended the dialog (the
    // focus leaving the hidden window, for one).
    if (building_ || ended_ || id == -1) {
        return;
    }
    platform::ControlEvent event;
    event.control = id;
    event.code = code;
    event.scrollCode = scrollCode;
    event.thumbPosition = thumbPosition;
    handler_.notify(*this, event);
}

void QtDialog::onScrollAction(int id, int action) {
    Control* control = find(id);
    if (control == nullptr) {
        return;
    }
    auto* bar = static_cast<QScrollBar*>(control->widget.data());
    int code = 0;
    int thumb = 0;
    bool ends = true;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        if (bar->isSliderDown()) {
            code = SB_THUMBTRACK;
            thumb = bar->sliderPosition();
            control->trackPosition = thumb;
            ends = false;
        } else {
            // The wheel and jumps on the groove: a line in that direction.
            if (bar->sliderPosition() == control->scrollPosition) {
                return;
            }
            code = bar->sliderPosition() > control->scrollPosition ? SB_LINEDOWN : SB_LINEUP;
        }
        break;
    default:
        return;
    }
    notify(id, platform::Notification::scroll, code, thumb);
    if (ends) {
        notify(id, platform::Notification::scroll, SB_ENDSCROLL);
    }
    // Qt has moved the slider for the request already; only the logic may move it, so it goes
    // back to where setScrollPos put it, before Qt takes the position as the value.
    if (const Control* after = find(id)) {
        bar->setSliderPosition(after->scrollPosition);
    }
}

void QtDialog::onScrollReleased(int id) {
    Control* control = find(id);
    if (control == nullptr) {
        return;
    }
    const int thumb = control->trackPosition;
    notify(id, platform::Notification::scroll, SB_THUMBPOSITION, thumb);
    notify(id, platform::Notification::scroll, SB_ENDSCROLL);
    if (Control* after = find(id)) {
        static_cast<QScrollBar*>(after->widget.data())->setValue(after->scrollPosition);
    }
}

void QtDialog::onEnterKey() {
    // Enter on a push button presses that button: the user chose it.
    QWidget* focus = window_->focusWidget();
    for (const Control& control : controls_) {
        if (control.widget == focus && focus != nullptr && isButton(control.kind)) {
            static_cast<QPushButton*>(focus)->click();
            return;
        }
    }
    if (defaultButton_ != nullptr && defaultButton_->isEnabled()) {
        static_cast<QPushButton*>(defaultButton_.data())->click();
    }
}

void QtDialog::onCancelRequest() {
    notify(platform::kDialogCancel, platform::Notification::clicked);
}

void QtDialog::setup() {
    handler_.setup(*this);
}

int QtDialog::exec() {
    if (!ended_ && window_ != nullptr) {
        if (centredOnOwner_) {
            centreOnOwner(*window_, window_->parentWidget());
        }
        window_->exec();
    }
    // A dialog gone without an end (its owner destroyed under it) counts as cancelled.
    return ended_ ? result_ : platform::kDialogCancel;
}

int QtDialog::messageBox(std::string_view text, std::string_view caption, unsigned flags) {
    return showMessageBox(window_, text, caption, flags);
}

void QtDialog::setCaption(std::string_view text) {
    window_->setWindowTitle(fromWindows1252(upToTerminator(text)));
}

void QtDialog::setItemText(int control, std::string_view text) {
    if (Control* found = find(control)) {
        applyText(*found, upToTerminator(text));
    }
}

std::string QtDialog::itemText(int control, std::size_t bufferSize) const {
    const Control* found = find(control);
    if (found == nullptr || bufferSize == 0) {
        return {};
    }
    std::string text = found->kind == ControlKind::edit
                           ? editBytes(static_cast<QLineEdit*>(found->widget.data())->text())
                           : found->text;
    if (text.size() > bufferSize - 1) {
        text.resize(bufferSize - 1);
    }
    return text;
}

void QtDialog::limitText(int control, std::size_t maxLength) {
    // One byte of the code page is one UTF-16 unit.
    Control* found = find(control);
    if (found != nullptr && found->kind == ControlKind::edit) {
        static_cast<QLineEdit*>(found->widget.data())
            ->setMaxLength(static_cast<int>(std::min<std::size_t>(maxLength, 32767)));
    }
}

void QtDialog::setItemInt(int control, int value, bool isSigned) {
    setItemText(control, platform::dialogIntText(value, isSigned));
}

std::optional<int> QtDialog::itemInt(int control, bool isSigned) const {
    if (find(control) == nullptr) {
        return std::nullopt;
    }
    return platform::parseDialogInt(itemText(control, std::string::npos), isSigned);
}

void QtDialog::checkRadioButton(int first, int last, int checked) {
    for (Control& control : controls_) {
        if (control.kind == ControlKind::autoRadioButton && control.id >= first &&
            control.id <= last && control.widget != nullptr) {
            setCheckedQuietly(*static_cast<QAbstractButton*>(control.widget.data()),
                              control.id == checked);
        }
    }
}

void QtDialog::checkButton(int control, bool checked) {
    Control* found = find(control);
    if (found != nullptr && found->kind == ControlKind::autoRadioButton) {
        setCheckedQuietly(*static_cast<QAbstractButton*>(found->widget.data()), checked);
    }
}

bool QtDialog::isButtonChecked(int control) const {
    const Control* found = find(control);
    return found != nullptr && found->kind == ControlKind::autoRadioButton &&
           static_cast<QAbstractButton*>(found->widget.data())->isChecked();
}

void QtDialog::setScrollRange(int control, int minimum, int maximum, bool /*redraw*/) {
    Control* found = find(control);
    if (found == nullptr || found->kind != ControlKind::verticalScrollBar) {
        return;
    }
    auto* bar = static_cast<QScrollBar*>(found->widget.data());
    bar->setRange(minimum, maximum);
    found->scrollPosition = bar->value();
}

void QtDialog::setScrollPos(int control, int position, bool /*redraw*/) {
    Control* found = find(control);
    if (found == nullptr || found->kind != ControlKind::verticalScrollBar) {
        return;
    }
    auto* bar = static_cast<QScrollBar*>(found->widget.data());
    bar->setValue(position);
    found->scrollPosition = bar->value();
}

void QtDialog::setFocus(int control) {
    if (Control* found = find(control)) {
        found->widget->setFocus(Qt::OtherFocusReason);
    }
}

void QtDialog::setCursor(platform::CursorShape shape) {
    if (shape == platform::CursorShape::arrow) {
        if (cursorOverridden_) {
            QGuiApplication::restoreOverrideCursor();
            cursorOverridden_ = false;
        }
        return;
    }
    const QCursor cursor(shape == platform::CursorShape::hourGlass ? Qt::WaitCursor
                                                                   : Qt::WhatsThisCursor);
    if (cursorOverridden_) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        cursorOverridden_ = true;
    }
}

void QtDialog::messageBeep() {
    QApplication::beep();
}

void QtDialog::endDialog(int result) {
    result_ = result;
    ended_ = true;
    // Before the dialog runs (from the setup) there is nothing to close; exec returns at once.
    if (window_ != nullptr && window_->isVisible()) {
        window_->done(result);
    }
}

QtDialogRunner::QtDialogRunner(QWidget* owner) : owner_(owner) {}

int QtDialogRunner::runModal(const resources::DialogTemplate& dialog,
                             platform::DialogHandler& handler) {
    // Over the dialog it is asked for from (the form view), which blocks the owner meanwhile.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal != nullptr && modal->isVisible() ? modal : owner_.data();
    QtDialog running(dialog, handler, owner, providers_);
    running.setup();
    return running.exec();
}

} // namespace quor::platform::qt
