#pragma once

#include "platform/printer.h"

#include <memory>
#include <string>
#include <string_view>

namespace quor::printing {

// A4 at 300 dots per inch without margins, the page of the PDF printer.
inline constexpr platform::PageGeometry kStandInPage{2480, 3508, 0, 0, 2480, 3508};

// Stands in for a printer that is not there, so that the form view still converts its dots:
// 300 dots per inch on kStandInPage, and every print job fails. Its entry must pass the entry
// rules like any other (each part at least two characters), or the device would not open and
// every dot would be 0.
class StandInPrinters final : public platform::PrinterSystem {
public:
    [[nodiscard]] std::string defaultPrinterEntry() override;
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
        createDevice(std::string_view, std::string_view, std::string_view) override;
};

} // namespace quor::printing
