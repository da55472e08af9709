/*
 * Draws a sheet of paper with a form and the text a printer would put on it, and lets the user
 * shift the whole print, a single field or a background picture. The canvas converts between
 * widget pixels, printer dots and tenths of a millimetre and turns mouse and keys into moves; the
 * dialog around it holds the number fields and buttons. Both work on one layout session: the
 * canvas writes a move there, rechecks and emits a signal, and the dialog refreshes its controls.
 * Typed values go through the session to the canvas. The picture bypasses the session, so undo
 * does not touch it, and it is handed out on accept.
 */
#include "platform/qt/formview/form_view.h"

#include "platform/qt/dialog/dialog_units.h"
#include "platform/qt/dialog/german_qt_texts.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"
#include "platform/qt/dialog/window_placement.h"
#include "platform/qt/printing/print_painting.h"
#include "printing/print_job.h"
#include "printing/sepa_print.h"
#include "printing/test_page.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quor::platform::qt {

namespace {

// The grey border around the sheet, in widget pixels whatever the zoom. The transform, the size
// hint and the fitting all count with it, so they must use the same value.
constexpr int kMarginPixels = 16;
// Limits for typed, stepped and fitted zooms alike. The lower one is above zero, so the sheet
// transform can be inverted for mouse positions.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
constexpr double kZoomStep = 1.25;
// Height of the box captions in tenths of a millimetre: 18 is 1.8 mm, about 21 dots at 300 dpi.
constexpr int kCaptionTenths = 18;

// A4 at 300 dots per inch without margins, the page of the PDF printer.
constexpr platform::PageGeometry kStandInPage{2480, 3508, 0, 0, 2480, 3508};

// The page of a printer that is not there: its dots only serve the conversion.
class StandInContext final : public platform::PrinterContext {
public:
    [[nodiscard]] int dotsPerInchX() const override { return 300; }
    [[nodiscard]] int dotsPerInchY() const override { return 300; }
    // Nothing can be printed through this context: the document, text and page calls all report
    // failure, and just the resolution and the page are of use.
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

// Its entry must pass the entry rules like any other (each part at least two characters), or
// the device would not open and every dot would be 0.
class StandInPrinters final : public platform::PrinterSystem {
public:
    [[nodiscard]] std::string defaultPrinterEntry() override {
        return "Bildschirm,Ansicht,Bildschirm";
    }
    // The names are ignored: whatever entry is asked for, the caller gets a new context that it
    // owns.
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view, std::string_view, std::string_view) override {
        return std::make_unique<StandInContext>();
    }
};

QString text(std::string_view bytes) {
    return fromWindows1252(bytes);
}

// Dots to tenths of a millimetre, rounded.
int dotsToTenths(double dots, int dpi) {
    // An inch has 254 tenths of a millimetre, so 100 dots at 300 dpi are 84.67 and give 85. lround
    // rounds halves away from zero, so a move to the left and one to the right come out equally
    // long.
    return static_cast<int>(std::lround(dots * 254.0 / dpi));
}

} // namespace

// A 48 by 48 pixel hint on a transparent ground: X grows to the right and Y downward from the
// top-left corner, so a positive value moves that way.
QPixmap plusDirectionPixmap() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::black);
    // The corner, an arrow to the right and one downward.
    painter.drawLine(6, 10, 40, 10);
    painter.drawPolygon(QPolygonF({QPointF(44, 10), QPointF(37, 6), QPointF(37, 14)}));
    painter.drawLine(6, 10, 6, 40);
    painter.drawPolygon(QPolygonF({QPointF(6, 44), QPointF(2, 37), QPointF(10, 37)}));
    QFont font = dialogFont();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(24, 12, 22, 14), Qt::AlignCenter, QStringLiteral("+X"));
    painter.drawText(QRect(10, 26, 22, 14), Qt::AlignCenter, QStringLiteral("+Y"));
    return pixmap;
}

void paintPrint(QPainter& painter, const printing::PrinterDevice& printer,
                const PrintLayout& layout, const TransferTemplate& record,
                const SepaAccounts* sepa) {
    // The painter must already stand in printer dots with its origin at the corner of the
    // printable area, since the positions count from there. Without an open device there is no
    // resolution to draw with, and nothing is painted.
    const platform::PrinterContext* device = printer.deviceHandle();
    if (device == nullptr) {
        return;
    }
    PainterPrinterContext context(painter, device->dotsPerInchX(), device->dotsPerInchY(),
                                  device->pageGeometry());
    // The very drawing of the job: what it prints, in its order, at its dots.
    (void)printing::printFields(context, printer, layout,
                                printing::computeDevicePositions(layout, printer), record, sepa);
}

// ---- FormCanvas ----

FormCanvas::FormCanvas(forms::LayoutSession& session, const printing::PrinterDevice& printer,
                       const forms::FormDescription& form, const TransferTemplate& record,
                       std::optional<SepaAccounts> sepa, QWidget* parent)
    : QWidget(parent), session_(session), printer_(printer), form_(form), record_(record),
      sepa_(std::move(sepa)) {
    // Resolution and page are read once, here; later conversions rely on the device staying the
    // same while the canvas lives. Without a device the 300 dpi of the members and the A4 page
    // apply together.
    const platform::PrinterContext* device = printer_.deviceHandle();
    if (device != nullptr) {
        dpiX_ = device->dotsPerInchX();
        dpiY_ = device->dotsPerInchY();
        page_ = device->pageGeometry().value_or(kStandInPage);
    } else {
        page_ = kStandInPage;
    }
    // Focus by Tab and by click, because the arrow keys work on the canvas itself.
    setFocusPolicy(Qt::StrongFocus);
    // Move events also come with no button held, which lets the cursor change over a field before
    // it is dragged.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Formular"));
    // Qt then does not clear the background before painting. This holds because paintEvent fills
    // the whole widget first; a paint that left a gap would show old pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    recheck();
    resizeToZoom();
}

double FormCanvas::pixelsPerDotAtFullSize() const {
    const QScreen* shown = screen();
    // The physical density makes a millimetre on the screen one of the paper. A 96 dpi screen and
    // a 300 dpi printer give 0.32 pixels per dot, so 2480 dots of A4 width become about 794
    // pixels.
    double screenDpi = shown != nullptr ? shown->physicalDotsPerInchX() : 0;
    // Some screens report no size or an absurd one. Written as a negation, the test also sends a
    // NaN to the logical density.
    if (!(screenDpi > 10 && screenDpi < 2000)) {
        screenDpi = logicalDpiX();
    }
    return screenDpi / dpiX_;
}

