#include "platform/canvas.h"
#include "platform/qt/cursors.h"
#include "platform/qt/custom_look.h"
#include "platform/qt/qt_main_window.h"
#include "tests/qt/qt_test_support.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QRegion>
#include <QSessionManager>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace quor::platform::qt {
namespace {

using support::waitUntil;

// The logic's side, recording what reaches it and what the window answered at that moment.
class RecordingLogic final : public MainWindowEvents {
public:
    explicit RecordingLogic(QtMainWindow& window) : window_(window) { window.setEvents(this); }
    ~RecordingLogic() override { window_.setEvents(nullptr); }
    RecordingLogic(const RecordingLogic&) = delete;
    RecordingLogic& operator=(const RecordingLogic&) = delete;

    struct Key {
        VirtualKey key;
        bool f1Down;
        bool shiftDown;
    };

    void onCommand(int command) override { commands.push_back(command); }
    void onKeyDown(VirtualKey key) override {
        keys.push_back(
            {key, window_.isKeyDown(VirtualKey::F1), window_.isKeyDown(VirtualKey::Shift)});
    }
    void onMenuIdle() override {
        menuIdleF1Down.push_back(window_.isKeyDown(VirtualKey::F1));
        if (window_.isKeyDown(VirtualKey::F1)) {
            window_.postKeyDown(VirtualKey::Return);
        }
    }
    bool onSetCursor(int hitTest) override {
        cursorRequests.push_back(hitTest);
        if (helpMode) {
            window_.setCursor(CursorShape::help);
        }
        return helpMode;
    }
    bool onInitMenu() override {
        ++initMenus;
        return false;
    }
    void onSize(int sizeType, int width, int height) override {
        sizes.push_back({sizeType, width, height});
    }
    void onPaint(Canvas& canvas) override {
        paintColours.push_back(canvas.numColors());
        // A dark-blue ground in a white frame, as the backdrop starts its sky.
        canvas.rectangle(0, 0, 50, 40, 0x7F0000, 0xFFFFFF);
    }
    bool canClose() override {
        ++closeQuestions;
        return allowClose;
    }
    void onDestroy() override { ++destroys; }

