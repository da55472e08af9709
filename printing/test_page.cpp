#include "printing/test_page.h"

#include "values/amount_text.h"

#include <cstdlib>
#include <string>

namespace quor::printing {

namespace {

constexpr int kScaleReach = 100; // tenths: the scales run from -10 to +10 mm
constexpr int kScaleInset = 80;  // tenths between a corner and its scales
// Tenths between the form's bottom-right corner and the scales across its edges: each clear
// of the other's reach and numbers, so that neither is drawn over the other.
constexpr int kCornerScaleInset = 2 * kScaleReach;
constexpr int kNumberHeight = 14; // tenths: small enough for a number every millimetre

// Draws on the page in form coordinates and stops at the first failure.
class FormPen {
public:
    FormPen(platform::PrinterContext& device, const PrinterDevice& printer)
        : device_(device), printer_(printer),
          lineWidth_(std::max<int>(1, printer.tenthsToDeviceX(2))) {}

    void line(int x1, int y1, int x2, int y2) {
        if (!status_.ok) {
            return;
        }
        const DevicePoint a = formPointDots(printer_, x1, y1);
        const DevicePoint b = formPointDots(printer_, x2, y2);
        status_ = device_.drawLine(a.x, a.y, b.x, b.y, lineWidth_);
    }

    void rectangle(int x, int y, int width, int height) {
        line(x, y, x + width, y);
        line(x + width, y, x + width, y + height);
        line(x + width, y + height, x, y + height);
        line(x, y + height, x, y);
    }

    // A small text with the top-left of its cell at (x, y).
    void text(int x, int y, int height, std::string_view text) {
        if (!status_.ok || text.empty()) {
            return;
        }
        const DevicePoint at = formPointDots(printer_, x, y);
        status_ = device_.drawSmallText(
            at.x, at.y,
            std::max<int>(1, printer_.tenthsToDeviceY(static_cast<std::int16_t>(height))), text);
    }

    // Width of a small text in tenths: the print font sets 0.6 of its height per character.
    static int textWidth(std::size_t characters, int height) {
        return static_cast<int>(characters) * height * 6 / 10;
    }

