#include "printing/test_page.h"

#include "values/amount_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quor::printing {

using folder::PrintLayout;
using folder::SepaAccounts;
using folder::TextField;
using folder::TransferTemplate;

namespace {

constexpr int kScaleReach = 100;  // tenths: the scales run from -10 to +10 mm
constexpr int kNumberHeight = 14; // tenths: small enough for a number every millimetre
// Tenths between a scale's line and the near edge of its first and of its second row of
// numbers; a horizontal scale's rows are one number high apart, a vertical one's two digits
// wide.
constexpr int kNearRow = 32;
constexpr int kFarRowAcross = kNearRow + kNumberHeight + 4;
constexpr int kFarRowAlong = kNearRow + 2 * kNumberHeight * 6 / 10 + 6;
constexpr int kSignBeyond = 15; // tenths beyond each end of a scale: its "-" and "+"
constexpr int kBandMargin = 5;  // tenths around a scale that the ruler leaves free

// A rectangle in tenths from the form's corner.
struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] bool meets(const Area& other) const {
        return left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
};

// Draws on the page in form coordinates and stops at the first failure.
class FormPen {
public:
    FormPen(platform::PrinterContext& device, const PrinterDevice& printer,
            const PrintLayout& layout)
        : device_(device), printer_(printer), layout_(layout),
          lineWidth_(std::max<int>(1, printer.tenthsToDeviceX(2))) {}

    void line(int x1, int y1, int x2, int y2) {
        if (!status_.ok) {
            return;
        }
        const DevicePoint a = formPointDots(printer_, layout_, x1, y1);
        const DevicePoint b = formPointDots(printer_, layout_, x2, y2);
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
        const DevicePoint at = formPointDots(printer_, layout_, x, y);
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
    const PrintLayout& layout_;
    int lineWidth_;
    platform::PrintStatus status_;
};

// What a reading scale covers with its line, ticks, numbers and signs, and a little around.
Area scaleBand(const forms::ReadingScale& scale, bool horizontal) {
    const int alongReach = kScaleReach + kSignBeyond + kNumberHeight / 2 + kBandMargin;
    const int rows = horizontal ? kFarRowAcross + kNumberHeight
                                : kFarRowAlong + FormPen::textWidth(2, kNumberHeight);
    const int before = scale.numbersAfter ? 30 : rows; // 30: the reach of the tick at 0
    const int after = scale.numbersAfter ? rows : 30;
    const Area along{scale.edge - alongReach, scale.across - before - kBandMargin,
                     scale.edge + alongReach, scale.across + after + kBandMargin};
    return horizontal ? along : Area{along.top, along.left, along.bottom, along.right};
}

bool coversAny(const std::vector<Area>& bands, const Area& area) {
    return std::any_of(bands.begin(), bands.end(),
                       [&](const Area& band) { return band.meets(area); });
}

// Ticks every millimetre along an edge, longer each 5 and 10 mm, numbered each 10 mm; nothing
// where a reading scale stands.
void ruler(FormPen& pen, int length, bool horizontal, const std::vector<Area>& scales) {
    constexpr int kRulerNumberHeight = 20;
    for (int mm = 0; mm * 10 <= length; ++mm) {
        const int reach = mm % 10 == 0 ? 40 : (mm % 5 == 0 ? 25 : 15);
        const int at = mm * 10;
        const Area tick = horizontal ? Area{at, 0, at, reach} : Area{0, at, reach, at};
        if (!coversAny(scales, tick)) {
            if (horizontal) {
                pen.line(at, 0, at, reach);
            } else {
                pen.line(0, at, reach, at);
            }
        }
        if (mm % 10 == 0 && mm > 0) {
            const std::string number = std::to_string(mm);
            const int width = FormPen::textWidth(number.size(), kRulerNumberHeight);
            const Area cell =
                horizontal
                    ? Area{at - width / 2, 45, at + width / 2, 45 + kRulerNumberHeight * 6 / 5}
                    : Area{45, at - 10, 45 + width, at - 10 + kRulerNumberHeight * 6 / 5};
            if (!coversAny(scales, cell)) {
                pen.text(cell.left, cell.top, kRulerNumberHeight, number);
            }
        }
    }
}

// A reading scale across the form's edge at `scale.edge` (tenths along the scale), its line at
// `scale.across` the other way: ticks every 0.5 mm from -10 to +10 mm and numbers every
// millimetre on the scale's side in two rows, odd ones nearer the line, each centred on its
// tick.
void readingScale(FormPen& pen, const forms::ReadingScale& scale, bool horizontal) {
    const int edge = scale.edge;
    const int across = scale.across;
    const auto tick = [&](int along, int from, int to) {
        if (horizontal) {
            pen.line(along, from, along, to);
        } else {
            pen.line(from, along, to, along);
        }
    };
    // `offset`: from the line to the number's near edge, on the numbers' side.
    const auto number = [&](int along, int offset, std::string_view text) {
        const int width = FormPen::textWidth(text.size(), kNumberHeight);
        if (horizontal) {
            const int top = scale.numbersAfter ? across + offset : across - offset - kNumberHeight;
            pen.text(along - width / 2, top, kNumberHeight, text);
        } else {
            const int left = scale.numbersAfter ? across + offset : across - offset - width;
            pen.text(left, along - kNumberHeight / 2, kNumberHeight, text);
        }
    };
    // The signs beyond the ends, on the line.
    const auto sign = [&](int along, std::string_view text) {
        const int half = FormPen::textWidth(text.size(), kNumberHeight) / 2;
        if (horizontal) {
            pen.text(along - half, across - kNumberHeight, kNumberHeight, text);
        } else {
            pen.text(across - half, along - kNumberHeight / 2, kNumberHeight, text);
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
            const int far = horizontal ? kFarRowAcross : kFarRowAlong;
            number(along, mm % 2 == 1 ? kNearRow : far, std::to_string(mm));
        }
    }
    sign(edge - kScaleReach - kSignBeyond, "-");
    sign(edge + kScaleReach + kSignBeyond, "+");
}

constexpr std::array<std::pair<forms::ScaleMark, forms::ScaleAxis>, 4> kScales = {{
    {forms::ScaleMark::topLeft, forms::ScaleAxis::x},
    {forms::ScaleMark::topLeft, forms::ScaleAxis::y},
    {forms::ScaleMark::bottomRight, forms::ScaleAxis::x},
    {forms::ScaleMark::bottomRight, forms::ScaleAxis::y},
}};

} // namespace

