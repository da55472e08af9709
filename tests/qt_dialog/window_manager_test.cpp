// What the dialogs and message boxes ask of a real window manager. Run only on an X server with
// a window manager (run_under_window_manager.sh).
#include "dialog_test_support.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/giro_code/giro_code_window.h"
#include "platform/qt/help/qt_help_viewer.h"
#include "platform/qt/payments/payment_list_dialog.h"
#include "platform/qt/payments/sepa_file_dialog.h"
#include "platform/qt/qt_file_dialogs.h"
#include "program/qt_payments_launcher.h"
#include "resources/editor/editor_dialog.h"
#include "resources/editor/invoice_review_dialog.h"
#include "resources/forms/form_dialogs.h"
#include "resources/printing/print_dialogs.h"
#include "shell/application_state.h"
#include "tests/qt/qt_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quor::platform::qt {
namespace {

// The Motif window-manager hints of a window as the X server holds them: flags, functions,
// decorations. The window managers of the X desktops take the window's functions and buttons
// from them.
std::vector<unsigned> motifHints(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_MOTIF_WM_HINTS")});
    std::vector<unsigned> values;
    if (!xprop.waitForFinished(5000)) {
        return values;
    }
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return values;
    }
    for (const QString& value : text.mid(equals + 1).split(QLatin1Char(','))) {
        bool ok = false;
        const unsigned number = value.trimmed().toUInt(&ok, 0);
        if (ok) {
            values.push_back(number);
        }
    }
    return values;
}

// Bits of the Motif hints.
constexpr unsigned kHasFunctions = 1;
constexpr unsigned kHasDecorations = 2;
constexpr unsigned kFunctionAll = 1;
constexpr unsigned kFunctionMinimize = 8;
constexpr unsigned kFunctionMaximize = 16;
constexpr unsigned kFunctionClose = 32;
constexpr unsigned kDecorationAll = 1;
constexpr unsigned kDecorationMinimize = 32;
constexpr unsigned kDecorationMaximize = 64;

using support::waitUntil;

// What an X tool prints about a window.
QString toolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(5000)) {
        return {};
    }
    return QString::fromLatin1(process.readAllStandardOutput());
}

// As the X server and the window manager see it: mapped, and in the normal (not iconic) state.
bool onTheScreen(const QWidget& window) {
    const QString id = QString::number(window.winId());
    return toolOutput(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), id, QStringLiteral("WM_STATE")})
               .contains(QStringLiteral("window state: Normal")) &&
           toolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
               .contains(QStringLiteral("Map State: IsViewable"));
}

// Whether the program knows the window manager's frame around the window, and so where the
// window really stands; the frame comes some time after the mapping.
bool framed(const QWidget& window) {
    return window.frameGeometry() != window.geometry();
}

// Whether the window manager holds the window iconic (minimized).
bool iconic(const QWidget& window) {
    return toolOutput(
               QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("WM_STATE")})
        .contains(QStringLiteral("window state: Iconic"));
}

// Asks the window manager to minimize `dialog` as its title bar's minimize button does, and
// expects the dialog and its owner to be back on the screen at once.
void expectMinimizingIsUndone(QWidget& dialog, QWidget& owner, const char* what) {
    // Settled first: an activation still on its way would bring the windows back by itself.
    ASSERT_TRUE(waitUntil([&] {
        return QApplication::activeWindow() == &dialog && onTheScreen(dialog) && onTheScreen(owner);
    })) << what;
    // What openbox's minimize button does: the ICCCM request to iconify.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowminimize"), QString::number(dialog.winId())});
    // Seen on the server without running the program's event loop, which is to undo it.
    QElapsedTimer clock;
    clock.start();
    while (!iconic(owner) && clock.elapsed() < 5000) {
        QThread::msleep(10);
    }
    ASSERT_TRUE(iconic(owner)) << what << ": the window manager did not minimize";
    EXPECT_TRUE(waitUntil([&] { return onTheScreen(dialog) && onTheScreen(owner); })) << what;
    EXPECT_FALSE(dialog.isMinimized()) << what;
    EXPECT_FALSE(owner.isMinimized()) << what;
}

