#include "platform/qt/qt_main_window.h"

#include "platform/canvas.h"
#include "platform/qt/canvas/qt_canvas.h"
#include "platform/qt/cursors.h"
#include "platform/qt/dialog/qt_text.h"
#include "resources/menu/form_menu_items.h"
#include "resources/menu/menu_template.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QScreen>
#include <QSessionManager>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

namespace quor::platform::qt {

// The widget the logic paints on; it reports its size and paints through the window.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(QtMainWindow* window) : QWidget(window), window_(window) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAccessibleName(QStringLiteral("Quor"));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const bool drewAnew = window_->paintClientArea(painter);
        // Every paint request draws the whole sky anew. Qt clips a request for a part to that
        // part, so a whole one follows it.
        if (drewAnew && !QRegion(rect()).subtracted(event->region()).isEmpty()) {
            update();
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        window_->deliverSize();
        window_->keepSettling();
    }

private:
    QtMainWindow* window_;
};

namespace {

// Places the menu-bar entries after a separator at the right end of the bar.
class RightJustifyMenuStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DrawMenuBarSeparator) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

std::size_t keyIndex(VirtualKey key) {
    return static_cast<std::size_t>(key);
}

VirtualKey virtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_F1:
        return VirtualKey::F1;
    case Qt::Key_Escape:
        return VirtualKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKey::Return;
    case Qt::Key_Shift:
        return VirtualKey::Shift;
    default:
        return VirtualKey::other;
    }
}

int qtKeyOf(VirtualKey key) {
    switch (key) {
    case VirtualKey::F1:
        return Qt::Key_F1;
    case VirtualKey::Escape:
        return Qt::Key_Escape;
    case VirtualKey::Return:
        return Qt::Key_Return;
    case VirtualKey::Shift:
        return Qt::Key_Shift;
    case VirtualKey::other:
        break;
    }
    return Qt::Key_unknown;
}

QString actionText(const resources::MenuEntry& entry) {
    QString text = fromWindows1252(entry.text);
    if (!entry.shortcut.empty()) {
        // Text after a tab is shown right-aligned, where menus show shortcuts.
        text += QLatin1Char('\t') + fromWindows1252(entry.shortcut);
    }
    return text;
}

// Sets a value for the time of one call and restores the previous one afterwards.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ~ScopedValue() { target_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};

} // namespace

QtMainWindow::QtMainWindow(QWidget* parent) : QMainWindow(parent) {
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(kSettleMilliseconds);
    connect(settleTimer_, &QTimer::timeout, this, &QtMainWindow::settle);
    setWindowTitle(QStringLiteral("Quor"));
    setWindowIcon(quorApplicationIcon());
    client_ = new ClientArea(this);
    setCentralWidget(client_);
    client_->installEventFilter(this);

    QMenuBar* bar = menuBar();
    menuBarStyle_ = new RightJustifyMenuStyle;
    menuBarStyle_->setParent(this);
    bar->setStyle(menuBarStyle_);
    bar->installEventFilter(this);
    const resources::MenuTemplate& menu = resources::mainMenu();
    for (const resources::MenuEntry& popup : menu.popups) {
        if (popup.rightJustify && !bar->actions().isEmpty()) {
            bar->addSeparator();
        }
        addPopup(bar, popup);
    }

    connect(qApp, &QGuiApplication::commitDataRequest, this, &QtMainWindow::answerSessionEnd);
    // A key released while another program had the focus never reaches us.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) {
                    clearKeys();
                }
            });
    client_->setFocus();
}

QtMainWindow::~QtMainWindow() {
    if (waitCursorShown_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

QMenu* QtMainWindow::addPopup(QWidget* owner, const resources::MenuEntry& popup) {
    auto* menu = new QMenu(fromWindows1252(popup.text), owner);
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
        bar->addMenu(menu);
        menus_.push_back(menu);
    } else if (auto* parentMenu = qobject_cast<QMenu*>(owner)) {
        parentMenu->addMenu(menu);
    }
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (events_ != nullptr) {
            events_->onInitMenu();
        }
    });
    buildMenu(menu, popup.entries);
    return menu;
}

