#include "platform/qt/printing/qt_printer.h"

#include "platform/qt/printing/desktop_config.h"
#include "platform/windows1252.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPoint>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cups/cups.h>
#include <optional>
#include <utility>

namespace quor::platform::qt {

namespace {

constexpr int kPdfDotsPerInch = 300;
constexpr double kFontPoints = 12.0;

QString fromBytes(std::string_view bytes) {
    return QString::fromStdU16String(windows1252ToUtf16(bytes));
}

std::string quoted(const QString& name) {
    return "\"" + toWindows1252Lossy(name) + "\"";
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The family of the bundled-by-package font, loaded once from its file.
QString formFontFamily() {
    static const QString family = [] {
        constexpr std::array<const char*, 4> kFiles = {
            "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
            "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
            "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
            "/usr/share/fonts/opentype/freefont/FreeMono.otf",
        };
        for (const char* file : kFiles) {
            if (!QFile::exists(QString::fromLatin1(file))) {
                continue;
            }
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                return families.front();
            }
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

// The queue and instance of a CUPS printer name "queue/instance".
std::pair<QByteArray, QByteArray> splitQueueName(const QString& printerName) {
    const qsizetype slash = printerName.indexOf(u'/');
    if (slash < 0) {
        return {printerName.toUtf8(), {}};
    }
    return {printerName.left(slash).toUtf8(), printerName.mid(slash + 1).toUtf8()};
}

// Whether the queue exists and takes jobs; the reason when not. Also leaves CUPS's last error
// at success, so that the outcome of the job's hand-over can be read afterwards.
std::optional<std::string> cupsQueueRefusal(const QString& printerName) {
    const auto [queue, instance] = splitQueueName(printerName);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr) {
        return "Der Drucker " + quoted(printerName) + " ist nicht erreichbar (" +
               toWindows1252Lossy(QString::fromUtf8(cupsLastErrorString())) + ")";
    }
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting != nullptr && std::string_view(accepting) == "false";
    cupsFreeDests(1, dest);
    if (refuses) {
        return "Die Warteschlange " + quoted(printerName) + " nimmt keine Auftr\xE4ge an";
    }
    return std::nullopt;
}

class QtPrinterContext final : public platform::PrinterContext {
public:
    enum class Kind { cups, pdf };

    QtPrinterContext(std::unique_ptr<QPrinter> printer, Kind kind, QString target)
        : printer_(std::move(printer)), kind_(kind), target_(std::move(target)) {}

    ~QtPrinterContext() override {
        if (painter_.isActive()) {
            painter_.end();
        }
    }

    [[nodiscard]] int dotsPerInchX() const override { return printer_->logicalDpiX(); }
    [[nodiscard]] int dotsPerInchY() const override { return printer_->logicalDpiY(); }

    [[nodiscard]] PrintStatus startDocument(std::string_view name) override {
        if (painter_.isActive()) {
            painter_.end();
        }
        printer_->setDocName(fromBytes(name));
        printer_->setCreator(QStringLiteral("Quor"));
        if (kind_ == Kind::cups) {
            if (std::optional<std::string> refusal = cupsQueueRefusal(target_)) {
                return PrintStatus::failure(std::move(*refusal));
            }
        }
        if (!painter_.begin(printer_.get())) {
            return PrintStatus::failure(cannotStart());
        }
        painter_.setFont(printFont(dotsPerInchY()));
        painter_.setPen(Qt::black);
        ascent_ = painter_.fontMetrics().ascent();
        pageEnded_ = false;
        return PrintStatus::success();
    }

    [[nodiscard]] PrintStatus drawText(int x, int y, std::string_view text) override {
        if (!painter_.isActive()) {
            return PrintStatus::failure("Es ist kein Druckauftrag begonnen");
        }
        if (pageEnded_) {
            if (!printer_->newPage()) {
                return PrintStatus::failure("Es kann keine neue Seite begonnen werden");
            }
            pageEnded_ = false;
        }
        // Qt places text by its baseline; the old device placed the top of the cell.
        painter_.drawText(QPoint(x, y + ascent_), fromBytes(text));
        return PrintStatus::success();
    }

    [[nodiscard]] PrintStatus endPage() override {
        if (!painter_.isActive()) {
            return PrintStatus::failure("Es ist kein Druckauftrag begonnen");
        }
        // The page goes out with the next page or the end of the document.
        pageEnded_ = true;
        return PrintStatus::success();
    }

    [[nodiscard]] PrintStatus endDocument() override {
        if (!painter_.isActive()) {
            return PrintStatus::failure("Es ist kein Druckauftrag begonnen");
        }
        if (!painter_.end()) {
            return PrintStatus::failure(cannotFinish());
        }
        if (kind_ == Kind::cups && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
            // Qt hands the job to CUPS in end() and keeps the answer to itself; CUPS keeps it
            // for this thread.
            return PrintStatus::failure(
                "Der Drucker " + quoted(target_) +
                " meldet: " + toWindows1252Lossy(QString::fromUtf8(cupsLastErrorString())));
        }
        return PrintStatus::success();
    }

private:
    [[nodiscard]] std::string cannotStart() const {
        if (kind_ == Kind::pdf) {
            return "Die Datei " + quoted(target_) + " kann nicht geschrieben werden";
        }
        return "Der Drucker " + quoted(target_) +
               " kann nicht ge\xF6"
               "ffnet werden";
    }

    [[nodiscard]] std::string cannotFinish() const {
        if (kind_ == Kind::pdf) {
            return "Die Datei " + quoted(target_) + " ist unvollst\xE4ndig";
        }
        return "Der Auftrag konnte nicht \xFC"
               "bergeben werden";
    }

    std::unique_ptr<QPrinter> printer_;
    Kind kind_;
    QString target_; // queue name or file path
    QPainter painter_;
    int ascent_ = 0;
    bool pageEnded_ = false;
};

std::unique_ptr<platform::PrinterContext> openCupsQueue(const QString& queue) {
    if (queue.isEmpty() || QPrinterInfo::printerInfo(queue).isNull()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(queue);
    if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != queue) {
        return nullptr;
    }
    // Dots count from the corner of the imageable area, as the old device's did.
    printer->setFullPage(false);
    QPageLayout layout = printer->pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer->setPageLayout(layout);
    return std::make_unique<QtPrinterContext>(std::move(printer), QtPrinterContext::Kind::cups,
                                              queue);
}

std::unique_ptr<platform::PrinterContext> openPdfFile(const QString& path) {
    if (path.isEmpty()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(kPdfDotsPerInch);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    return std::make_unique<QtPrinterContext>(std::move(printer), QtPrinterContext::Kind::pdf,
                                              path);
}

} // namespace

std::string toWindows1252Lossy(const QString& text) {
    std::string bytes;
    for (const char32_t character : text.toStdU32String()) {
        bytes.push_back(static_cast<char>(unicodeToWindows1252(character).value_or('?')));
    }
    return bytes;
}

QFont printFont(int dotsPerInch) {
    QFont font(formFontFamily());
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(kFontPoints * dotsPerInch / 72.0))));
    return font;
}

std::string cupsDefaultPrinterEntry() {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest == nullptr) {
        return {};
    }
    std::string queue = dest->name != nullptr ? dest->name : "";
    if (dest->instance != nullptr && *dest->instance != '\0') {
        queue += '/';
        queue += dest->instance;
    }
    cupsFreeDests(1, dest);
    const Windows1252Conversion name = utf8ToWindows1252(queue);
    if (queue.empty() || !name.ok()) {
        return {};
    }
    return *name.bytes + "," + std::string(platform::kCupsDriver) + "," + *name.bytes;
}

std::string QtPrinterSystem::defaultPrinterEntry() {
    std::optional<std::string> entry = readProfileString(desktopConfigPath(), "windows", "device");
    if (entry && !entry->empty()) {
        return std::move(*entry);
    }
    return cupsDefaultPrinterEntry();
}

std::unique_ptr<platform::PrinterContext> QtPrinterSystem::createDevice(std::string_view driverName,
                                                                        std::string_view deviceName,
                                                                        std::string_view port) {
    if (QGuiApplication::instance() == nullptr) {
        return nullptr;
    }
    if (sameIgnoringCase(driverName, platform::kCupsDriver)) {
        return openCupsQueue(fromBytes(deviceName));
    }
    if (sameIgnoringCase(driverName, platform::kPdfDriver)) {
        return openPdfFile(fromBytes(port));
    }
    return nullptr;
}

} // namespace quor::platform::qt