double FormCanvas::scale() const {
    return zoom_ * pixelsPerDotAtFullSize();
}

QTransform FormCanvas::sheetToWidget() const {
    QTransform transform;
    // Qt applies the last call first: a point is scaled and then moved, so the margin stays in
    // unscaled pixels.
    transform.translate(kMarginPixels, kMarginPixels);
    // Dots need not be square. At 600 by 300 dpi a dot is twice as high as wide, and the factor
    // dpiX / dpiY doubles the vertical scale to keep the sheet's proportions.
    transform.scale(scale(), scale() * dpiX_ / dpiY_);
    return transform;
}

QPointF FormCanvas::toSheetDots(QPointF widgetPoint) const {
    // Gives dots from the corner of the paper, not of the printable area; points in the grey
    // border come out negative or beyond the page.
    return sheetToWidget().inverted().map(widgetPoint);
}

QPointF FormCanvas::formDots(int x, int y) const {
    // The form lies at the sheet's corner; its tenths convert as the printer's do.
    return {static_cast<double>(printer_.tenthsToDeviceX(static_cast<std::int16_t>(x))),
            static_cast<double>(printer_.tenthsToDeviceY(static_cast<std::int16_t>(y)))};
}

QSize FormCanvas::sizeHint() const {
    // The mapped rectangle already begins after the left and top margin, so one margin is added at
    // the far side. With 0.32 pixels per dot the A4 width ends at 809.6, is rounded up to 810 and
    // gives a widget 826 pixels wide.
    const QRectF sheet = sheetToWidget().mapRect(QRectF(0, 0, page_.paperWidth, page_.paperHeight));
    return {static_cast<int>(std::ceil(sheet.right())) + kMarginPixels,
            static_cast<int>(std::ceil(sheet.bottom())) + kMarginPixels};
}

void FormCanvas::resizeToZoom() {
    // The scroll area does not resize the canvas, so the canvas has to take its own size; the
    // scroll range follows from it. The update is needed besides, as a size that rounds to the
    // same pixels triggers no repaint.
    resize(sizeHint());
    update();
}

void FormCanvas::setZoom(double zoom) {
    // Clamped before the comparison, so that further steps at a limit count as no change and send
    // no signal.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_) {
        return;
    }
    zoom_ = zoom;
    resizeToZoom();
    emit zoomChanged(zoom_);
}

double FormCanvas::zoomToFit(QSize available) const {
    // The inverse of the size hint. With 0.32 pixels per dot and 826 pixels of width, (826 - 33) /
    // 793.6 gives a zoom of about 0.999, whose sheet still fits after rounding up.
    const double perDot = pixelsPerDotAtFullSize();
    // A pixel to spare: the sheet's size is rounded up, and a pixel too many brings a scroll bar.
    const double across =
        (available.width() - 2.0 * kMarginPixels - 1) / (page_.paperWidth * perDot);
    const double down = (available.height() - 2.0 * kMarginPixels - 1) /
                        (page_.paperHeight * perDot * dpiX_ / dpiY_);
    // The tighter direction decides. A space smaller than the margins gives a negative value,
    // which the clamp lifts to the smallest zoom.
    return std::clamp(std::min(across, down), kMinZoom, kMaxZoom);
}

void FormCanvas::setPicture(std::optional<FormPicture> picture) {
    picture_ = std::move(picture);
    // The shrunk copy must go, because paintPicture compares just its size: a new picture drawn
    // equally large would otherwise show the old pixels. No signal is sent, so the caller
    // refreshes the picture fields itself.
    shrunkPicture_ = QImage();
    update();
}

void FormCanvas::placePicture(int x, int y, double dotsPerInch) {
    if (!picture_) {
        return;
    }
    // The shrunk copy can stay: a move does not change its size, and a new resolution leads to
    // another size, which paintPicture notices. No pictureMoved is sent, since the values come
    // from the fields that would show them.
    picture_->x = x;
    picture_->y = y;
    picture_->dotsPerInch = dotsPerInch;
    update();
}

bool FormCanvas::printsField(int field) const {
    // The range is tested first, so that the cast and the lookup of the box see valid field
    // numbers alone.
    return field >= 0 && field < static_cast<int>(PrintLayout::fieldCount) &&
           form_.boxOf(static_cast<forms::FormField>(field)) != nullptr;
}

int FormCanvas::nextPrintedField(int from, int step) const {
    // Begins beside the given field, not at it, and does not wrap: past either end the whole print
    // is the answer. Passing the field count with step -1 starts at the last field.
    for (int field = from + step; field >= 0 && field < static_cast<int>(PrintLayout::fieldCount);
         field += step) {
        if (printsField(field)) {
            return field;
        }
    }
    return kWholePrint;
}

void FormCanvas::selectField(int field) {
    // A number outside the fields falls back to the whole print instead of being refused.
    if (field < kWholePrint || field >= static_cast<int>(PrintLayout::fieldCount)) {
        field = kWholePrint;
    }
    // This also ends the circle with the dialog's field list: the signal sets the list, the list
    // calls back with the same field, and the call stops here.
    if (field == selected_) {
        return;
    }
    selected_ = field;
    update();
    emit selectionChanged(selected_);
}

QRectF FormCanvas::fieldDots(int field) const {
    // The whole print has no rectangle of its own and gives an empty one.
    if (field < 0 || field >= static_cast<int>(PrintLayout::fieldCount)) {
        return {};
    }
    const std::size_t index = static_cast<std::size_t>(field);
    // The length comes from the text as printed, with the SEPA variant when accounts were given,
    // so that the outline covers what is on the paper.
    const std::size_t characters = (sepa_ ? printing::sepaFieldText(record_, *sepa_, index)
                                          : printing::printedFieldText(record_, index))
                                       .size();
    const auto length = static_cast<double>(characters);
    // Computed anew from the session at each call, so a rectangle follows a drag without a cache
    // to refresh. The positions count from the printable area, hence its corner is added below. A
    // cell is a tenth of an inch wide and a sixth high: 27 characters at 300 dpi take 810 by 50
    // dots.
    const printing::DevicePositions positions =
        printing::computeDevicePositions(session_.layout(), printer_);
    // Where the print starts the text: the SEPA form's amount stands right-aligned.
    const int indent = sepa_ ? printing::sepaTextIndentDots(printer_, index, characters) : 0;
    // At least one cell wide, so that an empty field can still be caught.
    return {page_.printableLeft + static_cast<double>(positions[index].x + indent),
            page_.printableTop + static_cast<double>(positions[index].y),
            std::max(1.0, length) * dpiX_ / 10.0, dpiY_ / 6.0};
}

