#include "printing/printer_device.h"

#include <algorithm>

namespace quor::printing {

using values::SixByteReal;

namespace {

constexpr std::string_view kJobName = "Quor";

// The text before the first comma (empty when there is none) and the rest of s behind that
// comma (all of s when there is none).
std::string takeUpToComma(std::string_view& s) {
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) {
        return {};
    }
    std::string part(s.substr(0, comma));
    s.remove_prefix(comma + 1);
    return part;
}

// Keeps only the low 16 bits, as the 16-bit program did.
std::int16_t lowWord(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

bool usableResolution(int dotsPerInch) {
    return dotsPerInch > 0 && dotsPerInch <= PrinterDevice::kMaxDotsPerInch;
}

} // namespace

std::optional<PrinterEntry> splitPrinterEntry(std::string_view entry) {
    if (entry.size() < 2) {
        return std::nullopt;
    }
    std::string_view rest = entry;
    PrinterEntry parts;
    parts.deviceName = takeUpToComma(rest);
    if (rest.size() < 2) {
        return std::nullopt;
    }
    parts.driverName = takeUpToComma(rest);
    if (rest.size() < 2) {
        return std::nullopt;
    }
    parts.port = std::string(rest);
    return parts;
}

SixByteReal dotsPerMillimetre(int dotsPerInch) {
    // Dividing by a non-zero constant cannot fail for a 32-bit dividend.
    return values::realDivide(values::realFromInteger(dotsPerInch), kMillimetresPerInch)
        .value_or(values::realZero());
}

std::int16_t tenthsToDots(std::int16_t tenths, SixByteReal dotsPerMm) {
    const SixByteReal distance = values::realFromInteger(tenths);
    const std::optional<SixByteReal> product = values::realMultiply(distance, dotsPerMm);
    if (!product) {
        return 0;
    }
    const std::optional<SixByteReal> dots = values::realDivide(*product, kTenthsPerMillimetre);
    if (!dots) {
        return 0;
    }
    // Within 32 bits for every 16-bit distance at the resolutions a device may report.
    const std::optional<std::int32_t> rounded = values::realRound(*dots);
    return rounded ? lowWord(*rounded) : std::int16_t{0};
}

void PrinterDevice::openPrinterDevice() {
    closePrinterDevice();
    const std::string entry = printers_.defaultPrinterEntry();
    // The entry ends at a zero byte and fills at most the 79 characters of the buffer.
    const std::string_view read =
        std::string_view(entry).substr(0, std::min(entry.find('\0'), kDocumentNameSize - 1));
    setDocumentName(read);

    const std::optional<PrinterEntry> parts = splitPrinterEntry(read);
    if (!parts) {
        return;
    }
    device_ = printers_.createDevice(parts->driverName, parts->deviceName, parts->port);
    if (device_ && (!usableResolution(device_->dotsPerInchX()) ||
                    !usableResolution(device_->dotsPerInchY()))) {
        device_.reset();
    }
    const int dpiX = device_ ? device_->dotsPerInchX() : 0;
    const int dpiY = device_ ? device_->dotsPerInchY() : 0;
    dotsPerMmX_ = dotsPerMillimetre(dpiX);
    dotsPerMmY_ = dotsPerMillimetre(dpiY);
    if (device_) {
        deviceName_ = parts->deviceName;
    }
    setDocumentName(kJobName);
}

void PrinterDevice::closePrinterDevice() {
    device_.reset();
    deviceName_.clear();
}

std::string_view PrinterDevice::documentName() const {
    const auto end = std::find(documentName_.begin(), documentName_.end(), '\0');
    return {documentName_.data(), static_cast<std::size_t>(end - documentName_.begin())};
}

void PrinterDevice::setDocumentName(std::string_view text) {
    const std::size_t length = std::min(text.size(), kDocumentNameSize - 1);
    std::copy_n(text.begin(), length, documentName_.begin());
    documentName_[length] = '\0';
}

} // namespace quor::printing