void expectNeitherMinimizeNorMaximize(const QWidget& window, const char* what) {
    // Mapped, so that the hints are on the server.
    QElapsedTimer clock;
    clock.start();
    while (!window.windowHandle()->isExposed() && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const std::vector<unsigned> hints = motifHints(window);
    ASSERT_GE(hints.size(), 3U) << what;
    const unsigned flags = hints[0];
    const unsigned functions = hints[1];
    const unsigned decorations = hints[2];
    // Functions given, and not "all": the window can be moved and closed, nothing more.
    EXPECT_TRUE(flags & kHasFunctions) << what;
    EXPECT_EQ(functions & (kFunctionAll | kFunctionMinimize | kFunctionMaximize), 0U) << what;
    EXPECT_TRUE(functions & kFunctionClose) << what;
    EXPECT_TRUE(flags & kHasDecorations) << what;
    EXPECT_EQ(decorations & (kDecorationAll | kDecorationMinimize | kDecorationMaximize), 0U)
        << what;
}

TEST(UnderAWindowManager, DialogsCannotBeMinimizedOrMaximized) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    struct Case {
        const resources::DialogTemplate& table;
        const char* what;
    };
    // The editor's table gives it no system menu, the calibration dialog's one.
    const Case cases[] = {
        {resources::transferEditorDialog(), "editor"},
        {resources::printPositionDialog(), "print position dialog"},
        {resources::invoiceReviewDialog(), "invoice review"},
    };
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    for (const Case& c : cases) {
        testing::RecordingHandler handler;
        QtDialog dialog(c.table, handler, &owner);
        dialog.setup();
        dialog.window().show();
        expectNeitherMinimizeNorMaximize(dialog.window(), c.what);
    }
}

TEST(UnderAWindowManager, MessageBoxesCannotBeMinimizedOrMaximized) {
    testing::whenModalShows<QMessageBox>([&](QMessageBox& box) {
        expectNeitherMinimizeNorMaximize(box, "message box");
        box.defaultButton()->click();
    });
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    showMessageBox(&owner, "Vorlagen gesichert.", "Hinweis", MB_OK | MB_ICONEXCLAMATION);
}

// The question that ends the program comes again and again when the user cancels it: each
// showing is laid out whole before the window manager maps it, its text and buttons drawn.
TEST(UnderAWindowManager, AMessageBoxShownAgainIsLaidOutWhole) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    ASSERT_TRUE(waitUntil([&] { return onTheScreen(owner); }));
    QSize first;
    for (int round = 0; round < 20; ++round) {
        QSize shown;
        std::vector<QSize> buttons;
        testing::whenModalShows<QMessageBox>([&](QMessageBox& box) {
            // As openbox maps it and the X server holds it, once the mapping has settled.
            EXPECT_TRUE(waitUntil([&] { return onTheScreen(box); }));
            (void)waitUntil(
                [&] {
                    return std::ranges::all_of(box.buttons(), [](const QAbstractButton* button) {
                        return button->height() > 0;
                    });
                },
                2000);
            shown = box.size();
            for (QAbstractButton* button : box.buttons()) {
                buttons.push_back(button->isVisible() ? button->size() : QSize());
            }
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        EXPECT_EQ(showMessageBox(&owner, "Achtung! \xC4nderungen sind nicht gesichert! Sichern?",
                                 "Programmende", MB_YESNOCANCEL | MB_ICONQUESTION),
                  IDCANCEL);
        ASSERT_EQ(buttons.size(), 3U) << "round " << round;
        for (const QSize& button : buttons) {
            EXPECT_GE(button.height(), 15) << "round " << round;
            EXPECT_GE(button.width(), 40) << "round " << round;
        }
        if (round == 0) {
            first = shown;
        }
        EXPECT_EQ(shown, first) << "round " << round;
        EXPECT_GE(shown.height(), 80) << "round " << round;
    }
}

// Where the window manager put a window: its frame's centre on the screen.
QPoint frameCentre(const QWidget& window) {
    return window.frameGeometry().center();
}

// The dialogs added to the program's tables open centred on the window they come from: the
// readings over the form view, not at the corner of the main window.
TEST(UnderAWindowManager, AddedDialogsOpenCentredOnTheirOwner) {
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 1000, 740);
    mainWindow.show();
    ASSERT_TRUE(waitUntil([&] { return onTheScreen(mainWindow); }));
    QDialog view(&mainWindow);
    view.resize(500, 400);
    view.move(400, 300);
    QtDialogRunner runner(&mainWindow);
    QPoint dialogCentre;
    QPoint viewCentre;
    QTimer::singleShot(0, &view, [&] {
        // The view placed and framed by the window manager, as it is when the user asks.
        ASSERT_TRUE(waitUntil([&] { return onTheScreen(view) && framed(view); }));
        testing::RecordingHandler handler;
        handler.onNotify = [](DialogControls& dialog, const ControlEvent& event) {
            if (event.control == platform::kDialogCancel) {
                dialog.endDialog(platform::kDialogCancel);
            }
        };
        support::ModalScript script({[&](QWidget* modal) {
            if (modal == &view) {
                return false;
            }
            EXPECT_TRUE(waitUntil([&] { return onTheScreen(*modal); }));
            EXPECT_TRUE(waitUntil([&] { return framed(*modal); }));
            dialogCentre = frameCentre(*modal);
            viewCentre = frameCentre(view);
            modal->close();
            return true;
        }});
        (void)runner.runModal(resources::testPrintReadingsDialog(), handler);
        view.reject();
    });
    view.exec();
    EXPECT_LE((dialogCentre - viewCentre).manhattanLength(), 12)
        << dialogCentre.x() << "," << dialogCentre.y() << " against " << viewCentre.x() << ","
        << viewCentre.y();
}