QRectF FormCanvas::fieldRect(int field) const {
    return sheetToWidget().mapRect(fieldDots(field));
}

int FormCanvas::fieldAt(QPointF widgetPoint) const {
    // From the last field to the first: where fields overlap, the one with the higher number is
    // caught, which is also the one whose outline is painted later. The two spare pixels count on
    // the screen, so small fields stay easy to hit at a low zoom.
    for (int field = static_cast<int>(PrintLayout::fieldCount) - 1; field >= 0; --field) {
        if (printsField(field) && fieldRect(field).adjusted(-2, -2, 2, 2).contains(widgetPoint)) {
            return field;
        }
    }
    return kWholePrint;
}

void FormCanvas::recheck() {
    // The result is kept for the red outlines and the tooltips. It is as old as the last call, so
    // a change of the layout must be followed by layoutChanged.
    checks_ = printing::checkPrintedFields(form_, session_.layout(), printer_, record_,
                                           sepa_ ? &*sepa_ : nullptr);
}

void FormCanvas::layoutChanged() {
    recheck();
    update();
}

void FormCanvas::paintPicture(QPainter& painter) const {
    // The caller has made sure that there is a picture with pixels and a resolution above zero,
    // which the division below needs.
    const QImage& image = picture_->image;
    // The picture's own resolution gives its size on paper, the printer's its dots: 2480 pixels at
    // 300 dpi become 4960 dots on a 600 dpi printer.
    const QRectF sheet(formDots(picture_->x, picture_->y),
                       QSizeF(image.width() * dpiX_ / picture_->dotsPerInch,
                              image.height() * dpiY_ / picture_->dotsPerInch));
    const QRectF shown = painter.transform().mapRect(sheet);
    // On a screen with a scale factor one widget pixel is several real ones. The copy is made in
    // real pixels, or it would look coarse there.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels((shown.size() * ratio).toSize());
    // An empty target must also end here, as there is no size to shrink to. The width alone
    // decides, since normally both directions shrink together.
    if (pixels.width() >= image.width() || pixels.isEmpty()) {
        // Enlarged: interpolated, without steps.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(sheet, image);
        return;
    }
    // Shrunk by averaging its pixels, once per size: a painter's scaling samples the picture and
    // drops the thin lines of a scan between its samples.
    if (shrunkPicture_.size() != pixels) {
        shrunkPicture_ = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Tells the painter that the copy holds real pixels: at factor 2 a copy 1000 pixels wide
        // is drawn 500 widget pixels wide, as wide as the rectangle it stands for.
        shrunkPicture_.setDevicePixelRatio(ratio);
    }
    painter.save();
    // The copy is already as large as on the screen; under the sheet's transform it would be
    // scaled a second time. The painter is restored afterwards, because paintEvent goes on in
    // sheet dots.
    painter.resetTransform();
    painter.drawImage(shown.topLeft(), shrunkPicture_);
    painter.restore();
}

void FormCanvas::paintForm(QPainter& painter) const {
    // A usable picture replaces the drawn form altogether. One without pixels or resolution is
    // passed over, and the form is drawn as if there were none.
    if (picture_ && !picture_->image.isNull() && picture_->dotsPerInch > 0) {
        paintPicture(painter);
        return;
    }
    QPen pen(QColor(120, 120, 120));
    // A cosmetic pen keeps its width in screen pixels. Otherwise it would be one printer dot wide
    // and nearly vanish at a small zoom.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(QColor(255, 250, 235));
    // The second point is the opposite corner, not a size; the same goes for the boxes below.
    painter.drawRect(QRectF(formDots(0, 0), formDots(form_.width, form_.height)));
    painter.setBrush(Qt::NoBrush);
    QFont captionFont = painter.font();
    // The painter works in sheet dots, so this pixel size is one in dots and the captions grow
    // with the zoom. At least 1, as Qt refuses a font size of 0.
    captionFont.setPixelSize(std::max(1, static_cast<int>(formDots(0, kCaptionTenths).y())));
    painter.setFont(captionFont);
    for (const forms::FormBox& box : form_.boxes) {
        const QRectF rect(formDots(box.x, box.y), formDots(box.x + box.width, box.y + box.height));
        painter.drawRect(rect);
        // Keeps the caption 0.8 mm from the left edge and 0.4 mm from the top edge of its box.
        const QPointF inset = formDots(8, 4);
        painter.drawText(rect.adjusted(inset.x(), inset.y(), 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         text(box.caption));
    }
    // Cells of the boxes that take one character each.
    for (std::size_t i = 0; i < forms::kFormFieldCount; ++i) {
        const auto field = static_cast<forms::FormField>(i);
        const forms::FormBox* box = form_.boxOf(field);
        const forms::FieldPlacement& placement = form_.placement(field);
        // A pitch of 0 marks a box without cells.
        if (box == nullptr || placement.cellPitchHundredths == 0) {
            continue;
        }
        // Starts at 1, because the box's own edge bounds the first cell: a capacity of 27 gives 26
        // lines. They stand in the lower third, below the caption; in a box 60 tenths high they
        // run from 40 to 60.
        for (int cell = 1; cell < placement.capacity; ++cell) {
            const int x = box->x + forms::cellOffsetTenths(placement, cell);
            painter.drawLine(formDots(x, box->y + box->height * 2 / 3),
                             formDots(x, box->y + box->height));
        }
    }
}

void FormCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Done before the transform is set, as rect() counts in widget pixels. After the transform the
    // coordinates are dots from the paper's corner. The order of the steps is the order of the
    // layers: sheet, form, printable frame, park mark, print and outlines on top.
    painter.fillRect(rect(), QColor(128, 128, 128));
    painter.setTransform(sheetToWidget());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, page_.paperWidth, page_.paperHeight), Qt::white);
    paintForm(painter);

    // The printable area: its corner is the origin of every printed dot.
    QPen frame(QColor(0, 90, 200), 1, Qt::DashLine);
    frame.setCosmetic(true);
    painter.setPen(frame);
    painter.drawRect(QRectF(page_.printableLeft, page_.printableTop, page_.printableWidth,
                            page_.printableHeight));
    const PrintLayout& layout = session_.layout();
    // A park position of 0 means that there is no place to mark.
    if (layout.parkPosition != 0) {
        const double x = page_.printableLeft + printer_.tenthsToDeviceX(layout.parkPosition);
        // The mark is a triangle with its tip on the upper edge of the printable area, a twelfth
        // of an inch wide: 25 dots at 300 dpi.
        const double size = dpiX_ / 12.0;
        const std::array<QPointF, 3> mark = {QPointF(x, page_.printableTop),
                                             QPointF(x - size / 2, page_.printableTop - size),
                                             QPointF(x + size / 2, page_.printableTop - size)};
        painter.setBrush(QColor(0, 90, 200));
        painter.drawPolygon(mark.data(), static_cast<int>(mark.size()));
        painter.setBrush(Qt::NoBrush);
    }

    painter.save();
    // paintPrint counts from the printable corner. The shift must be undone before the outlines,
    // because fieldDots already contains it.
    painter.translate(page_.printableLeft, page_.printableTop);
    painter.setPen(Qt::black);
    paintPrint(painter, printer_, layout, record_, sepa_ ? &*sepa_ : nullptr);
    painter.restore();

    for (int field = 0; field < static_cast<int>(PrintLayout::fieldCount); ++field) {
        const bool overflows = checks_[static_cast<std::size_t>(field)].overflows();
        if (!overflows && field != selected_) {
            continue;
        }
        // Red goes before blue, so a chosen field that overflows still shows its warning.
        QPen outline(overflows ? QColor(220, 0, 0) : QColor(0, 90, 200), 2);
        outline.setCosmetic(true);
        painter.setPen(outline);
        painter.drawRect(fieldDots(field));
    }
    // With no field chosen there is no outline to show where the keys go, so a dotted frame around
    // the form marks the focus.
    if (hasFocus() && selected_ == kWholePrint) {
        QPen focus(QColor(0, 90, 200), 1, Qt::DotLine);
        focus.setCosmetic(true);
        painter.setPen(focus);
        painter.drawRect(QRectF(formDots(0, 0), formDots(form_.width, form_.height)));
    }
}

