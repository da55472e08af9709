#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quor::platform {

// Driver names of the default-printer entry that lead to a usable device. With "CUPS" the
// device name is the print queue; with "PDF" the port is the path of the PDF file to write.
inline constexpr std::string_view kCupsDriver = "CUPS";
inline constexpr std::string_view kPdfDriver = "PDF";

// Outcome of one printer operation. On failure `reason` tells in German what went wrong
// (Windows-1252 bytes); it may be empty when the device gives no reason.
struct PrintStatus {
    bool ok = true;
    std::string reason;
    // A failure because the print service itself does not answer, not the printer.
    bool serviceUnreachable = false;
    // A job the spooler took but holds back, because the printer is stopped or the job is
    // held: the printer's name (Windows-1252); empty for a job on its way to the paper.
    std::string waitingAt;

    [[nodiscard]] static PrintStatus success() { return {}; }
    [[nodiscard]] static PrintStatus failure(std::string why) {
        return {false, std::move(why), false, {}};
    }
    [[nodiscard]] static PrintStatus unreachable(std::string why) {
        return {false, std::move(why), true, {}};
    }
    [[nodiscard]] static PrintStatus waiting(std::string printer) {
        return {true, {}, false, std::move(printer)};
    }
};

// The sheet and its printable area in dots of the device, as the device reports them.
struct PageGeometry {
    int paperWidth = 0;
    int paperHeight = 0;
    // The printable area within the sheet; its top-left corner is the origin of the dots.
    int printableLeft = 0;
    int printableTop = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

// An open printer device, what the old desktop called a printer device context. Positions are
// printer dots with the origin at the top left of the printable area, x to the right and y
// downward. One job is startDocument, any number of texts, endPage and endDocument.
class PrinterContext {
public:
    PrinterContext() = default;
    PrinterContext(const PrinterContext&) = delete;
    PrinterContext& operator=(const PrinterContext&) = delete;
    virtual ~PrinterContext() = default;

    // The resolution the device reports, in dots per inch.
    [[nodiscard]] virtual int dotsPerInchX() const = 0;
    [[nodiscard]] virtual int dotsPerInchY() const = 0;

    // Starts a job under the given name (Windows-1252).
    [[nodiscard]] virtual PrintStatus startDocument(std::string_view name) = 0;
    // Draws a Windows-1252 text with the top-left corner of its character cell at (x, y).
    [[nodiscard]] virtual PrintStatus drawText(int x, int y, std::string_view text) = 0;
    [[nodiscard]] virtual PrintStatus endPage() = 0;

    // Beyond the old device: what the form view and the test page need. A device that cannot
    // tell its page has none; one that cannot draw lines or small texts refuses them.
    [[nodiscard]] virtual std::optional<PageGeometry> pageGeometry() const { return std::nullopt; }
    // A straight line of the given width in dots.
    [[nodiscard]] virtual PrintStatus drawLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/,
                                               int /*width*/) {
        return PrintStatus::failure("Das Ger\xE4t kann keine Linien zeichnen");
    }
    // A text in a font of the given cell height in dots, the top-left of its cell at (x, y).
    [[nodiscard]] virtual PrintStatus drawSmallText(int /*x*/, int /*y*/, int /*height*/,
                                                    std::string_view /*text*/) {
        return PrintStatus::failure("Das Ger\xE4t kann keine kleinen Schriften drucken");
    }
    // Ends the job and hands it over; fails when the printer or spooler did not take it, and
    // tells when the spooler took it but holds it back.
    [[nodiscard]] virtual PrintStatus endDocument() = 0;
};

// A file by its device and inode, whatever names lead to it.
struct FileKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileKey&, const FileKey&) = default;
};

// The files that no print may write (the open folder), asked for whenever a job starts.
using ProtectedFiles = std::function<std::vector<FileKey>()>;

// The desktop's printers, as far as the program needs them.
class PrinterSystem {
public:
    PrinterSystem() = default;
    PrinterSystem(const PrinterSystem&) = delete;
    PrinterSystem& operator=(const PrinterSystem&) = delete;
    virtual ~PrinterSystem() = default;

    // The default-printer entry "device name,driver name,port" in Windows-1252; empty when the
    // desktop names none.
    [[nodiscard]] virtual std::string defaultPrinterEntry() = 0;

    // Opens a device from the three parts of an entry; nullptr when no usable device results
    // (unknown or empty driver, missing queue, ...).
    [[nodiscard]] virtual std::unique_ptr<PrinterContext> createDevice(std::string_view driverName,
                                                                       std::string_view deviceName,
                                                                       std::string_view port) = 0;

    // Names the files that a device writing into a file (a PDF) must refuse to write, on its
    // devices opened before and after. A device that writes no file has nothing to refuse.
    virtual void protectFiles(ProtectedFiles /*files*/) {}
};

} // namespace quor::platform
