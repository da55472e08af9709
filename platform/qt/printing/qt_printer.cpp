#include "platform/qt/printing/qt_printer.h"

#include "platform/ini_file.h"
#include "platform/qt/printing/desktop_config.h"
#include "platform/qt/printing/print_painting.h"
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
#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cups/cups.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// The family of the print font built into the program, registered once from its resource.
QString formFontFamily() {
    static const QString family = [] {
        QFile file(QString::fromLatin1(kPrintFontResource));
        if (file.open(QIODevice::ReadOnly)) {
            const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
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

// Whether the scheduler answers at all, apart from what it says about a queue.
bool cupsSchedulerAnswers() {
    constexpr int kConnectMilliseconds = 3000;
    http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                      1, kConnectMilliseconds, nullptr);
    if (connection == nullptr) {
        return false;
    }
    httpClose(connection);
    return true;
}

// CUPS's last error as a failure; the service's absence is told as such, whatever CUPS made
// of it ("does not exist" is its answer for a queue it could not ask about).
PrintStatus cupsFailure(std::string what) {
    if (!cupsSchedulerAnswers()) {
        return PrintStatus::unreachable("Der Druckdienst (CUPS) antwortet nicht");
    }
    return PrintStatus::failure(std::move(what) +
                                toWindows1252Lossy(QString::fromUtf8(cupsLastErrorString())));
}

// Whether the queue exists and takes jobs; the reason when not. Also leaves CUPS's last error
// at success, so that the outcome of the job's hand-over can be read afterwards.
std::optional<PrintStatus> cupsQueueRefusal(const QString& printerName) {
    const auto [queue, instance] = splitQueueName(printerName);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr) {
        PrintStatus refusal =
            cupsFailure("Der Drucker " + quoted(printerName) + " ist nicht erreichbar (");
        if (!refusal.serviceUnreachable) {
            refusal.reason += ")";
        }
        return refusal;
    }
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting != nullptr && std::string_view(accepting) == "false";
    cupsFreeDests(1, dest);
    if (refuses) {
        return PrintStatus::failure("Die Warteschlange " + quoted(printerName) +
                                    " nimmt keine Auftr\xE4ge an");
    }
    return std::nullopt;
}

// The jobs of this user in the queue that still wait or print, by number, with their states.
std::map<int, ipp_jstate_t> activeJobsOfMine(const QByteArray& queue) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    std::map<int, ipp_jstate_t> states;
    for (int i = 0; i < count; ++i) {
        states[jobs[i].id] = jobs[i].state;
    }
    cupsFreeJobs(count, jobs);
    return states;
}

bool queueStopped(const QByteArray& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (dest == nullptr) {
        return false;
    }
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool stopped =
        state != nullptr && std::string_view(state) == std::to_string(IPP_PSTATE_STOPPED);
    cupsFreeDests(1, dest);
    return stopped;
}