// Decides what the drag moves and notes where that stood. The moves that follow count from this
// origin and the pressed point, so rounding does not add up along the way.
void FormCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Given as focus by mouse, so that focusInEvent leaves the choice alone instead of jumping to
    // the first field.
    setFocus(Qt::MouseFocusReason);
    dragStart_ = event->position();
    dragMoved_ = false;
    // Asked before the fields, so the picture can be dragged even under a text. Without a picture,
    // Alt makes no difference and the press goes to the fields.
    if (((event->modifiers() & Qt::AltModifier) || pictureMode_) && picture_) {
        drag_ = Drag::picture;
        dragOrigin_ = {static_cast<std::int16_t>(picture_->x),
                       static_cast<std::int16_t>(picture_->y)};
        return;
    }
    const int field = fieldAt(event->position());
    // Comes before the drag starts, because the moves write to the selected field.
    selectField(field);
    if (field != kWholePrint) {
        drag_ = Drag::field;
        dragOrigin_ = session_.fieldPosition(static_cast<std::size_t>(field));
    } else {
        drag_ = Drag::wholePrint;
        dragOrigin_ = session_.offsets();
    }
}

void FormCanvas::mouseMoveEvent(QMouseEvent* event) {
    // No drag: the movement just shows by the cursor whether a field could be caught here.
    if (drag_ == Drag::none) {
        const int field = fieldAt(event->position());
        setCursor(field != kWholePrint ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // Both points pass through the same transform, so the margin drops out of the difference. With
    // 0.32 pixels per dot, 32 pixels are 100 dots, at 300 dpi 85 tenths or 8.5 mm.
    const QPointF from = toSheetDots(dragStart_);
    const QPointF to = toSheetDots(event->position());
    const int dx = dotsToTenths(to.x() - from.x(), dpiX_);
    const int dy = dotsToTenths(to.y() - from.y(), dpiY_);
    // The first move of a drag asks for a new step and the later ones continue it, so the session
    // can take the whole drag as one.
    const auto step =
        dragMoved_ ? forms::LayoutSession::Step::continued : forms::LayoutSession::Step::newStep;
    switch (drag_) {
    case Drag::field:
        session_.setFieldPosition(static_cast<std::size_t>(selected_), dragOrigin_.x + dx,
                                  dragOrigin_.y + dy, step);
        break;
    case Drag::wholePrint:
        session_.setOffsets(dragOrigin_.x + dx, dragOrigin_.y + dy, step);
        break;
    // The picture is no part of the layout: no step in the session, no recheck and no changed
    // signal, just its own one for the number fields.
    case Drag::picture:
        picture_->x = dragOrigin_.x + dx;
        picture_->y = dragOrigin_.y + dy;
        update();
        emit pictureMoved();
        return;
    case Drag::none:
        return;
    }
    dragMoved_ = true;
    layoutChanged();
    emit changed();
}

void FormCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        drag_ = Drag::none;
    }
}

void FormCanvas::keyPressEvent(QKeyEvent* event) {
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        // Left to the base class, which passes unused keys on to the dialog; Escape closes it that
        // way.
        QWidget::keyPressEvent(event);
        return;
    }
    // The keys move by a difference from where things stand now, while a drag sets a position
    // counted from its start.
    if (selected_ == kWholePrint) {
        session_.moveOffsets(dx, dy);
    } else {
        session_.moveField(static_cast<std::size_t>(selected_), dx, dy);
    }
    layoutChanged();
    emit changed();
}

