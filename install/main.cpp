// install: the one place where the installer's logic meets the Qt desktop. The Qt platform
// objects and this desktop's program manager are made here and handed to the logic.

#include "install/install_window.h"
#include "install/installer_main.h"
#include "install/local_file_system.h"
#include "platform/dde.h"
#include "platform/progman/progman_server.h"
#include "platform/qt/canvas/qt_canvas.h"
#include "platform/qt/dialog/dialog_units.h"
#include "platform/qt/dialog/german_qt_texts.h"
#include "platform/qt/dialog/qt_dialog.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/installer/frame_painting.h"
#include "platform/qt/installer/qt_event_poster.h"
#include "resources/install/install_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <filesystem>
#include <memory>
#include <system_error>

namespace quor::install {
namespace {

namespace qt = platform::qt;

// DLG_MAIN's controls reach the logic.
class MainWindowHandler final : public platform::DialogHandler {
public:
    explicit MainWindowHandler(InstallWindow& logic) : logic_(logic) {}

    // The dialog's setup returns nothing, so the result is kept for runInstaller, which asks for
    // it before showing the window.
    void setup(platform::DialogControls& /*dialog*/) override { connected_ = logic_.setUp(); }
    void notify(platform::DialogControls& /*dialog*/,
                const platform::ControlEvent& event) override {
        if (event.code == platform::Notification::clicked) {
            logic_.clicked(event.control);
        }
    }

    [[nodiscard]] bool connected() const { return connected_; }

private:
    InstallWindow& logic_;
    bool connected_ = false;
};

// The main window as the logic sees it.
class QtInstallHost final : public InstallWindowHost {
public:
    explicit QtInstallHost(qt::QtEventPoster& poster) : poster_(poster) {}

    // Completes the host in a second step, because the window needs the handler, the handler the
    // logic, and the logic this host. It must run before the window's setup: a missing program
    // manager is reported there through messageBox, which uses window_.
    void attach(qt::QtDialog& window, InstallWindow& logic) {
        window_ = &window;
        logic_ = &logic;
        if (QWidget* frame = window.control(resources::kInstallProgressFrame)) {
            painting_ = new qt::FramePainting(*frame);
            frame->setAccessibleName(QStringLiteral("Fortschritt"));
        }
    }

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        return qt::showMessageBox(&window_->window(), text, caption, flags);
    }
    void setItemText(int control, std::string_view text) override {
        window_->setItemText(control, text);
    }
    std::optional<FrameRect> frameRect(int control) override {
        const QWidget* frame = window_->control(control);
        // Only the frame that carries the painting has a rectangle; for others drawProgress gets
        // nothing and leaves the bar alone.
        if (frame == nullptr || painting_ == nullptr || painting_->parentWidget() != frame) {
            return std::nullopt;
        }
        // Measured from the frame's own corner, so the edges drawProgress computes are pixels
        // within the frame and go to fillFrame unshifted.
        return FrameRect{0, 0, frame->width(), frame->height()};
    }
    void fillFrame(int /*control*/, const FrameRect& area, platform::ColorRef colour) override {
        if (painting_ != nullptr) {
            // A ColorRef holds red in its lowest byte, then green, then blue, so 0x000000FF
            // becomes QColor(255, 0, 0). The size is right minus left and bottom minus top, which
            // leaves the right and bottom edges outside the filled area.
            painting_->fill(QRect(QPoint(area.left, area.top),
                                  QSize(area.right - area.left, area.bottom - area.top)),
                            QColor(static_cast<int>(colour & 0xFF),
                                   static_cast<int>((colour >> 8) & 0xFF),
                                   static_cast<int>((colour >> 16) & 0xFF)));
        }
    }
    void runSetupDialog(platform::DialogHandler& handler) override {
        qt::QtDialogRunner runner(&window_->window());
        (void)runner.runModal(resources::installSetupDialog(), handler);
    }
    void handlePendingMessages() override { poster_.handlePendingMessages(); }
    bool postCommand(int command) override {
        // The call runs later, from the event loop or handlePendingMessages, so the pointer and
        // the number are copied into it; the logic must still exist by then.
        InstallWindow* logic = logic_;
        return poster_.post([logic, command] { logic->command(command); });
    }
    bool postClose() override {
        InstallWindow* logic = logic_;
        return poster_.post([logic] { logic->closeRequested(); });
    }
    void focusWindow() override {
        if (window_->window().isVisible()) {
            window_->window().activateWindow();
        }
    }
    // The exit code posted here is what ends QApplication::exec in runInstaller. If posting fails,
    // the loop is told to exit directly, so the installer cannot stay behind with a hidden window.
    void destroyWindow() override {
        window_->window().hide();
        // Behind the messages already queued, the program manager's commands among them.
        if (!poster_.post([] { QCoreApplication::exit(0); })) {
            QCoreApplication::exit(0);
        }
    }

private:
    qt::QtEventPoster& poster_;
    qt::QtDialog* window_ = nullptr;
    InstallWindow* logic_ = nullptr;
    // Turns null by itself when the painting is deleted, which frameRect and fillFrame test before
    // using it.
    QPointer<qt::FramePainting> painting_;
};

// A window without an owner stands where its table puts it on the screen, so that the setup
// dialog, placed by its own table relative to this window, stays on a small screen too.
void placeOnScreen(QWidget& window, const resources::DialogTemplate& table) {
    const qt::DialogBaseUnits units = qt::dialogBaseUnits(qt::dialogFont());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The available area leaves out task bars and panels. Without a screen the position counts
    // from (0, 0).
    const QPoint origin = screen != nullptr ? screen->availableGeometry().topLeft() : QPoint();
    const QPoint offset(qt::horizontalPixels(units, table.x), qt::verticalPixels(units, table.y));
    window.setGeometry(QRect(origin + offset, window.size()));
}

} // namespace

