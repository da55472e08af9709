#pragma once

#include "platform/printer.h"

#include <QFont>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

namespace quor::platform::qt {

// Printers through Qt PrintSupport, in high resolution, one page per job, no scaling and no
// margins of the program's own. The origin of the dots is the top left of the printable area:
//  - driver CUPS: the named CUPS queue; the printable area is the imageable area of the
//    queue's default paper as the queue reports it (the paper less its hardware margins), the
//    page size and resolution are the queue's defaults;
//  - driver PDF: a PDF file at the port's path, 300 dots per inch, A4 portrait; a PDF has no
//    hardware margins, so the printable area is the whole sheet and the origin its corner.
// Driver names compare without regard to ASCII case. Texts are printed in one monospaced font
// of 12 points (see printFont) with the top of the character cell at the given y.
class QtPrinterSystem final : public platform::PrinterSystem {
public:
    // desktop.ini's [windows] device= when it is set, else the CUPS default destination
    // (PRINTER, LPDEST and the user's lpoptions count, as in every CUPS program) as
    // "queue,CUPS,queue"; empty when there is neither.
    [[nodiscard]] std::string defaultPrinterEntry() override;

    // Needs a QGuiApplication; without one there is no device.
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view driverName, std::string_view deviceName,
                 std::string_view port) override;

    // A PDF device opens its file itself when a job starts, refuses it when it is one of these
    // files (by device and inode, so also through a link), and has the job written into the
    // very file it checked.
    void protectFiles(platform::ProtectedFiles files) override;

private:
    std::shared_ptr<platform::ProtectedFiles> protected_ =
        std::make_shared<platform::ProtectedFiles>();
};

// The CUPS default destination as an entry, or empty when CUPS names none or is unreachable.
[[nodiscard]] std::string cupsDefaultPrinterEntry();

// Whether the CUPS scheduler answers at all, apart from what it says about a queue.
[[nodiscard]] bool cupsServiceAnswers();

// The print font's file inside the program's resources: Liberation Mono, built in from the
// Debian package at build time, so that every machine prints with the metrics the layouts were
// measured with (ten characters to the inch), whatever fonts it has.
inline constexpr const char* kPrintFontResource = ":/quor/fonts/LiberationMono-Regular.ttf";

// The built-in Liberation Mono at 12 points at the given resolution, without kerning.
[[nodiscard]] QFont printFont(int dotsPerInch);

// A Windows-1252 rendering of a message from the system; characters the code page lacks
// become '?'.
[[nodiscard]] std::string toWindows1252Lossy(const QString& text);

} // namespace quor::platform::qt