void FormCanvas::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::AltModifier) && picture_) {
        // Scales the picture to fit the drawing: a fifth of a percent per step.
        const QPoint delta = event->angleDelta();
        // With Alt held, Qt reports the wheel as horizontal on some platforms, so the other axis
        // is taken when the vertical one is 0. One notch is 120.
        const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
        // A finer resolution makes the picture smaller, hence the minus: one notch up takes 300
        // dpi to about 299.4 and enlarges the picture by 0.2 percent. The limits are those of the
        // resolution field in the dialog.
        picture_->dotsPerInch =
            std::clamp(picture_->dotsPerInch * std::pow(1.002, -steps), 50.0, 2400.0);
        update();
        emit pictureMoved();
        event->accept();
        return;
    }
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Without Ctrl the wheel is passed on, and the scroll area scrolls.
        QWidget::wheelEvent(event);
        return;
    }
    const double steps = event->angleDelta().y() / 120.0;
    // A power, so that parts of a notch from a touchpad work too and steps up and down cancel out:
    // two notches up give 1.25 * 1.25 = 1.5625 times the zoom.
    setZoom(zoom_ * std::pow(kZoomStep, steps));
    event->accept();
}

bool FormCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int field = fieldAt(help->pos());
        if (field != kWholePrint && checks_[static_cast<std::size_t>(field)].overflows()) {
            QToolTip::showText(
                help->globalPos(),
                text(forms::overflowNote(form_, checks_[static_cast<std::size_t>(field)])), this);
        } else {
            // Takes away a note still showing from another field when the pointer rests where
            // nothing overflows.
            QToolTip::hideText();
        }
        // The tooltip request is answered in both cases, so it does not go on to the base class.
        return true;
    }
    return QWidget::event(event);
}

bool FormCanvas::focusNextPrevChild(bool next) {
    // Tab walks through the fields the form prints before it leaves the view.
    if (selected_ != kWholePrint || next) {
        const int field = nextPrintedField(selected_, next ? 1 : -1);
        if (field != kWholePrint) {
            selectField(field);
            return true;
        }
    }
    // Past the last or first field the choice is dropped before the focus goes, so the dialog's
    // position fields show the whole print again.
    selectField(kWholePrint);
    return QWidget::focusNextPrevChild(next);
}

void FormCanvas::focusInEvent(QFocusEvent* event) {
    // Entering with Tab begins at the first printed field, with Shift+Tab at the last. Focus
    // gained in another way, by a click or a change of window, keeps the choice.
    if (event->reason() == Qt::TabFocusReason) {
        selectField(nextPrintedField(kWholePrint, 1));
    } else if (event->reason() == Qt::BacktabFocusReason) {
        selectField(nextPrintedField(static_cast<int>(PrintLayout::fieldCount), -1));
    }
    QWidget::focusInEvent(event);
    // The dotted frame depends on the focus and has to be drawn anew.
    update();
}

// ---- FormViewDialog ----

FormViewDialog::FormViewDialog(PrintLayout& layout, bool& folderSaved,
                               printing::PrinterDevice& printer, const forms::FormDescription& form,
                               const TransferTemplate& record, const SepaAccounts* sepa,
                               FormViewActions actions, QWidget* parent)
    : QDialog(parent), session_(layout, folderSaved), printer_(printer), form_(form),
      actions_(std::move(actions)), layout_(layout) {
    const printing::PrinterDevice* units = &printer_;
    if (printer_.deviceHandle() == nullptr) {
        standInPrinters_ = std::make_unique<StandInPrinters>();
        standIn_ = std::make_unique<printing::PrinterDevice>(*standInPrinters_);
        standIn_->openPrinterDevice();
        units = standIn_.get();
    }
    setWindowTitle(QStringLiteral("Formularansicht \u2013 ") + text(form_.name));
    undoMinimizing(*this);
    setFont(dialogFont());
    // Must exist before the controls are built: they ask it which fields the form prints and
    // connect to its signals.
    canvas_ = new FormCanvas(session_, *units, form_, record,
                             sepa != nullptr ? std::optional<SepaAccounts>(*sepa) : std::nullopt);
    buildControls();
    if (actions_.loadPicture) {
        canvas_->setPicture(actions_.loadPicture());
    }
    // The state to go back to on cancelling, and what accept compares with to see whether anything
    // has to be saved.
    originalPicture_ = canvas_->picture();
    showPicture();
    showPosition();
    afterChange();
}

FormViewDialog::~FormViewDialog() = default;

