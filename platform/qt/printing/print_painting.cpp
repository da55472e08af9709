/*
 * Draws a print job's texts and lines with a QPainter, in the printer's dots. paintPrint wraps the
 * painter in a PainterPrinterContext that carries the real device's resolution and page geometry,
 * and printFields then draws through it by way of the three paint functions.
 */
#include "platform/qt/printing/print_painting.h"

#include "platform/qt/printing/qt_printer.h"
#include "platform/windows1252.h"
#include "printing/print_job.h"

#include <QFontMetrics>
#include <QPen>
#include <QPoint>
#include <QString>

namespace quor::platform::qt {

namespace {

QString fromBytes(std::string_view bytes) {
    return QString::fromStdU16String(windows1252ToUtf16(bytes));
}

} // namespace

// The font stays set on the painter afterwards, so a run of fields sets it only once.
void paintFieldText(QPainter& painter, int dotsPerInchY, int x, int y, std::string_view text) {
    const QFont font = printFont(dotsPerInchY);
    if (painter.font() != font) {
        painter.setFont(font);
    }
    // Qt places text by its baseline; the old device placed the top of the cell.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), fromBytes(text));
}

void paintLine(QPainter& painter, int x1, int y1, int x2, int y2, int width) {
    QPen pen(painter.pen().color());
    // At least 1, because Qt treats a width of 0 as a hairline that ignores scaling.
    pen.setWidth(std::max(1, width));
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    painter.drawLine(QPoint(x1, y1), QPoint(x2, y2));
    painter.restore();
}

void paintSmallText(QPainter& painter, int x, int y, int height, std::string_view text) {
    // The size from printFont is overridden at once by the height in pixels, which must be above
    // 0.
    QFont font = printFont(72);
    font.setPixelSize(std::max(1, height));
    painter.save();
    painter.setFont(font);
    // The ascent must be read after setFont, or it would belong to the previous font.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), fromBytes(text));
    painter.restore();
}

// QPainter's drawText returns no result, so success is reported each time.
PrintStatus PainterPrinterContext::drawText(int x, int y, std::string_view text) {
    paintFieldText(painter_, dotsPerInchY_, x, y, text);
    return PrintStatus::success();
}

PrintStatus PainterPrinterContext::drawLine(int x1, int y1, int x2, int y2, int width) {
    paintLine(painter_, x1, y1, x2, y2, width);
    return PrintStatus::success();
}

PrintStatus PainterPrinterContext::drawSmallText(int x, int y, int height, std::string_view text) {
    paintSmallText(painter_, x, y, height, text);
    return PrintStatus::success();
}

void paintPrint(QPainter& painter, const printing::PrinterDevice& printer,
                const folder::PrintLayout& layout, const folder::TransferTemplate& record,
                const folder::SepaAccounts* sepa) {
    const platform::PrinterContext* device = printer.deviceHandle();
    // Without a device there is no resolution or page geometry to draw by, so nothing is painted.
    if (device == nullptr) {
        return;
    }
    PainterPrinterContext context(painter, device->dotsPerInchX(), device->dotsPerInchY(),
                                  device->pageGeometry());
    // The very drawing of the job: what it prints, in its order, at its dots.
    (void)printing::printFields(context, printer, layout,
                                printing::computeDevicePositions(layout, printer), record, sepa);
}

} // namespace quor::platform::qt