TestPageMarks testPageMarks(const forms::FormDescription& form) {
    using forms::ScaleAxis;
    using forms::ScaleMark;
    return {{form.scale(ScaleMark::topLeft, ScaleAxis::x).edge,
             form.scale(ScaleMark::topLeft, ScaleAxis::y).edge},
            {form.scale(ScaleMark::bottomRight, ScaleAxis::x).edge,
             form.scale(ScaleMark::bottomRight, ScaleAxis::y).edge}};
}

folder::LayoutPosition formCornerTenths(const PrintLayout& layout) {
    const PrintLayout standard = folder::defaultPrintLayout();
    return {static_cast<std::int16_t>(layout.offsetX - standard.offsetX),
            static_cast<std::int16_t>(layout.offsetY - standard.offsetY)};
}

DevicePoint formPointDots(const PrinterDevice& printer, const PrintLayout& layout, int x, int y) {
    // As computeDevicePositions converts a field at the point less the standard offset.
    const PrintLayout standard = folder::defaultPrintLayout();
    const auto dots = [](std::int16_t offset, int tenths, auto convert) {
        return static_cast<std::int16_t>(convert(offset) +
                                         convert(static_cast<std::int16_t>(tenths)));
    };
    const auto toX = [&](std::int16_t tenths) { return printer.tenthsToDeviceX(tenths); };
    const auto toY = [&](std::int16_t tenths) { return printer.tenthsToDeviceY(tenths); };
    const DevicePoint point{dots(layout.offsetX, x - standard.offsetX, toX),
                            dots(layout.offsetY, y - standard.offsetY, toY)};
    return correctedPoint(point, printer);
}

ReadingFrame testPageReadingFrame(const PrintLayout& layout, const forms::FormDescription& form) {
    const TestPageMarks marks = testPageMarks(form);
    const folder::LayoutPosition corner = formCornerTenths(layout);
    return {{static_cast<std::int16_t>(corner.x + marks.topLeft.x),
             static_cast<std::int16_t>(corner.y + marks.topLeft.y)},
            marks.bottomRight.x - marks.topLeft.x,
            marks.bottomRight.y - marks.topLeft.y};
}

TransferTemplate sampleFormRecord() {
    TransferTemplate record;
    record.setFormDate(19930201);
    record.setText(TextField::recipientName, "Empf\xE4nger Muster GmbH");
    record.setText(TextField::recipientAccount, "1234567890");
    record.setText(TextField::bankCode, "12345678");
    record.setText(TextField::bankName, "Musterbank");
    record.setAmount(values::parseAmount("1234.56").value);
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
    FormPen pen(device, printer, layout);
    pen.rectangle(0, 0, form.width, form.height);
    for (const forms::FormBox& box : form.boxes) {
        pen.rectangle(box.x, box.y, box.width, box.height);
        pen.text(box.x + 8, box.y + 6, 18, box.caption);
    }
    std::vector<Area> bands;
    for (const auto& [mark, axis] : kScales) {
        bands.push_back(scaleBand(form.scale(mark, axis), axis == forms::ScaleAxis::x));
    }
    ruler(pen, form.width, true, bands);
    ruler(pen, form.height, false, bands);
    for (const auto& [mark, axis] : kScales) {
        readingScale(pen, form.scale(mark, axis), axis == forms::ScaleAxis::x);
    }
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