// Lays out the rows from top to bottom and connects the signals at the end. The order matters:
// filling the field list and setting ranges already changes values (a range from 50 lifts a 0 to
// 50), and no slot may take that for the user's input.
void FormViewDialog::buildControls() {
    auto* top = new QVBoxLayout(this);

    auto* zoomRow = new QHBoxLayout;
    auto* fit = new QPushButton(QStringLiteral("&Einpassen"));
    auto* full = new QPushButton(QStringLiteral("&100 %"));
    auto* larger = new QPushButton(QStringLiteral("&Gr\u00F6\u00DFer"));
    auto* smaller = new QPushButton(QStringLiteral("&Kleiner"));
    larger->setToolTip(QStringLiteral("Strg+Plus oder Strg+Mausrad"));
    smaller->setToolTip(QStringLiteral("Strg+Minus oder Strg+Mausrad"));
    zoomLabel_ = new QLabel;
    for (QWidget* widget : std::initializer_list<QWidget*>{fit, full, larger, smaller}) {
        zoomRow->addWidget(widget);
    }
    zoomRow->addWidget(zoomLabel_);
    zoomRow->addStretch();
    top->addLayout(zoomRow);

    if (standIn_ != nullptr) {
        // Without a printer the user still aligns; say what the view assumes instead.
        auto* notice = new QLabel(QStringLiteral(
            "Kein Drucker eingerichtet: Die Ansicht nimmt ein A4-Blatt mit 300 dpi an, das "
            "ohne Rand bedruckt wird. Der bedruckbare Bereich Ihres Druckers kann abweichen."));
        notice->setObjectName(QStringLiteral("noPrinterNotice"));
        notice->setWordWrap(true);
        top->addWidget(notice);
    }

    scroll_ = new QScrollArea;
    scroll_->setWidget(canvas_);
    // The canvas sets its own size from the zoom; a scroll area that resized it would work against
    // that.
    scroll_->setWidgetResizable(false);
    scroll_->setBackgroundRole(QPalette::Dark);
    // A sheet smaller than the view stands in its middle.
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setMinimumSize(480, 320);
    top->addWidget(scroll_, 1);

    auto* positionRow = new QHBoxLayout;
    auto* fieldLabel = new QLabel(QStringLiteral("&Feld:"));
    fieldChoice_ = new QComboBox;
    // The field number is kept with the entry, as fields the form does not print are left out and
    // the row says nothing about the number.
    fieldChoice_->addItem(QStringLiteral("Ganzer Druck (Verschiebung)"), FormCanvas::kWholePrint);
    // The fields the form prints, by the captions of their boxes.
    for (int field = 0; field < static_cast<int>(forms::kFormFieldCount); ++field) {
        if (canvas_->printsField(field)) {
            fieldChoice_->addItem(text(form_.fieldCaption(static_cast<forms::FormField>(field))),
                                  field);
        }
    }
    fieldLabel->setBuddy(fieldChoice_);
    const auto makeEdit = [](const QString& name) {
        auto* edit = new QDoubleSpinBox;
        edit->setDecimals(1);
        edit->setSingleStep(0.1);
        // The range of a 16-bit count of tenths, -32768 to 32767, the type the printer conversion
        // takes.
        edit->setRange(-3276.8, 3276.7);
        edit->setSuffix(QStringLiteral(" mm"));
        edit->setAccessibleName(name);
        // The value is taken on Enter or on leaving the field, not with each key: typing 12,5
        // would otherwise move the print to 1 and 12 first.
        edit->setKeyboardTracking(false);
        // Millimetres with a decimal comma, as the user writes them.
        QLocale german = germanLocale();
        // In German the point separates thousands. Rejecting it keeps a typed 1.5 from being read
        // as 15.
        german.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        edit->setLocale(german);
        return edit;
    };
    xEdit_ = makeEdit(QStringLiteral("X in mm"));
    yEdit_ = makeEdit(QStringLiteral("Y in mm"));
    pictureXEdit_ = makeEdit(QStringLiteral("Bild von links in mm"));
    pictureYEdit_ = makeEdit(QStringLiteral("Bild von oben in mm"));
    pictureXEdit_->setRange(-1000.0, 1000.0);
    pictureYEdit_->setRange(-1000.0, 1000.0);
    pictureDpiEdit_ = makeEdit(QStringLiteral("Aufl\u00F6sung des Bildes in dpi"));
    // The helper gives the range and suffix of a position, so both are replaced for the
    // resolution.
    pictureDpiEdit_->setRange(50.0, 2400.0);
    pictureDpiEdit_->setSuffix(QStringLiteral(" dpi"));
    auto* xLabel = new QLabel(QStringLiteral("&X:"));
    auto* yLabel = new QLabel(QStringLiteral("&Y:"));
    xLabel->setBuddy(xEdit_);
    yLabel->setBuddy(yEdit_);
    for (QWidget* widget : std::initializer_list<QWidget*>{fieldLabel, fieldChoice_, xLabel, xEdit_,
                                                           yLabel, yEdit_}) {
        positionRow->addWidget(widget);
    }
    positionRow->addStretch();
    top->addLayout(positionRow);

    // The user's own form picture: where it lies and how fine it is, moved by dragging in the
    // picture mode too.
    auto* pictureRow = new QHBoxLayout;
    auto* picture = new QPushButton(QStringLiteral("Eigenes For&mular..."));
    auto* pictureXLabel = new QLabel(QStringLiteral("Bild von &links:"));
    auto* pictureYLabel = new QLabel(QStringLiteral("von obe&n:"));
    auto* pictureDpiLabel = new QLabel(QStringLiteral("A&ufl\u00F6sung:"));
    pictureXLabel->setBuddy(pictureXEdit_);
    pictureYLabel->setBuddy(pictureYEdit_);
    pictureDpiLabel->setBuddy(pictureDpiEdit_);
    movePictureButton_ = new QPushButton(QStringLiteral("Bild &verschieben"));
    movePictureButton_->setCheckable(true);
    movePictureButton_->setToolTip(
        QStringLiteral("Ziehen mit der Maus verschiebt das Bild statt "
                       "des Drucks (auch mit gedr\u00FCckter Alt-Taste)"));
    removePictureButton_ = new QPushButton(QStringLiteral("Bild en&tfernen"));
    for (QWidget* widget : std::initializer_list<QWidget*>{
             picture, pictureXLabel, pictureXEdit_, pictureYLabel, pictureYEdit_, pictureDpiLabel,
             pictureDpiEdit_, movePictureButton_, removePictureButton_}) {
        pictureRow->addWidget(widget);
    }
    pictureRow->addStretch();
    top->addLayout(pictureRow);

    auto* buttons = new QGridLayout;
    undoButton_ = new QPushButton(QStringLiteral("&R\u00FCckg\u00E4ngig"));
    redoButton_ = new QPushButton(QStringLiteral("&Wiederholen"));
    auto* standard = new QPushButton(QStringLiteral("&Standard"));
    auto* testPrint = new QPushButton(QStringLiteral("Pro&bedruck"));
    auto* readings = new QPushButton(QStringLiteral("Nach Probedruck k&orrigieren..."));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
    undoButton_->setToolTip(QStringLiteral("Strg+Z"));
    redoButton_->setToolTip(QStringLiteral("Strg+Y"));
    // An action the caller did not supply leaves its button grey.
    testPrint->setEnabled(static_cast<bool>(actions_.testPrint));
    readings->setEnabled(static_cast<bool>(actions_.correctFromTestPrint));
    // Enter in a position field takes the value; no button is pressed by it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    // The search above finds just the buttons that already sit in the dialog. Those of the bottom
    // grid are added further down, so they are named here.
    for (QPushButton* button : {undoButton_, redoButton_, standard, testPrint, readings, picture,
                                movePictureButton_, removePictureButton_, ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttons->addWidget(undoButton_, 0, 0);
    buttons->addWidget(redoButton_, 0, 1);
    buttons->addWidget(standard, 0, 2);
    buttons->addWidget(testPrint, 1, 0);
    buttons->addWidget(readings, 1, 1, 1, 2);
    buttons->addWidget(ok, 1, 4);
    buttons->addWidget(cancel, 1, 5);
    top->addLayout(buttons);

    connect(fit, &QPushButton::clicked, this, &FormViewDialog::fitToWindow);
    connect(full, &QPushButton::clicked, this, [this] { canvas_->setZoom(1.0); });
    // Multiplying and dividing by the same factor lets one step in and one step out come back to
    // the same zoom, up to rounding and the limits.
    const auto zoomIn = [this] { canvas_->setZoom(canvas_->zoom() * kZoomStep); };
    const auto zoomOut = [this] { canvas_->setZoom(canvas_->zoom() / kZoomStep); };
    connect(larger, &QPushButton::clicked, this, zoomIn);
    connect(smaller, &QPushButton::clicked, this, zoomOut);
    // On many keyboards the plus shares its key with the equals sign, so Ctrl with that key
    // enlarges without Shift as well.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, zoomIn);
    }
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), this), &QShortcut::activated,
            this, zoomOut);
    const auto undo = [this] {
        session_.undo();
        afterChange();
    };
    const auto redo = [this] {
        session_.redo();
        afterChange();
    };
    connect(undoButton_, &QPushButton::clicked, this, undo);
    connect(redoButton_, &QPushButton::clicked, this, redo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            undo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this), &QShortcut::activated, this,
            redo);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] {
        if (actions_.help) {
            actions_.help();
        }
    });
    connect(standard, &QPushButton::clicked, this, &FormViewDialog::resetToDefault);
    connect(testPrint, &QPushButton::clicked, this, [this] { runAction(actions_.testPrint); });
    connect(readings, &QPushButton::clicked, this,
            [this] { runAction(actions_.correctFromTestPrint); });
    connect(picture, &QPushButton::clicked, this, &FormViewDialog::choosePicture);
    connect(removePictureButton_, &QPushButton::clicked, this, &FormViewDialog::removePicture);
    connect(movePictureButton_, &QPushButton::toggled, this,
            [this](bool on) { canvas_->setPictureMode(on); });
    for (QDoubleSpinBox* edit : {pictureXEdit_, pictureYEdit_, pictureDpiEdit_}) {
        connect(edit, &QDoubleSpinBox::valueChanged, this, &FormViewDialog::pictureTyped);
    }
    // Undo and redo are the view's also while a number field has the focus.
    for (QDoubleSpinBox* edit : {xEdit_, yEdit_, pictureXEdit_, pictureYEdit_, pictureDpiEdit_}) {
        edit->installEventFilter(this);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FormViewDialog::reject);

    connect(canvas_, &FormCanvas::changed, this, &FormViewDialog::afterChange);
    connect(canvas_, &FormCanvas::selectionChanged, this, [this](int field) {
        // A field that is not in the list gives -1, which is raised to the first entry, the whole
        // print.
        fieldChoice_->setCurrentIndex(std::max(0, fieldChoice_->findData(field)));
        showPosition();
    });
    connect(canvas_, &FormCanvas::zoomChanged, this, [this](double zoom) {
        zoomLabel_->setText(QString::number(std::lround(zoom * 100)) + QStringLiteral(" %"));
    });
    connect(canvas_, &FormCanvas::pictureMoved, this, &FormViewDialog::showPicture);
    connect(fieldChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        canvas_->selectField(fieldChoice_->itemData(index).toInt());
        showPosition();
    });
    connect(xEdit_, &QDoubleSpinBox::valueChanged, this, &FormViewDialog::positionTyped);
    connect(yEdit_, &QDoubleSpinBox::valueChanged, this, &FormViewDialog::positionTyped);
    // The zoom signal comes with a change, so the label needs the canvas's starting value set by
    // hand.
    zoomLabel_->setText(QStringLiteral("100 %"));
}

void FormViewDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // On the first showing alone, when screen and sizes are known; a later one keeps the user's
    // zoom. The window gets its size first, because the fitting measures the scroll area inside
    // it.
    if (!showing_) {
        showing_ = true;
        sizeToScreen();
        fitToWindow();
    }
}

bool FormViewDialog::eventFilter(QObject* watched, QEvent* event) {
    // Before a shortcut fires, Qt asks the widget with the focus whether it wants the key.
    // Returning true keeps the question from the number field, and the ignored event leaves the
    // key to the shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // Not the field's own undo of its typing: the shortcuts of the view take the key.
            event->ignore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormViewDialog::sizeToScreen() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // The owner's screen goes first, as the dialog is centred on the owner; the dialog's own is
    // used when there is none.
    const QScreen* shown =
        owner != nullptr && owner->screen() != nullptr ? owner->screen() : screen();
    if (shown == nullptr) {
        return;
    }
    const QRect free = shown->availableGeometry();
    // Most of the screen's height, whatever window it is opened from; room left for the frame.
    const int height = std::max(sizeHint().height(), free.height() * 17 / 20);
    // What the rows around the sheet need: the dialog's wish less that of the scroll area. On 1040
    // free pixels the window aims at 884, and the sheet gets 884 less this height.
    const int controlsHeight = sizeHint().height() - scroll_->sizeHint().height();
    const int sheetHeight = std::max(0, height - controlsHeight);
    // As wide as the sheet is when it fits that height.
    canvas_->setZoom(canvas_->zoomToFit(QSize(free.width(), sheetHeight)));
    // The zoom set just above serves to learn the sheet's width at that height; fitToWindow sets
    // the final one after the window has its size.
    const int sheetWidth = canvas_->sizeHint().width();
    const int controlsWidth = sizeHint().width() - scroll_->sizeHint().width();
    // At least what the controls need and at most nine tenths of the screen. The upper limit is
    // raised to the lower one where needed, because std::clamp requires them in order.
    const int width = std::clamp(sheetWidth + controlsWidth, sizeHint().width(),
                                 std::max(sizeHint().width(), free.width() * 9 / 10));
    // Kept at that size: the window manager then draws no resize grip along its bottom.
    setFixedSize(width, std::min(height, std::max(sizeHint().height(), free.height() - 40)));
    // Lays the rows out now instead of at the next event, so that fitToWindow, called right after,
    // measures the final scroll area.
    layout()->activate();
    centreOnOwner(*this, parentWidget());
}

void FormViewDialog::fitToWindow() {
    // The whole view without scroll bars, however large the sheet was before.
    canvas_->setZoom(canvas_->zoomToFit(scroll_->maximumViewportSize()));
}

void FormViewDialog::showPosition() {
    const int field = canvas_->selectedField();
    const LayoutPosition position = field == FormCanvas::kWholePrint
                                        ? session_.offsets()
                                        : session_.fieldPosition(static_cast<std::size_t>(field));
    // Without the blockers, setting X would count as typing: positionTyped would write the new X
    // with the old Y into the session.
    const QSignalBlocker blockX(xEdit_);
    const QSignalBlocker blockY(yEdit_);
    xEdit_->setValue(position.x / 10.0);
    yEdit_->setValue(position.y / 10.0);
}