    bool helpMode = false;
    bool allowClose = true;
    std::vector<int> commands;
    std::vector<Key> keys;
    std::vector<bool> menuIdleF1Down;
    std::vector<int> cursorRequests;
    int initMenus = 0;
    std::vector<std::array<int, 3>> sizes;
    std::vector<int> paintColours;
    int closeQuestions = 0;
    int destroys = 0;

private:
    QtMainWindow& window_;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing moves this window behind the test's back: it may settle at once.
        window_.setSettleTime(10);
        window_.resize(640, 480);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        ASSERT_TRUE(waitUntil([&] { return window_.hasSettled(); }));
        window_.activateWindow();
    }
    void TearDown() override {
        QApplication::processEvents();
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

    QMenu* menu(int index) { return window_.menus().at(static_cast<std::size_t>(index)); }
    QAction* item(int menuIndex, int command) {
        for (QAction* action : menu(menuIndex)->actions()) {
            if (action->data().toInt() == command) {
                return action;
            }
        }
        return nullptr;
    }
    // Opens a popup of the menu bar the way a click on its title does.
    QMenu* openMenu(int index) {
        QMenu* popup = menu(index);
        window_.menuBar()->setActiveAction(popup->menuAction());
        EXPECT_TRUE(waitUntil([&] { return popup->isVisible(); }));
        return popup;
    }
    void sendMouseMove(QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    QtMainWindow window_;
    RecordingLogic logic_{window_};
};

struct ExpectedEntry {
    const char16_t* text; // nullptr for a separator
    int command;
};

struct ExpectedPopup {
    const char16_t* title;
    std::vector<ExpectedEntry> entries;
};

TEST_F(MainWindowTest, MenuBarShowsMenu1) {
    const std::vector<ExpectedPopup> expected = {
        {u"&Ordner",
         {{u"&Neuen Ordner anlegen", 101},
          {u"&Ordner mit Vordrucken \u00F6ffnen", 102},
          {u"Ordner mit Vordrucken &speichern", 103},
          {u"Ordner mit Vordrucken speichern &als...", 104},
          {nullptr, 0},
          {u"&Programm beenden\tAlt+F4", 109}}},
        {u"&\u00DCberweisungen",
         {{u"&\u00DCberweisungen ausf\u00FCllen", 201},
          {u"Rechnung &einlesen...", 202},
          {u"&Zahlungsliste...", 203},
          {u"&SEPA-Datei erstellen...", 204}}},
        {u"&Druckposition",
         {{u"&Druckposition einstellen", 301}, {u"&Papier zerknittert...", 302}}},
        {u"&Hilfe",
         {{u"Inde&x (Themen)\tF1", 900},
          {u"&Hilfe \u00FCber Hilfe", 901},
          {nullptr, 0},
          {u"&Garantieerkl\u00E4rung", 908},
          {nullptr, 0},
          {u"&\u00DCber das Programm Quor...", 909}}},
    };

    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quor"));
    QStringList titles;
    for (QAction* action : window_.menuBar()->actions()) {
        if (!action->isSeparator()) {
            titles << action->text();
        }
    }
    ASSERT_EQ(titles.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t p = 0; p < expected.size(); ++p) {
        const int index = static_cast<int>(p);
        EXPECT_EQ(titles[index], QString::fromUtf16(expected[p].title));
        const QList<QAction*> actions = menu(index)->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected[p].entries.size()))
            << titles[index].toStdString();
        for (qsizetype e = 0; e < actions.size(); ++e) {
            const ExpectedEntry& want = expected[p].entries[static_cast<std::size_t>(e)];
            if (want.text == nullptr) {
                EXPECT_TRUE(actions[e]->isSeparator());
                continue;
            }
            EXPECT_EQ(actions[e]->text(), QString::fromUtf16(want.text));
            EXPECT_EQ(actions[e]->data().toInt(), want.command);
            // F1 and Alt+F4 are only shown; no Qt shortcut takes the keys from the logic.
            EXPECT_TRUE(actions[e]->shortcut().isEmpty());
        }
    }
    // The mnemonics are those of the titles.
    EXPECT_EQ(QKeySequence::mnemonic(titles[1]), QKeySequence(Qt::ALT | Qt::Key_Udiaeresis));
    EXPECT_EQ(QKeySequence::mnemonic(titles[3]), QKeySequence(Qt::ALT | Qt::Key_H));
}

TEST_F(MainWindowTest, HelpMenuSitsAtTheRightEndOfTheMenuBar) {
    QMenuBar* bar = window_.menuBar();
    const QRect print = bar->actionGeometry(menu(2)->menuAction());
    const QRect help = bar->actionGeometry(menu(3)->menuAction());
    EXPECT_GT(help.left(), print.right() + bar->width() / 2);
    EXPECT_GE(help.right(), bar->width() - 20);

    // The custom look's style sheet leaves the placement alone.
    QStringList dirs{QString::fromUtf8(QUOR_BWCC_FILE).section(QLatin1Char('/'), 0, -2)};
    ASSERT_TRUE(loadCustomLook(dirs));
    QApplication::processEvents();
    EXPECT_GE(bar->actionGeometry(menu(3)->menuAction()).right(), bar->width() - 20);
    unloadCustomLook();
}

TEST_F(MainWindowTest, TriggeredItemsReachTheLogicWithTheirNumbers) {
    std::vector<int> triggered;
    for (QMenu* popup : window_.menus()) {
        for (QAction* action : popup->actions()) {
            if (!action->isSeparator()) {
                action->trigger();
                triggered.push_back(action->data().toInt());
            }
        }
    }
    EXPECT_EQ(triggered, (std::vector<int>{101, 102, 103, 104, 109, 201, 202, 203, 204, 301, 302,
                                           900, 901, 908, 909}));
    EXPECT_EQ(logic_.commands, triggered);
}