// Whether the job just handed over stays in the spooler instead of going to the paper: the
// queue is stopped, or the job is held or stopped. Looks for up to two seconds, also while the
// job prints (a failing device can still stop its queue); a finished job is on its way.
bool handedJobWaits(const QByteArray& queue, const std::map<int, ipp_jstate_t>& activeBefore) {
    std::optional<int> job;
    for (const auto& [id, state] : activeJobsOfMine(queue)) {
        if (activeBefore.count(id) == 0) {
            job = id; // numbers grow, so the last new one is the newest
        }
    }
    if (!job) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (true) {
        const std::map<int, ipp_jstate_t> active = activeJobsOfMine(queue);
        const auto found = active.find(*job);
        if (found == active.end()) {
            return false;
        }
        const ipp_jstate_t state = found->second;
        if (state == IPP_JSTATE_HELD || state == IPP_JSTATE_STOPPED || queueStopped(queue)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The PDF file of one job, opened before Qt writes it: by its descriptor the file that was
// checked is the file written, whatever happens to its name meanwhile.
class PdfTarget {
public:
    PdfTarget() = default;
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;
    ~PdfTarget() { close(); }

    enum class Outcome { opened, cannotOpen, protectedFile };

    // Opens (or creates) the file without truncating it and checks it against the protected
    // files; `writeName` is then what Qt is to open.
    Outcome open(const QString& path, const platform::ProtectedFiles& protectedFiles) {
        close();
        const QByteArray name = QFile::encodeName(path);
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0) {
            return Outcome::cannotOpen;
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            close();
            return Outcome::cannotOpen;
        }
        const platform::FileKey key{static_cast<std::uint64_t>(info.st_dev),
                                    static_cast<std::uint64_t>(info.st_ino)};
        if (protectedFiles) {
            for (const platform::FileKey& file : protectedFiles()) {
                if (file == key) {
                    close();
                    return Outcome::protectedFile;
                }
            }
        }
        // Qt opens by name; the descriptor's own name in /proc leads to the checked file.
        const QString own = QStringLiteral("/proc/self/fd/%1").arg(fd_);
        writeName_ =
            S_ISREG(info.st_mode) && ::access(QFile::encodeName(own).constData(), F_OK) == 0 ? own
                                                                                             : path;
        return Outcome::opened;
    }

    [[nodiscard]] const QString& writeName() const { return writeName_; }

    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    QString writeName_;
};

class QtPrinterContext final : public platform::PrinterContext {
public:
    enum class Kind { cups, pdf };

    QtPrinterContext(std::unique_ptr<QPrinter> printer, Kind kind, QString target,
                     std::shared_ptr<const platform::ProtectedFiles> protectedFiles = nullptr)
        : printer_(std::move(printer)), kind_(kind), target_(std::move(target)),
          protected_(std::move(protectedFiles)) {}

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
            if (std::optional<PrintStatus> refusal = cupsQueueRefusal(target_)) {
                return std::move(*refusal);
            }
        } else {
            switch (pdfFile_.open(target_, protected_ ? *protected_ : platform::ProtectedFiles())) {
            case PdfTarget::Outcome::opened:
                break;
            case PdfTarget::Outcome::cannotOpen:
                return PrintStatus::failure(cannotStart());
            case PdfTarget::Outcome::protectedFile:
                return PrintStatus::failure("Die Datei " + quoted(target_) +
                                            " geh\xF6rt zum ge\xF6"
                                            "ffneten Ordner und wird nicht "
                                            "\xFC"
                                            "berschrieben");
            }
            printer_->setOutputFileName(pdfFile_.writeName());
        }
        if (!painter_.begin(printer_.get())) {
            pdfFile_.close();
            return PrintStatus::failure(cannotStart());
        }
        painter_.setFont(printFont(dotsPerInchY()));
        painter_.setPen(Qt::black);
        pageEnded_ = false;
        return PrintStatus::success();
    }

    [[nodiscard]] PrintStatus drawText(int x, int y, std::string_view text) override {
        PrintStatus ready = readyToDraw();
        if (ready.ok) {
            paintFieldText(painter_, dotsPerInchY(), x, y, text);
        }
        return ready;
    }

    [[nodiscard]] PrintStatus drawLine(int x1, int y1, int x2, int y2, int width) override {
        PrintStatus ready = readyToDraw();
        if (ready.ok) {
            paintLine(painter_, x1, y1, x2, y2, width);
        }
        return ready;
    }

    [[nodiscard]] PrintStatus drawSmallText(int x, int y, int height,
                                            std::string_view text) override {
        PrintStatus ready = readyToDraw();
        if (ready.ok) {
            paintSmallText(painter_, x, y, height, text);
        }
        return ready;
    }

    [[nodiscard]] std::optional<PageGeometry> pageGeometry() const override {
        const int dpi = printer_->resolution();
        const QPageLayout layout = printer_->pageLayout();
        const QRect paper = layout.fullRectPixels(dpi);
        const QRect printable = printer_->fullPage() ? paper : layout.paintRectPixels(dpi);
        return PageGeometry{paper.width(),   paper.height(),    printable.left(),
                            printable.top(), printable.width(), printable.height()};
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
        if (kind_ != Kind::cups) {
            const bool finished = painter_.end();
            pdfFile_.close();
            return finished ? PrintStatus::success() : PrintStatus::failure(cannotFinish());
        }
        const QByteArray queue = splitQueueName(target_).first;
        // Qt tells neither the job's number nor its fate; the jobs waiting before tell the
        // new one apart. Asking also leaves CUPS's last error at success when CUPS answers.
        const std::map<int, ipp_jstate_t> activeBefore = activeJobsOfMine(queue);
        if (!painter_.end()) {
            return PrintStatus::failure(cannotFinish());
        }
        if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
            // Qt hands the job to CUPS in end() and keeps the answer to itself; CUPS keeps it
            // for this thread.
            return cupsFailure("Der Drucker " + quoted(target_) + " meldet: ");
        }
        if (handedJobWaits(queue, activeBefore)) {
            return PrintStatus::waiting(toWindows1252Lossy(target_));
        }
        return PrintStatus::success();
    }

private:
    // A page ended by endPage is followed by a new one when something more is drawn.
    [[nodiscard]] PrintStatus readyToDraw() {
        if (!painter_.isActive()) {
            return PrintStatus::failure("Es ist kein Druckauftrag begonnen");
        }
        if (pageEnded_) {
            if (!printer_->newPage()) {
                return PrintStatus::failure("Es kann keine neue Seite begonnen werden");
            }
            pageEnded_ = false;
        }
        return PrintStatus::success();
    }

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
    std::shared_ptr<const platform::ProtectedFiles> protected_;
    PdfTarget pdfFile_;
    QPainter painter_;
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

std::unique_ptr<platform::PrinterContext>
openPdfFile(const QString& path, std::shared_ptr<const platform::ProtectedFiles> protectedFiles) {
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
    return std::make_unique<QtPrinterContext>(std::move(printer), QtPrinterContext::Kind::pdf, path,
                                              std::move(protectedFiles));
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

bool cupsServiceAnswers() {
    return cupsSchedulerAnswers();
}

std::string QtPrinterSystem::defaultPrinterEntry() {
    const std::optional<std::string> desktop = platform::readIniFile(desktopConfigPath());
    std::optional<std::string> entry =
        desktop ? platform::findIniValue(*desktop, "windows", platform::IniName::word, "device")
                : std::nullopt;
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
        return openPdfFile(fromBytes(port), protected_);
    }
    return nullptr;
}

void QtPrinterSystem::protectFiles(platform::ProtectedFiles files) {
    *protected_ = std::move(files);
}

} // namespace quor::platform::qt