    void then(const platform::PrintStatus& next) {
        if (status_.ok) {
            status_ = next;
        }
    }
    [[nodiscard]] const platform::PrintStatus& status() const { return status_; }

private:
    platform::PrinterContext& device_;
    const PrinterDevice& printer_;
    int lineWidth_;
    platform::PrintStatus status_;
};

// Ticks every millimetre along an edge, longer each 5 and 10 mm, numbered each 10 mm.
void ruler(FormPen& pen, int length, bool horizontal) {
    for (int mm = 0; mm * 10 <= length; ++mm) {
        const int reach = mm % 10 == 0 ? 40 : (mm % 5 == 0 ? 25 : 15);
        const int at = mm * 10;
        if (horizontal) {
            pen.line(at, 0, at, reach);
        } else {
            pen.line(0, at, reach, at);
        }
        if (mm % 10 == 0 && mm > 0) {
            const std::string number = std::to_string(mm);
            const int half = FormPen::textWidth(number.size(), 20) / 2;
            if (horizontal) {
                pen.text(at - half, 45, 20, number);
            } else {
                pen.text(45, at - 10, 20, number);
            }
        }
    }
}

// A reading scale across an edge at `edge` (tenths along the scale), drawn at `across` the
// other way: ticks every 0.5 mm from -10 to +10 mm, numbers every millimetre in two rows, on a
// horizontal scale even ones above the line and odd ones below, on a vertical one both to the
// right, where a printer's left margin cannot cut them off.
void readingScale(FormPen& pen, int edge, int across, bool horizontal) {
    const auto tick = [&](int along, int from, int to) {
        if (horizontal) {
            pen.line(along, from, along, to);
        } else {
            pen.line(from, along, to, along);
        }
    };
    const auto label = [&](int along, int offset, std::string_view text) {
        const int half = FormPen::textWidth(text.size(), kNumberHeight) / 2;
        if (horizontal) {
            pen.text(along - half, across + offset, kNumberHeight, text);
        } else {
            pen.text(across + offset, along - kNumberHeight / 2, kNumberHeight, text);
        }
    };
    if (horizontal) {
        pen.line(edge - kScaleReach, across, edge + kScaleReach, across);
    } else {
        pen.line(across, edge - kScaleReach, across, edge + kScaleReach);
    }
    for (int half = -20; half <= 20; ++half) {
        const int along = edge + half * 5;
        const int reach = half == 0 ? 30 : (half % 2 == 0 ? 15 : 8);
        tick(along, across - reach, across + reach);
        if (half % 2 == 0) {
            const int mm = std::abs(half / 2);
            const bool even = mm % 2 == 0;
            const int offset = horizontal ? (even ? -32 - kNumberHeight : 32)
                                          : (even ? 38 + FormPen::textWidth(2, kNumberHeight) : 32);
            label(along, offset, std::to_string(mm));
        }
    }
    label(edge - kScaleReach - 25, -kNumberHeight / 2 - (horizontal ? kNumberHeight / 2 : 0), "-");
    label(edge + kScaleReach + 25, -kNumberHeight / 2 - (horizontal ? kNumberHeight / 2 : 0), "+");
}

} // namespace

TestPageMarks testPageMarks(const forms::FormDescription& form) {
    // Without boxes the form's own corner is all there is.
    TestPageMarks marks{{0, 0}, {form.width, form.height}, 2 * kScaleInset, 2 * kScaleInset};
    int nearest = -1;
    for (const forms::FormBox& box : form.boxes) {
        if (nearest < 0 || box.x + box.y < nearest) {
            nearest = box.x + box.y;
            marks.topLeft = {box.x, box.y};
            marks.boxWidth = box.width;
            marks.boxHeight = box.height;
        }
    }
    return marks;
}

DevicePoint formCornerDots(const PrinterDevice& printer) {
    const platform::PrinterContext* device = printer.deviceHandle();
    const std::optional<platform::PageGeometry> page =
        device != nullptr ? device->pageGeometry() : std::nullopt;
    if (!page) {
        return {};
    }
    return {static_cast<std::int16_t>(-page->printableLeft),
            static_cast<std::int16_t>(-page->printableTop)};
}

LayoutPosition formCornerTenths(const PrinterDevice& printer) {
    const platform::PrinterContext* device = printer.deviceHandle();
    const DevicePoint corner = formCornerDots(printer);
    if (device == nullptr) {
        return {};
    }
    // Dots back to tenths, rounded half away from zero.
    const auto tenths = [](int dots, int dpi) {
        const long long scaled = static_cast<long long>(std::abs(dots)) * 254;
        const auto magnitude = static_cast<std::int16_t>((scaled * 2 + dpi) / (2LL * dpi));
        return static_cast<std::int16_t>(dots < 0 ? -magnitude : magnitude);
    };
    return {tenths(corner.x, device->dotsPerInchX()), tenths(corner.y, device->dotsPerInchY())};
}

DevicePoint formPointDots(const PrinterDevice& printer, int x, int y) {
    const DevicePoint corner = formCornerDots(printer);
    const DevicePoint point{
        static_cast<std::int16_t>(corner.x + printer.tenthsToDeviceX(static_cast<std::int16_t>(x))),
        static_cast<std::int16_t>(corner.y +
                                  printer.tenthsToDeviceY(static_cast<std::int16_t>(y)))};
    return correctedPoint(point, printer);
}

TransferTemplate sampleFormRecord() {
    TransferTemplate record;
    record.setFormDate(19930201);
    record.setText(TextField::recipientName, "Empf\xE4nger Muster GmbH");
    record.setText(TextField::recipientAccount, "1234567890");
    record.setText(TextField::bankCode, "12345678");
    record.setText(TextField::bankName, "Musterbank");
    record.setAmount(parseAmount("1234.56").value);
    record.setText(TextField::purposeLine1, "Verwendungszweck");
    record.setText(TextField::referenceLine, "Rechnung 4711 vom 1.2.1993");
    record.setText(TextField::payerName, "Kontoinhaber");
    record.setText(TextField::payerAccount, "9876543210");
    return record;
}

SepaAccounts sampleSepaAccounts() {
    return {"DE89370400440532013000", "COBADEFFXXX", "DE02120300000000202051"};
}

platform::PrintStatus drawTestPage(platform::PrinterContext& device, const PrinterDevice& printer,
                                   const PrintLayout& layout, const forms::FormDescription& form,
                                   const TransferTemplate& record, const SepaAccounts* sepa) {
    FormPen pen(device, printer);
    pen.rectangle(0, 0, form.width, form.height);
    for (const forms::FormBox& box : form.boxes) {
        pen.rectangle(box.x, box.y, box.width, box.height);
        pen.text(box.x + 8, box.y + 6, 18, box.caption);
    }
    ruler(pen, form.width, true);
    ruler(pen, form.height, false);
    // The scales of the first mark cross its box's left edge halfway down and its top edge
    // halfway across, where the real box's edges cross them; those of the second cross the
    // form's right and bottom edges 20 mm from its corner.
    const TestPageMarks marks = testPageMarks(form);
    readingScale(pen, marks.topLeft.x, marks.topLeft.y + marks.boxHeight / 2, true);
    readingScale(pen, marks.topLeft.y, marks.topLeft.x + marks.boxWidth / 2, false);
    readingScale(pen, marks.bottomRight.x, marks.bottomRight.y - kCornerScaleInset, true);
    readingScale(pen, marks.bottomRight.y, marks.bottomRight.x - kCornerScaleInset, false);
    pen.then(printFields(device, printer, layout, computeDevicePositions(layout, printer), record,
                         sepa));
    return pen.status();
}

PrintJobResult runTestPrint(PrinterDevice& printer, const PrintLayout& layout,
                            const forms::FormDescription& form, const TransferTemplate& record,
                            const SepaAccounts* sepa, platform::MessageBoxes& owner) {
    const PrintJobResult result = printOnePage(printer, [&](platform::PrinterContext& device) {
        return drawTestPage(device, printer, layout, form, record, sepa);
    });
    reportPrintJob(result, owner);
    return result;
}

} // namespace quor::printing
