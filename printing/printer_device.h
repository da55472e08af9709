#pragma once

#include "forms/printer_correction.h"
#include "platform/printer.h"
#include "values/six_byte_real.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quor::printing {

// 25.4 millimetres to the inch and the divisor that turns tenths into millimetres.
inline constexpr values::SixByteReal kMillimetresPerInch =
    values::realFromBytes(0x85, 0x33, 0x33, 0x33, 0x33, 0x4B);
inline constexpr values::SixByteReal kTenthsPerMillimetre =
    values::realFromBytes(0x84, 0x00, 0x00, 0x00, 0x00, 0x20);

// The three parts of a default-printer entry "device name,driver name,port".
struct PrinterEntry {
    std::string deviceName;
    std::string driverName;
    std::string port;

    friend bool operator==(const PrinterEntry&, const PrinterEntry&) = default;
};

// Splits an entry at its first two commas; further commas stay in the port and no blanks are
// trimmed. No value when the entry, or what is left after the first or the second comma, is
// shorter than two characters: then no device is opened.
[[nodiscard]] std::optional<PrinterEntry> splitPrinterEntry(std::string_view entry);

// dots per inch / 25.4, in six-byte arithmetic; zero for zero.
[[nodiscard]] values::SixByteReal dotsPerMillimetre(int dotsPerInch);

// tenths * dotsPerMm / 10, rounded half away from zero, low 16 bits kept.
[[nodiscard]] std::int16_t tenthsToDots(std::int16_t tenths, values::SixByteReal dotsPerMm);

// The default printer, opened once at start-up and released at the end of the run. Every
// print job goes through it.
class PrinterDevice {
public:
    static constexpr std::size_t kDocumentNameSize = 80;
    // Resolutions beyond this cannot be converted without leaving 32 bits on the way.
    static constexpr int kMaxDotsPerInch = 65535;

    explicit PrinterDevice(platform::PrinterSystem& printers) : printers_(printers) {}
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    // Reads the default-printer entry, opens the device and takes its resolution.
    void openPrinterDevice();
    void closePrinterDevice();

    [[nodiscard]] std::int16_t tenthsToDeviceX(std::int16_t tenths) const {
        return tenthsToDots(tenths, dotsPerMmX_);
    }
    [[nodiscard]] std::int16_t tenthsToDeviceY(std::int16_t tenths) const {
        return tenthsToDots(tenths, dotsPerMmY_);
    }

    // The open device, or nullptr.
    [[nodiscard]] platform::PrinterContext* deviceHandle() const { return device_.get(); }
    [[nodiscard]] values::SixByteReal dotsPerMmX() const { return dotsPerMmX_; }
    [[nodiscard]] values::SixByteReal dotsPerMmY() const { return dotsPerMmY_; }
    // The entry as read until a device was opened, then "Quor"; up to its terminator.
    [[nodiscard]] std::string_view documentName() const;
    // The device name of the entry that was opened (the key of its printer correction); empty
    // when no device is open.
    [[nodiscard]] const std::string& deviceName() const { return deviceName_; }

    // What this printer needs on top of every layout; applied to the device positions of every
    // job. None by default.
    [[nodiscard]] const forms::PrinterCorrection& correction() const { return correction_; }
    void setCorrection(const forms::PrinterCorrection& correction) { correction_ = correction; }

private:
    void setDocumentName(std::string_view text);

    platform::PrinterSystem& printers_;
    std::unique_ptr<platform::PrinterContext> device_;
    values::SixByteReal dotsPerMmX_{};
    values::SixByteReal dotsPerMmY_{};
    std::array<char, kDocumentNameSize> documentName_{};
    std::string deviceName_;
    forms::PrinterCorrection correction_;
};

} // namespace quor::printing