TEST_F(MainWindowTest, KeyPressesReachTheLogicWithTheKeyState) {
    QWidget* client = window_.clientArea();
    QTest::keyClick(client, Qt::Key_F1);
    QTest::keyClick(client, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(client, Qt::Key_Escape);
    QTest::keyClick(client, Qt::Key_Return);
    QTest::keyClick(client, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(client, Qt::Key_A);
    // Alt combinations are system keys, not key presses of the window.
    QTest::keyClick(client, Qt::Key_F1, Qt::AltModifier);

    // QTest presses the modifier keys themselves first, so Shift arrives on its own.
    const std::vector<std::tuple<VirtualKey, bool, bool>> expected = {
        {VirtualKey::F1, true, false},      {VirtualKey::Shift, false, true},
        {VirtualKey::F1, true, true},       {VirtualKey::Escape, false, false},
        {VirtualKey::Return, false, false}, {VirtualKey::Return, false, false},
        {VirtualKey::other, false, false},
    };
    ASSERT_EQ(logic_.keys.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(logic_.keys[i].key, std::get<0>(expected[i])) << i;
        EXPECT_EQ(logic_.keys[i].f1Down, std::get<1>(expected[i])) << i;
        EXPECT_EQ(logic_.keys[i].shiftDown, std::get<2>(expected[i])) << i;
    }
    // Released keys are up again.
    EXPECT_FALSE(window_.isKeyDown(VirtualKey::F1));

    // The Shift key itself is a key press and is down while it is held.
    QTest::keyPress(client, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(logic_.keys.back().key, VirtualKey::Shift);
    EXPECT_TRUE(window_.isKeyDown(VirtualKey::Shift));
    QTest::keyRelease(client, Qt::Key_Shift);
    EXPECT_FALSE(window_.isKeyDown(VirtualKey::Shift));
}

TEST_F(MainWindowTest, PostedKeyArrivesAtTheWindowWhenNoMenuIsOpen) {
    window_.postKeyDown(VirtualKey::Return);
    EXPECT_TRUE(logic_.keys.empty());
    EXPECT_TRUE(waitUntil([&] { return !logic_.keys.empty(); }));
    EXPECT_EQ(logic_.keys.front().key, VirtualKey::Return);
}

TEST_F(MainWindowTest, F1InAnOpenMenuChoosesTheHighlightedItemInHelpMode) {
    QMenu* popup = openMenu(2);
    EXPECT_GE(logic_.initMenus, 1);
    popup->setActiveAction(item(2, 302));
    QTest::keyClick(popup, Qt::Key_F1);
    ASSERT_EQ(logic_.menuIdleF1Down, std::vector<bool>{true});
    // F1 in a menu is not a key press of the window.
    EXPECT_TRUE(logic_.keys.empty());
    // The posted Enter chooses "&Papier zerknittert...".
    EXPECT_TRUE(waitUntil([&] { return !logic_.commands.empty(); }));
    EXPECT_EQ(logic_.commands, std::vector<int>{302});
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(MainWindowTest, F1OnAHighlightedMenuTitleOpensThatMenu) {
    // Alt alone highlights the first title of the menu bar and opens nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QTest::keyClick(window_.clientArea(), Qt::Key_Alt, Qt::AltModifier);
    QMenuBar* bar = window_.menuBar();
    ASSERT_EQ(bar->activeAction(), menu(0)->menuAction());
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::keyClick(bar, Qt::Key_F1);
    ASSERT_EQ(logic_.menuIdleF1Down, std::vector<bool>{true});
    EXPECT_TRUE(waitUntil([&] { return menu(0)->isVisible(); }));
    EXPECT_TRUE(logic_.commands.empty());
}

TEST_F(MainWindowTest, CursorRequestsReachTheLogicAndTheHelpCursorShows) {
    QWidget* client = window_.clientArea();
    const QImage help = helpCursor().bitmap().toImage();
    const auto showsHelp = [&](const QWidget* widget) {
        return widget->testAttribute(Qt::WA_SetCursor) &&
               widget->cursor().shape() == Qt::BitmapCursor &&
               widget->cursor().hotSpot() == QPoint(0, 0) &&
               widget->cursor().bitmap().toImage() == help;
    };

    // Showing the window may already have sent requests of its own.
    logic_.cursorRequests.clear();
    sendMouseMove(client, {20, 20});
    EXPECT_EQ(logic_.cursorRequests, std::vector<int>{HTCLIENT});
    EXPECT_FALSE(showsHelp(client));

    logic_.helpMode = true;
    sendMouseMove(client, {30, 30});
    EXPECT_TRUE(showsHelp(client));
    sendMouseMove(window_.menuBar(), {5, 5});
    EXPECT_EQ(logic_.cursorRequests.back(), HTMENU);
    EXPECT_TRUE(showsHelp(window_.menuBar()));

    QMenu* popup = openMenu(0);
    sendMouseMove(popup, {10, 10});
    EXPECT_EQ(logic_.cursorRequests.back(), HTMENU);
    EXPECT_TRUE(showsHelp(popup));
    popup->close();

    // Out of help mode the normal cursor returns.
    logic_.helpMode = false;
    sendMouseMove(client, {40, 40});
    EXPECT_FALSE(client->testAttribute(Qt::WA_SetCursor));

    // The hour-glass stands over the whole program until another shape is set.
    window_.setCursor(CursorShape::hourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    window_.setCursor(CursorShape::arrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindowTest, SizeAndPaintReachTheLogic) {
    QWidget* client = window_.clientArea();
    ASSERT_FALSE(logic_.sizes.empty());
    window_.resize(500, 400);
    ASSERT_TRUE(waitUntil([&] { return window_.width() == 500; }));
    EXPECT_EQ(logic_.sizes.back(),
              (std::array<int, 3>{SIZE_RESTORED, client->width(), client->height()}));

    window_.maximize();
    EXPECT_TRUE(waitUntil([&] {
        return !logic_.sizes.empty() && logic_.sizes.back()[0] == SIZE_MAXIMIZED &&
               logic_.sizes.back()[1] == client->width() &&
               logic_.sizes.back()[2] == client->height();
    }));
    EXPECT_TRUE(window_.isMaximized());

    logic_.paintColours.clear();
    const QImage painted = client->grab().toImage();
    ASSERT_FALSE(logic_.paintColours.empty());
    EXPECT_EQ(logic_.paintColours.back(), window_.numColors());
    // The logic paints on the client area, in its coordinates.
    EXPECT_EQ(painted.pixelColor(0, 0), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(0x00, 0x00, 0x7F));
}

// Records the region of every paint event of a widget, before the widget itself sees it.
class PaintRegions final : public QObject {
public:
    explicit PaintRegions(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

    // Whether a paint of the whole widget has been seen.
    [[nodiscard]] bool sawWholePaint() const {
        const QRegion whole(widget_->rect());
        return std::any_of(regions.begin(), regions.end(), [&](const QRegion& region) {
            return whole.subtracted(region).isEmpty();
        });
    }

    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }

private:
    QWidget* widget_;
};

TEST_F(MainWindowTest, APaintRequestForAPartRedrawsTheWholeClientArea) {
    QWidget* client = window_.clientArea();
    ASSERT_TRUE(waitUntil([&] { return !logic_.paintColours.empty(); }));
    const std::vector<std::pair<const char*, std::function<void()>>> requests = {
        // The desktop reports a part of the window uncovered, as when a dialog over it closes.
        {"uncovered part",
         [&] {
             QExposeEvent expose(QRegion(10, 10, 30, 20));
             QCoreApplication::sendEvent(window_.windowHandle(), &expose);
         }},
        {"update of a part", [&] { client->update(QRect(5, 5, 8, 8)); }},
    };
    for (const auto& [name, request] : requests) {
        QApplication::processEvents();
        PaintRegions paints(client);
        logic_.paintColours.clear();
        request();
        EXPECT_TRUE(waitUntil([&] { return paints.sawWholePaint(); }, 2000)) << name;
        EXPECT_FALSE(logic_.paintColours.empty()) << name;
    }
}

// A window manager maps, sizes and exposes a new window in quick succession, and the menu bar
// may change its height meanwhile; the logic's first paint (the logo's zoom) must come once, at
// the final size, and stay, not be painted over by a second paint right after it.
TEST(MainWindowFirstPaint, RequestsWhileTheWindowAppearsAreOneFirstPaint) {
    QtMainWindow window;
    RecordingLogic logic(window);
    // Long enough that the window cannot settle while the test works on it.
    window.setSettleTime(60000);
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* client = window.clientArea();

    // Exposures, paint requests and a new size, as they come while the window appears.
    for (int i = 0; i < 3; ++i) {
        QExposeEvent expose(QRegion(0, 0, window.width(), window.height()));
        QCoreApplication::sendEvent(window.windowHandle(), &expose);
        client->update();
        client->repaint();
    }
    window.resize(600, 450);
    ASSERT_TRUE(waitUntil([&] { return window.width() == 600; }));
    QApplication::processEvents();
    EXPECT_TRUE(logic.paintColours.empty());
    EXPECT_FALSE(window.hasSettled());
    EXPECT_EQ(client->grab().toImage().pixelColor(5, 5), QColor(Qt::black));

    // Then quiet: the one first paint, at the final size.
    window.setSettleTime(50);
    ASSERT_TRUE(waitUntil([&] { return window.hasSettled() && !logic.paintColours.empty(); }));
    QApplication::processEvents();
    EXPECT_EQ(logic.paintColours.size(), 1U);
    EXPECT_EQ(logic.sizes.back(),
              (std::array<int, 3>{SIZE_RESTORED, client->width(), client->height()}));

    // Once settled, an uncovered part is a paint request of its own again.
    QExposeEvent expose(QRegion(10, 10, 30, 20));
    QCoreApplication::sendEvent(window.windowHandle(), &expose);
    EXPECT_TRUE(waitUntil([&] { return logic.paintColours.size() > 1; }, 2000));
}

TEST(MainWindowColours, CountFollowsTheScreenDepth) {
    const std::array<std::pair<int, int>, 6> cases = {
        {{1, 2}, {4, 16}, {8, 256}, {16, 1 << 24}, {24, 1 << 24}, {32, 1 << 24}}};
    for (const auto& [depth, colours] : cases) {
        EXPECT_EQ(QtMainWindow::colorCountForDepth(depth), colours) << depth;
    }
}

TEST_F(MainWindowTest, CloseAsksTheLogicAndARefusalKeepsTheWindow) {
    logic_.allowClose = false;
    window_.close();
    QTest::keyClick(window_.clientArea(), Qt::Key_F4, Qt::AltModifier);
    window_.postClose();
    EXPECT_TRUE(waitUntil([&] { return logic_.closeQuestions == 3; }));
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(logic_.destroys, 0);
    // Alt+F4 is no command of the menu.
    EXPECT_TRUE(logic_.commands.empty());

    logic_.allowClose = true;
    window_.postClose();
    EXPECT_TRUE(waitUntil([&] { return !window_.isVisible(); }));
    EXPECT_EQ(logic_.closeQuestions, 4);
    EXPECT_EQ(logic_.destroys, 1);
    // The window is gone for good: a second close asks nothing and destroys nothing.
    window_.close();
    EXPECT_EQ(logic_.closeQuestions, 4);
    EXPECT_EQ(logic_.destroys, 1);
}

TEST_F(MainWindowTest, SessionEndAsksTheLogicAndARefusalVetoes) {
    auto* session = qApp->findChild<QSessionManager*>();
    ASSERT_NE(session, nullptr);
    logic_.allowClose = false;
    emit qApp->commitDataRequest(*session);
    EXPECT_EQ(logic_.closeQuestions, 1);
    EXPECT_FALSE(window_.sessionMayEnd());
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(logic_.destroys, 0);

    logic_.allowClose = true;
    EXPECT_TRUE(window_.sessionMayEnd());
    // Answering the session does not close the window; the desktop does that afterwards.
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(MainWindowTest, PostedQuitEndsTheEventLoop) {
    window_.postQuit();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace quor::platform::qt