void FormViewDialog::positionTyped() {
    // Rounded, not cut off: a product that lands just below 123 must not turn 12.3 mm into 122
    // tenths. Both values are written, whichever of them was typed.
    const int x = static_cast<int>(std::lround(xEdit_->value() * 10));
    const int y = static_cast<int>(std::lround(yEdit_->value() * 10));
    const int field = canvas_->selectedField();
    if (field == FormCanvas::kWholePrint) {
        session_.setOffsets(x, y);
    } else {
        session_.setFieldPosition(static_cast<std::size_t>(field), x, y);
    }
    afterChange();
}

// Follows each change of the layout made in the dialog or reported by the canvas. It cannot call
// itself again, since layoutChanged sends no signal and showPosition blocks those of its fields.
void FormViewDialog::afterChange() {
    canvas_->layoutChanged();
    undoButton_->setEnabled(session_.canUndo());
    redoButton_->setEnabled(session_.canRedo());
    showPosition();
}

void FormViewDialog::resetToDefault() {
    // The text is in Windows-1252 and is divided after the \xFC, because the c that follows is a
    // hexadecimal digit and would be read as part of the escape.
    if (showMessageBox(this,
                       "Die Druckpositionen des Ordners auf die Standardpositionen des Formulars " +
                           forms::germanQuoted(form_.name) + " zur\xFC" + "cksetzen?",
                       "Formularansicht", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // The form's own layout: each field in its box of this form, the shift and park position
    // of a new folder.
    const PrintLayout before = session_.layout();
    // Written past the session, straight into the layout it was built on. The copy taken before
    // tells the session what changed, so adoptChange has to follow.
    layout_ = printing::layoutForForm(form_, defaultPrintLayout());
    session_.adoptChange(before);
    afterChange();
}

void FormViewDialog::runAction(const std::function<void()>& action) {
    if (!action) {
        return;
    }
    // A copy, not a reference: the action may change the layout itself, and the session needs the
    // state before it.
    const PrintLayout before = session_.layout();
    action();
    // The readings may have moved the offsets.
    session_.adoptChange(before);
    afterChange();
}

void FormViewDialog::choosePicture() {
    // Qt's own dialog, as for the folders: German throughout, whatever the desktop.
    QFileDialog dialog(this, QStringLiteral("Eigenes Formular"), QString(),
                       QStringLiteral("Bilder (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    showGermanFileList(dialog);
    undoMinimizing(dialog);
    // Cancelling here, an unreadable file or cancelling the question below leaves the present
    // picture as it is, because it is replaced in the last step.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString file = dialog.selectedFiles().first();
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        (void)showMessageBox(this, "Das Bild kann nicht gelesen werden.", "Fehler !",
                             MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // dotsPerMeter is 0 or the 72-dpi default of Qt when the file does not say.
    double dpi = image.dotsPerMeterX() * 0.0254;
    // Values that say nothing lead to a question: 0, and the usual defaults of 72 and 96. 2835
    // dots per metre are 72.01 dpi and are asked about; 11811 are 300 and are taken as they stand.
    if (dpi < 50 || std::abs(dpi - 72) < 0.5 || std::abs(dpi - 96) < 0.5) {
        QInputDialog question(this);
        question.setWindowTitle(QStringLiteral("Eigenes Formular"));
        question.setInputMode(QInputDialog::IntInput);
        question.setLabelText(QStringLiteral("Aufl\u00F6sung des Bildes (Punkte je Zoll):"));
        question.setIntRange(50, 2400);
        question.setIntValue(300);
        question.setOkButtonText(QStringLiteral("OK"));
        question.setCancelButtonText(QStringLiteral("Abbrechen"));
        undoMinimizing(question);
        // As large as what it asks, no larger: no resize grip.
        if (question.layout() != nullptr) {
            question.layout()->setSizeConstraint(QLayout::SetFixedSize);
        }
        if (question.exec() != QDialog::Accepted) {
            return;
        }
        dpi = question.intValue();
    }
    // Kept when the view is confirmed; "Abbrechen" puts back the picture there was.
    canvas_->setPicture(FormPicture{image, dpi, 0, 0, file});
    showPicture();
}

void FormViewDialog::removePicture() {
    canvas_->setPicture(std::nullopt);
    showPicture();
}

void FormViewDialog::showPicture() {
    const std::optional<FormPicture>& picture = canvas_->picture();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{pictureXEdit_, pictureYEdit_, pictureDpiEdit_,
                                         movePictureButton_, removePictureButton_}) {
        widget->setEnabled(picture.has_value());
    }
    if (!picture) {
        // Unchecking also switches the picture mode off through the button's signal, so that
        // dragging moves the print again.
        movePictureButton_->setChecked(false);
        return;
    }
    // Without the blockers, setting the first field would call pictureTyped, which would put the
    // old values of the other two back into the picture.
    const QSignalBlocker blockX(pictureXEdit_);
    const QSignalBlocker blockY(pictureYEdit_);
    const QSignalBlocker blockDpi(pictureDpiEdit_);
    pictureXEdit_->setValue(picture->x / 10.0);
    pictureYEdit_->setValue(picture->y / 10.0);
    pictureDpiEdit_->setValue(picture->dotsPerInch);
}

void FormViewDialog::pictureTyped() {
    canvas_->placePicture(static_cast<int>(std::lround(pictureXEdit_->value() * 10)),
                          static_cast<int>(std::lround(pictureYEdit_->value() * 10)),
                          pictureDpiEdit_->value());
}

void FormViewDialog::accept() {
    const std::optional<FormPicture>& picture = canvas_->picture();
    // When both sides have or lack a picture and there is one now, there was one before, so the
    // original may be dereferenced. A removed picture counts as a change and is passed on as an
    // empty value.
    const bool changed = picture.has_value() != originalPicture_.has_value() ||
                         (picture && !picture->samePlace(*originalPicture_));
    if (changed && actions_.savePicture) {
        actions_.savePicture(picture);
    }
    QDialog::accept();
}

// Escape and closing the window come here as well, as QDialog calls reject for them, so they take
// the changes back like the button does.
void FormViewDialog::reject() {
    session_.cancel();
    canvas_->setPicture(originalPicture_);
    QDialog::reject();
}

} // namespace quor::platform::qt