// What openbox draws a resize grip along the bottom edge for: a window whose size hints let it
// change size.
bool resizableForTheWindowManager(const QWidget& window) {
    const QString hints =
        toolOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                             QStringLiteral("WM_NORMAL_HINTS")});
    const auto sizeAfter = [&](const QString& label) {
        const qsizetype at = hints.indexOf(label);
        return at < 0 ? QString() : hints.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0);
    };
    const QString minimum = sizeAfter(QStringLiteral("program specified minimum size:"));
    return minimum.isEmpty() ||
           minimum != sizeAfter(QStringLiteral("program specified maximum size:"));
}

// The GiroCode window comes up centred on the editor, without a resize grip.
TEST(UnderAWindowManager, TheGiroCodeWindowIsCentredOnItsOwnerAndKeepsItsSize) {
    QWidget owner;
    owner.setGeometry(150, 120, 800, 600);
    owner.show();
    ASSERT_TRUE(waitUntil([&] { return onTheScreen(owner); }));
    QPoint windowCentre;
    bool resizable = true;
    testing::whenModalShows<QDialog>([&](QDialog& window) {
        EXPECT_TRUE(waitUntil([&] { return onTheScreen(window); }));
        EXPECT_TRUE(waitUntil([&] { return framed(window); }));
        windowCentre = frameCentre(window);
        resizable = resizableForTheWindowManager(window);
        window.reject();
    });
    QtGiroCodeViewer viewer;
    viewer.setOwner(&owner);
    viewer.showGiroCode(
        GiroCodeContent{"BCD\n002\n1\nSCT\n\nQuor\nDE02120300000000202051", "Quor", "", ""});
    EXPECT_LE((windowCentre - frameCentre(owner)).manhattanLength(), 12);
    EXPECT_FALSE(resizable);
}

// The payment dialogs grow with their tables, so the window manager may resize them; but, like
// every other dialog, they can be neither minimized nor maximized, and a minimizing forced on
// them is undone with their owner's.
TEST(UnderAWindowManager, ThePaymentDialogsCanBeResizedButNeitherMinimizedNorMaximized) {
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    QtMessageBoxes boxes(&owner);
    const PaymentDialogServices services{boxes, {}, {}};
    struct Case {
        std::function<std::unique_ptr<QDialog>()> make;
        QString title;
    };
    const Case cases[] = {
        {[&] {
             return std::make_unique<PaymentListDialog>(payments::PaymentList{}, services, &owner);
         },
         QStringLiteral("Zahlungsliste")},
        {[&] {
             SepaFileSource source;
             source.payerIbanOf = [](const payments::PaymentRecord&) { return std::string(); };
             return std::make_unique<SepaFileDialog>(std::move(source), services,
                                                     values::systemClock(), &owner);
         },
         QStringLiteral("SEPA-Datei erstellen")},
    };
    for (const Case& c : cases) {
        const std::string what = c.title.toStdString();
        const std::unique_ptr<QDialog> dialog = c.make();
        // Modal, as the menu runs them.
        dialog->setModal(true);
        dialog->show();
        expectNeitherMinimizeNorMaximize(*dialog, what.c_str());
        EXPECT_TRUE(resizableForTheWindowManager(*dialog)) << what;
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_NE(toolOutput(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), QString::number(dialog->winId()),
                              QStringLiteral("WM_NAME")})
                      .indexOf(QLatin1Char('"') + c.title + QLatin1Char('"')),
                  -1)
            << what;
        expectMinimizingIsUndone(*dialog, owner, what.c_str());
        dialog->close();
    }
}

