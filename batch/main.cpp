// quor-batch: the logic of batch/ with the desktop's printers, which need a Qt application.
// It is made only when a command prints, on the offscreen platform, so the tool runs without
// a display: in a terminal, over ssh, in cron.
#include "batch/commands.h"
#include "platform/file_replace.h"
#include "platform/qt/printing/desktop_config.h"
#include "platform/qt/printing/qt_printer.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Qt's own notes (English, about the platform) would mix with the tool's messages; only what
// ends the program gets through.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fputs(message.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
    }
}

class QtDesktopPrinters final : public quor::batch::DesktopPrinters {
public:
    QtDesktopPrinters(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    quor::platform::PrinterSystem* printers() override {
        if (!application_) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(quietMessages);
            application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
        return &printers_;
    }

    std::filesystem::path printerCorrectionsPath() override {
        return quor::platform::qt::printerCorrectionsPath();
    }

    bool printServiceAnswers() override { return quor::platform::qt::cupsServiceAnswers(); }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QGuiApplication> application_;
    quor::platform::qt::QtPrinterSystem printers_;
};

} // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with its message instead of ending the tool.
    quor::platform::ignoreFileSizeLimitSignal();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    quor::batch::StandardConsole console;
    QtDesktopPrinters printers(argc, argv);
    return quor::batch::runBatch(arguments, {console, printers, quor::values::systemClock()});
}