int runInstaller(const InstallerStart& start) {
    // Otherwise hiding the main window could end the event loop before the program manager's
    // queued commands are carried out. The loop is left through destroyWindow instead.
    QApplication::setQuitOnLastWindowClosed(false);
    // The order of these objects matters, since they are destroyed in reverse. The window goes
    // first and leaves the host with a stale pointer, which does no harm because the logic's
    // destructor uses only the exchange, and that outlives it.
    qt::QtEventPoster poster;
    platform::DdeExchange exchange(poster);
    // Must exist before window.setup(), whose broadcast looks for a server to answer.
    platform::progman::ProgmanServer programManager(exchange, start.drives, start.places,
                                                    start.drives.driveA / kDiskIconName);
    LocalFileSystem files(start.drives, start.places.systemDirectory());
    QtInstallHost host(poster);
    InstallWindow logic(host, files, exchange);
    MainWindowHandler handler(logic);

    qt::DialogProviders providers;
    providers.icons = [](std::string_view resource) {
        return resource == "ICN_INSTALL" ? qt::quorIconPixmap() : QPixmap();
    };
    qt::QtDialog window(resources::installMainDialog(), handler, nullptr, std::move(providers));
    window.window().setModal(false);
    placeOnScreen(window.window(), resources::installMainDialog());
    window.window().setWindowIcon(qt::quorApplicationIcon());
    host.attach(window, logic);
    // Calls the handler's setup and through it InstallWindow::setUp, so host.attach has to come
    // first.
    window.setup();
    if (!handler.connected()) {
        return 0;
    }
    // The installation command is already queued and runs once exec starts, so the setup dialog
    // opens over a visible main window.
    window.window().show();
    (void)QApplication::exec();
    return 0;
}

} // namespace quor::install

#ifndef QUOR_INSTALL_EMBEDDED
// Left out when QUOR_INSTALL_EMBEDDED is defined, so that another program can bring its own main
// and call runInstaller.
int main(int argc, char** argv) {
    // Has to come first: applicationDirPath below needs an application object, and so do the
    // windows.
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("InstallApp"));
    (void)quor::platform::qt::loadGermanQtTexts();

    quor::install::InstallerStart start;
    start.places = quor::platform::DesktopPlaces::fromEnvironment();
    // A: is the disk the installer is on, B: where it was started, C:\ the home directory.
    start.drives.driveA = std::filesystem::path(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    // With an error code, current_path does not throw when the directory is gone but gives an
    // empty path for drive B:.
    std::error_code error;
    start.drives.driveB = std::filesystem::current_path(error);
    start.drives.driveC = start.places.home;
    return quor::install::runInstaller(start);
}
#endif