// The menu opens both payment dialogs centred on the main window, framed as the window manager
// frames them.
TEST(UnderAWindowManager, ThePaymentDialogsOpenCentredOnTheMainWindow) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    shell::ApplicationState state;
    ASSERT_TRUE(state.folderPath.assign(
        QDir(directory.path()).filePath(QStringLiteral("BUERO.DAT")).toStdString()));
    state.folderOpen = true;
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 1100, 760);
    mainWindow.show();
    ASSERT_TRUE(waitUntil([&] { return onTheScreen(mainWindow); }));
    QtPaymentsLauncher launcher(&mainWindow, nullptr);
    const auto centreOf = [&](const std::function<void()>& run) {
        QPoint centre;
        support::ModalScript script({[&](QWidget* modal) {
            EXPECT_TRUE(waitUntil([&] { return onTheScreen(*modal); }));
            EXPECT_TRUE(waitUntil([&] { return framed(*modal); }));
            centre = frameCentre(*modal);
            modal->close();
            return true;
        }});
        run();
        EXPECT_TRUE(script.finished());
        return centre;
    };
    const QPoint list = centreOf([&] { launcher.runPaymentList(state); });
    const QPoint sepa = centreOf([&] { launcher.runSepaFile(state); });
    const QPoint owner = frameCentre(mainWindow);
    for (const QPoint& centre : {list, sepa}) {
        EXPECT_LE((centre - owner).manhattanLength(), 12)
            << centre.x() << "," << centre.y() << " against " << owner.x() << "," << owner.y();
    }
}

// Help asked for from a dialog comes up over it, active, however the dialog blocks the rest.
TEST(UnderAWindowManager, HelpFromADialogComesUpInFront) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    ASSERT_TRUE(waitUntil([&] { return onTheScreen(owner); }));
    QtHelpViewer viewer(&owner);
    QDialog view(&owner);
    view.resize(600, 450);
    bool active = false;
    QTimer::singleShot(0, &view, [&] {
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &view; }));
        viewer.winHelp("FEHLT.HLP", platform::HELP_INDEX, 0);
        ASSERT_NE(viewer.window(), nullptr);
        active = waitUntil([&] { return QApplication::activeWindow() == viewer.window(); });
        view.reject();
    });
    view.exec();
    EXPECT_TRUE(active);
}

// openbox offers to minimize every dialog whatever its hints say, and minimizes the owner with
// it; without a task bar the program would be gone.
TEST(UnderAWindowManager, AMinimizedDialogComesBackWithItsOwner) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    testing::RecordingHandler handler;
    QtDialog dialog(resources::transferEditorDialog(), handler, &owner);
    dialog.setup();
    dialog.window().show();
    expectMinimizingIsUndone(dialog.window(), owner, "editor");
}

TEST(UnderAWindowManager, AMinimizedMessageBoxComesBackWithItsOwner) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    testing::whenModalShows<QMessageBox>([&](QMessageBox& box) {
        expectMinimizingIsUndone(box, owner, "message box");
        box.defaultButton()->click();
    });
    showMessageBox(&owner, "Vorlagen gesichert.", "Hinweis", MB_OK | MB_ICONEXCLAMATION);
}

TEST(UnderAWindowManager, AMinimizedFileDialogComesBackWithItsOwner) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    testing::whenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        expectMinimizingIsUndone(dialog, owner, "file dialog");
        dialog.reject();
    });
    QtFileDialogs dialogs(&owner);
    EXPECT_EQ(dialogs.runFileDialog(platform::FileDialogKind::openFolder, "*.DAT"), std::nullopt);
}

TEST(UnderAWindowManager, AMinimizedGiroCodeWindowComesBackWithItsOwner) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    testing::whenModalShows<QDialog>([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("GiroCode"));
        expectMinimizingIsUndone(window, owner, "GiroCode window");
        window.reject();
    });
    QtGiroCodeViewer viewer;
    viewer.setOwner(&owner);
    viewer.showGiroCode(
        GiroCodeContent{"BCD\n002\n1\nSCT\n\nQuor\nDE02120300000000202051", "Quor", "", ""});
}

// The help window may be minimized (it is a window of its own, and the main window stays); asking
// for help again brings it back, since without a task bar nothing else would.
TEST(UnderAWindowManager, AMinimizedHelpWindowComesBackWithTheNextRequest) {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QtHelpViewer viewer(&owner);
    viewer.winHelp("FEHLT.HLP", platform::HELP_INDEX, 0);
    ASSERT_NE(viewer.window(), nullptr);
    QWidget& help = *viewer.window();
    ASSERT_TRUE(waitUntil([&] {
        return QApplication::activeWindow() == &help && onTheScreen(help) && onTheScreen(owner);
    }));
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowminimize"), QString::number(help.winId())});
    ASSERT_TRUE(waitUntil([&] { return help.isMinimized(); }));
    EXPECT_TRUE(onTheScreen(owner));
    viewer.winHelp("FEHLT.HLP", platform::HELP_INDEX, 0);
    EXPECT_TRUE(waitUntil([&] { return onTheScreen(help); }));
    EXPECT_FALSE(help.isMinimized());
}

} // namespace
} // namespace quor::platform::qt
