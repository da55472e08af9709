#pragma once

#include "folder/print_layout.h"
#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"
#include "platform/printer.h"
#include "printing/printer_device.h"

#include <QPainter>
#include <optional>
#include <string_view>

namespace quor::platform::qt {

// The drawing that a printer page and the form view share, so that both put every text, line
// and small text at the same dot: the print font, the text's cell placed by its top-left
// corner, lines of a width in dots.
void paintFieldText(QPainter& painter, int dotsPerInchY, int x, int y, std::string_view text);
void paintLine(QPainter& painter, int x1, int y1, int x2, int y2, int width);
void paintSmallText(QPainter& painter, int x, int y, int height, std::string_view text);

// A printer context that draws on a painter the caller prepared, one unit per printer dot with
// the origin at the print's origin: the form view draws the print through it on the screen
// with the resolution and page of the printer it stands for. Jobs always succeed.
class PainterPrinterContext final : public platform::PrinterContext {
public:
    PainterPrinterContext(QPainter& painter, int dotsPerInchX, int dotsPerInchY,
                          std::optional<PageGeometry> page)
        : painter_(painter), dotsPerInchX_(dotsPerInchX), dotsPerInchY_(dotsPerInchY), page_(page) {
    }

    [[nodiscard]] int dotsPerInchX() const override { return dotsPerInchX_; }
    [[nodiscard]] int dotsPerInchY() const override { return dotsPerInchY_; }
    [[nodiscard]] PrintStatus startDocument(std::string_view) override {
        return PrintStatus::success();
    }
    [[nodiscard]] PrintStatus drawText(int x, int y, std::string_view text) override;
    [[nodiscard]] PrintStatus endPage() override { return PrintStatus::success(); }
    [[nodiscard]] std::optional<PageGeometry> pageGeometry() const override { return page_; }
    [[nodiscard]] PrintStatus drawLine(int x1, int y1, int x2, int y2, int width) override;
    [[nodiscard]] PrintStatus drawSmallText(int x, int y, int height,
                                            std::string_view text) override;
    [[nodiscard]] PrintStatus endDocument() override { return PrintStatus::success(); }

private:
    QPainter& painter_;
    int dotsPerInchX_;
    int dotsPerInchY_;
    std::optional<PageGeometry> page_;
};

// Draws the print of a record exactly as the printer does, through a printer context on the
// painter: printFields with the device positions of the layout. The painter has one unit per
// printer dot with its origin at the printer's origin.
void paintPrint(QPainter& painter, const printing::PrinterDevice& printer,
                const folder::PrintLayout& layout, const folder::TransferTemplate& record,
                const folder::SepaAccounts* sepa = nullptr);

} // namespace quor::platform::qt
