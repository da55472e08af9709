#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
    // Ends the job and hands it over; fails when the printer or spooler did not take it, and
    // tells when the spooler took it but holds it back.
    [[nodiscard]] virtual PrintStatus endDocument() = 0;
};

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
};

} // namespace quor::platform