void QtMainWindow::addMenuItems(const resources::MenuAdditions& additions) {
    if (additions.popup < menus_.size()) {
        buildMenu(menus_[additions.popup], additions.entries);
    }
}

void QtMainWindow::buildMenu(QMenu* menu, std::span<const resources::MenuEntry> entries) {
    for (const resources::MenuEntry& entry : entries) {
        switch (entry.kind) {
        case resources::MenuEntryKind::separator:
            menu->addSeparator();
            break;
        case resources::MenuEntryKind::popup:
            addPopup(menu, entry);
            break;
        case resources::MenuEntryKind::item: {
            QAction* action = menu->addAction(actionText(entry));
            const int command = entry.command;
            action->setData(command);
            connect(action, &QAction::triggered, this,
                    [this, command] { deliverCommand(command); });
            break;
        }
        }
    }
}

QWidget* QtMainWindow::clientArea() const {
    return client_;
}

int QtMainWindow::colorCountForDepth(int depth) {
    if (depth <= 1) {
        return 2;
    }
    if (depth <= 8) {
        return 1 << depth;
    }
    return 1 << 24;
}

int QtMainWindow::numColors() const {
    const QScreen* shown = screen();
    return colorCountForDepth(shown != nullptr ? shown->depth() : 24);
}

void QtMainWindow::setCursor(CursorShape shape) {
    // The hour-glass stands for the whole program while a long operation runs.
    if (shape == CursorShape::hourGlass) {
        if (!waitCursorShown_) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            waitCursorShown_ = true;
        }
        return;
    }
    if (waitCursorShown_) {
        QGuiApplication::restoreOverrideCursor();
        waitCursorShown_ = false;
    }
    const QCursor cursor = cursorFor(shape);
    client_->setCursor(cursor);
    menuBar()->setCursor(cursor);
    for (QMenu* menu : findChildren<QMenu*>()) {
        menu->setCursor(cursor);
    }
}

bool QtMainWindow::isKeyDown(VirtualKey key) const {
    if (key == VirtualKey::Shift) {
        if (eventModifiers_) {
            return eventModifiers_->testFlag(Qt::ShiftModifier);
        }
        return keysDown_[keyIndex(key)] ||
               QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    }
    return keysDown_[keyIndex(key)];
}

void QtMainWindow::postKeyDown(VirtualKey key) {
    // An open popup takes the key as its own; a highlighted menu-bar title without a popup
    // opens on it; otherwise it arrives at the window like a typed key.
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr && menuBar()->activeAction() != nullptr) {
        target = menuBar();
    }
    if (target == nullptr) {
        target = client_;
    }
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyPress, qtKeyOf(key), Qt::NoModifier));
}

