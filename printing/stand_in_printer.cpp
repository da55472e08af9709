/*
 * Provides a printer system whose device answers for resolution and page, so that positions can be
 * converted to dots, while its document, text and page calls report failure.
 */
#include "printing/stand_in_printer.h"

namespace quor::printing {

namespace {

using platform::PageGeometry;
using platform::PrintStatus;

// The page of a printer that is not there: its dots only serve the conversion.
class StandInContext final : public platform::PrinterContext {
public:
    // 300 / 25.4 is about 11.81 dots per millimetre, so 100 tenths become 118 dots. Both
    // resolutions must agree with kStandInPage.
    [[nodiscard]] int dotsPerInchX() const override { return 300; }
    [[nodiscard]] int dotsPerInchY() const override { return 300; }
    [[nodiscard]] PrintStatus startDocument(std::string_view) override {
        return PrintStatus::failure({});
    }
    [[nodiscard]] PrintStatus drawText(int, int, std::string_view) override {
        return PrintStatus::failure({});
    }
    [[nodiscard]] PrintStatus endPage() override { return PrintStatus::failure({}); }
    [[nodiscard]] PrintStatus endDocument() override { return PrintStatus::failure({}); }
    [[nodiscard]] std::optional<PageGeometry> pageGeometry() const override { return kStandInPage; }
};

} // namespace

std::string StandInPrinters::defaultPrinterEntry() {
    return "Bildschirm,Ansicht,Bildschirm";
}

std::unique_ptr<platform::PrinterContext>
StandInPrinters::createDevice(std::string_view, std::string_view, std::string_view) {
    // The names are ignored: every call gives a new context, owned by the caller.
    return std::make_unique<StandInContext>();
}

} // namespace quor::printing