void QtMainWindow::postClose() {
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void QtMainWindow::maximize() {
    showMaximized();
}

void QtMainWindow::setCaption(std::string_view caption) {
    setWindowTitle(fromWindows1252(caption));
}

void QtMainWindow::postQuit() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void QtMainWindow::answerSessionEnd(QSessionManager& manager) {
    // Asks the session for leave to show the question. Not every platform grants it (the
    // offscreen one never does), and the question is asked all the same: unsaved changes
    // must not be lost without the user's word.
    manager.allowsInteraction();
    const bool mayEnd = sessionMayEnd();
    manager.release();
    if (!mayEnd) {
        manager.cancel();
    }
}

bool QtMainWindow::sessionMayEnd() {
    if (events_ == nullptr || destroyed_) {
        return true;
    }
    return events_->canClose();
}

void QtMainWindow::deliverCommand(int command) {
    if (events_ != nullptr) {
        events_->onCommand(command);
    }
}

void QtMainWindow::deliverSize() {
    if (events_ == nullptr) {
        return;
    }
    const int type = isMinimized()   ? SIZE_MINIMIZED
                     : isMaximized() ? SIZE_MAXIMIZED
                                     : SIZE_RESTORED;
    const std::array<int, 3> size = {type, client_->width(), client_->height()};
    if (lastSize_ == size) {
        return;
    }
    lastSize_ = size;
    events_->onSize(size[0], size[1], size[2]);
}

bool QtMainWindow::paintClientArea(QPainter& painter) {
    if (events_ == nullptr) {
        return false;
    }
    if (!settled_) {
        // The window is still appearing: its first paint waits for its final size.
        painter.fillRect(client_->rect(), Qt::black);
        return false;
    }
    QtCanvas canvas(painter, numColors());
    events_->onPaint(canvas);
    return true;
}

void QtMainWindow::settle() {
    settled_ = true;
    // The one first paint, at the size the window has come to.
    client_->update();
}

void QtMainWindow::setSettleTime(int milliseconds) {
    settleTimer_->setInterval(milliseconds);
}

void QtMainWindow::keepSettling() {
    if (!settled_) {
        settleTimer_->start();
    }
}

void QtMainWindow::requestCursor(QWidget* widget, int hitTest) {
    if (events_ == nullptr) {
        return;
    }
    if (!events_->onSetCursor(hitTest)) {
        // The logic left the cursor alone: the widget's normal cursor returns.
        widget->unsetCursor();
    }
}

void QtMainWindow::trackKey(const QKeyEvent& event, bool down) {
    // Auto-repeat sends releases between the presses; the key is still held.
    if (event.isAutoRepeat()) {
        return;
    }
    const VirtualKey key = virtualKeyOf(event.key());
    if (key != VirtualKey::other) {
        keysDown_[keyIndex(key)] = down;
    }
}

void QtMainWindow::clearKeys() {
    keysDown_ = {};
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool isMenu = watched == menuBar() || qobject_cast<QMenu*>(watched) != nullptr;
    if (isMenu) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            trackKey(*key, true);
            if (key->key() == Qt::Key_F1 && !key->modifiers().testFlag(Qt::AltModifier)) {
                // A menu is open and waiting: the logic may take F1 as a help request.
                if (events_ != nullptr) {
                    ScopedValue modifiers(eventModifiers_, {key->modifiers()});
                    events_->onMenuIdle();
                }
                return true;
            }
            break;
        }
        case QEvent::KeyRelease:
            trackKey(*static_cast<QKeyEvent*>(event), false);
            break;
        case QEvent::Enter:
        case QEvent::MouseMove:
            requestCursor(static_cast<QWidget*>(watched), HTMENU);
            break;
        default:
            break;
        }
    } else if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // Qt shows an uncovered part from its own copy of the window; the old desktop asked
        // for a paint instead, and every paint draws a new sky. The exposures of the window's
        // first appearance are not uncovered parts.
        if (windowHandle()->isExposed()) {
            if (settled_) {
                client_->update();
            } else {
                keepSettling();
            }
        }
    } else if (watched == client_) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            requestCursor(client_, HTCLIENT);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void QtMainWindow::keyPressEvent(QKeyEvent* event) {
    trackKey(*event, true);
    if (event->key() == Qt::Key_F4 && event->modifiers().testFlag(Qt::AltModifier)) {
        // Where no window manager takes Alt+F4, it still closes the window.
        close();
        return;
    }
    if (events_ == nullptr || event->modifiers().testFlag(Qt::AltModifier)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    {
        ScopedValue modifiers(eventModifiers_, {event->modifiers()});
        events_->onKeyDown(virtualKeyOf(event->key()));
    }
    QMainWindow::keyPressEvent(event);
}

void QtMainWindow::keyReleaseEvent(QKeyEvent* event) {
    trackKey(*event, false);
    QMainWindow::keyReleaseEvent(event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (destroyed_) {
        event->accept();
        return;
    }
    if (events_ != nullptr && !events_->canClose()) {
        event->ignore();
        return;
    }
    event->accept();
    destroyed_ = true;
    if (events_ != nullptr) {
        events_->onDestroy();
    }
}

void QtMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    keepSettling();
    // The native window exists from the first show on; a filter installed twice runs once.
    if (QWindow* handle = windowHandle()) {
        handle->installEventFilter(this);
    }
}

void QtMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        deliverSize();
    } else if (event->type() == QEvent::ActivationChange) {
        // Keys released while another window had the focus (a dialog, the help viewer) never
        // reached this one.
        clearKeys();
    }
}

} // namespace quor::platform::qt
