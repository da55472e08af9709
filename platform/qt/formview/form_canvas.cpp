/*
 * Shows a sheet of paper with a form on it and the print that would land there, and lets the user
 * shift single fields, the whole print or a picture of the form. Lengths pass through three units:
 * the form and the layout count in tenths of a millimetre, the printer turns these into dots, and
 * sheetToWidget() turns dots into pixels. Painting is done in dots, and mouse points are mapped
 * back into them. Layout changes go through the session, after which layoutChanged() checks the
 * fields again and repaints; the picture's place is kept here and has its own signal.
 */
#include "platform/qt/formview/form_canvas.h"

#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/printing/print_painting.h"
#include "printing/print_job.h"
#include "printing/sepa_print.h"
#include "printing/stand_in_printer.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quor::platform::qt {

using folder::FormField;
using folder::PrintLayout;

namespace {

constexpr int kMarginPixels = 16;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
// Height of the box captions in tenths of a millimetre, so 1.8 mm on the paper at any zoom.
constexpr int kCaptionTenths = 18;

// Dots to tenths of a millimetre, rounded.
int dotsToTenths(double dots, int dpi) {
    // An inch has 254 tenths of a millimetre: 300 dots at 600 dpi are 300 * 254 / 600 = 127
    // tenths.
    return static_cast<int>(std::lround(dots * 254.0 / dpi));
}

} // namespace

FormCanvas::FormCanvas(forms::LayoutSession& session, const printing::PrinterDevice& printer,
                       const forms::FormDescription& form, const folder::TransferTemplate& record,
                       std::optional<folder::SepaAccounts> sepa, QWidget* parent)
    : QWidget(parent), session_(session), printer_(printer), form_(form), record_(record),
      sepa_(std::move(sepa)) {
    const platform::PrinterContext* device = printer_.deviceHandle();
    if (device != nullptr) {
        dpiX_ = device->dotsPerInchX();
        dpiY_ = device->dotsPerInchY();
        page_ = device->pageGeometry().value_or(printing::kStandInPage);
    } else {
        page_ = printing::kStandInPage;
    }
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button are needed for the cursor that shows what can be dragged.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Formular"));
    // Promises Qt that each paint covers the whole widget; paintEvent() keeps this by filling the
    // full rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    recheck();
    resizeToZoom();
}

double FormCanvas::pixelsPerDotAtFullSize() const {
    const QScreen* shown = screen();
    double screenDpi = shown != nullptr ? shown->physicalDotsPerInchX() : 0;
    // A resolution the screen cannot plausibly have is replaced by the logical one. A 96 dpi
    // screen and a 600 dpi printer give 96 / 600 = 0.16 pixels per dot.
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
    // The later call acts on a point first: dots are scaled and then moved, so the margin stays 16
    // pixels at every zoom. The factor dpiX_ / dpiY_ keeps millimetres equal in both directions;
    // at 600 by 300 dpi a dot is drawn twice as high as wide.
    transform.translate(kMarginPixels, kMarginPixels);
    transform.scale(scale(), scale() * dpiX_ / dpiY_);
    return transform;
}

QPointF FormCanvas::toSheetDots(QPointF widgetPoint) const {
    return sheetToWidget().inverted().map(widgetPoint);
}

// Tenths are narrowed to 16 bits for the printer's conversion, so x and y must lie within -32768
// to 32767.
QPointF FormCanvas::formDots(int x, int y) const {
    // The form lies at the sheet's corner; its tenths convert as the printer's do.
    return {static_cast<double>(printer_.tenthsToDeviceX(static_cast<std::int16_t>(x))),
            static_cast<double>(printer_.tenthsToDeviceY(static_cast<std::int16_t>(y)))};
}

QSize FormCanvas::sizeHint() const {
    const QRectF sheet = sheetToWidget().mapRect(QRectF(0, 0, page_.paperWidth, page_.paperHeight));
    // The mapped right and bottom edges already include the margin at the left and top, so one
    // more margin completes the size.
    return {static_cast<int>(std::ceil(sheet.right())) + kMarginPixels,
            static_cast<int>(std::ceil(sheet.bottom())) + kMarginPixels};
}

void FormCanvas::resizeToZoom() {
    resize(sizeHint());
    // resize() does nothing when the rounded size stays the same, so the repaint is asked for
    // separately.
    update();
}

void FormCanvas::setZoom(double zoom) {
    // Clamping comes before the comparison, so a further step at either limit changes nothing and
    // sends no signal. A receiver that sets the same zoom again ends here too.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_) {
        return;
    }
    zoom_ = zoom;
    resizeToZoom();
    emit zoomChanged(zoom_);
}

// Solves sizeHint() for the zoom and only returns the result. With 833 pixels across, 833 - 32 - 1
// = 800 remain; a sheet of 4960 dots at 0.16 pixels each needs 793.6, which gives about 1.008. The
// tighter direction decides, and a space smaller than the margins ends at kMinZoom.
double FormCanvas::zoomToFit(QSize available) const {
    const double perDot = pixelsPerDotAtFullSize();
    // A pixel to spare: the sheet's size is rounded up, and a pixel too many brings a scroll bar.
    const double across =
        (available.width() - 2.0 * kMarginPixels - 1) / (page_.paperWidth * perDot);
    const double down = (available.height() - 2.0 * kMarginPixels - 1) /
                        (page_.paperHeight * perDot * dpiX_ / dpiY_);
    return std::clamp(std::min(across, down), kMinZoom, kMaxZoom);
}

void FormCanvas::setPicture(std::optional<FormPicture> picture) {
    picture_ = std::move(picture);
    // The shrunk copy is recognised by its size alone, so a new picture shown equally large would
    // otherwise appear as the old one.
    shrunkPicture_ = QImage();
    update();
}

// Sets the place without emitting pictureMoved(), which is sent only for moves made by mouse and
// wheel.
void FormCanvas::placePicture(int x, int y, double dotsPerInch) {
    if (!picture_) {
        return;
    }
    picture_->x = x;
    picture_->y = y;
    picture_->dotsPerInch = dotsPerInch;
    update();
}

bool FormCanvas::printsField(FormField field) const {
    return form_.boxOf(field) != nullptr;
}

// Walks the order of the form from `from` (from no field: from the end the walk leaves).
std::optional<FormField> FormCanvas::nextPrintedField(std::optional<FormField> from,
                                                      int step) const {
    const int count = static_cast<int>(folder::kFormFieldCount);
    // The start lies one place outside the list, so the first step lands on index 0 going forward
    // or on the last index going back. `step` must not be 0, or the loop could stay on a field the
    // form does not print.
    int index = from ? static_cast<int>(folder::fieldIndex(*from)) : (step > 0 ? -1 : count);
    for (index += step; index >= 0 && index < count; index += step) {
        const FormField field = folder::kFormFields[static_cast<std::size_t>(index)];
        if (printsField(field)) {
            return field;
        }
    }
    return std::nullopt;
}

void FormCanvas::selectField(std::optional<FormField> field) {
    if (field == selected_) {
        return;
    }
    selected_ = field;
    update();
    emit selectionChanged();
}

// The field's text as a rectangle in sheet dots, taken from the session's present layout, so it
// follows a drag at once. A character is a tenth of an inch wide and a line a sixth of an inch
// high: 27 characters at 600 dpi cover 1620 by 100 dots. Device positions count from the printable
// corner, which is therefore added.
QRectF FormCanvas::fieldDots(FormField field) const {
    const std::size_t characters = (sepa_ ? printing::sepaFieldText(record_, *sepa_, field)
                                          : printing::printedFieldText(record_, field))
                                       .size();
    const auto length = static_cast<double>(characters);
    const printing::DevicePositions positions =
        printing::computeDevicePositions(session_.layout(), printer_);
    // Where the print starts the text: the SEPA form's amount stands right-aligned.
    const int indent = sepa_ ? printing::sepaTextIndentDots(printer_, field, characters) : 0;
    // At least one cell wide, so that an empty field can still be caught.
    return {page_.printableLeft + static_cast<double>(positions[field].x + indent),
            page_.printableTop + static_cast<double>(positions[field].y),
            std::max(1.0, length) * dpiX_ / 10.0, dpiY_ / 6.0};
}

QRectF FormCanvas::fieldRect(FormField field) const {
    return sheetToWidget().mapRect(fieldDots(field));
}

std::optional<FormField> FormCanvas::fieldAt(QPointF widgetPoint) const {
    // Searched from the back, so that where fields overlap the one later in the order is taken,
    // whose outline is also drawn on top. The two pixels of slack are widget pixels and do not
    // shrink with the zoom.
    for (auto field = folder::kFormFields.rbegin(); field != folder::kFormFields.rend(); ++field) {
        if (printsField(*field) && fieldRect(*field).adjusted(-2, -2, 2, 2).contains(widgetPoint)) {
            return *field;
        }
    }
    return std::nullopt;
}

// Keeps the results for the red outlines and the tool tips, which read them without computing
// anew. They hold for one state of the layout and have to be renewed after each change.
void FormCanvas::recheck() {
    checks_ = printing::checkPrintedFields(form_, session_.layout(), printer_, record_,
                                           sepa_ ? &*sepa_ : nullptr);
}

// Emits nothing itself; the mouse and key handlers send changed() after it.
void FormCanvas::layoutChanged() {
    recheck();
    update();
}

// Needs a picture that is not null and a resolution above 0, both checked by paintForm(). The
// resolution sets the size on the sheet: 2480 pixels at 300 dpi span 4960 dots of a 600 dpi
// printer.
void FormCanvas::paintPicture(QPainter& painter) const {
    const QImage& image = picture_->image;
    const QRectF sheet(formDots(picture_->x, picture_->y),
                       QSizeF(image.width() * dpiX_ / picture_->dotsPerInch,
                              image.height() * dpiY_ / picture_->dotsPerInch));
    const QRectF shown = painter.transform().mapRect(sheet);
    // On a high-density screen one widget pixel is several device pixels; the comparison and the
    // shrunk copy count device pixels so that no detail is lost.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels((shown.size() * ratio).toSize());
    // An empty target size also takes this branch, as there is nothing to shrink to.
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
        shrunkPicture_.setDevicePixelRatio(ratio);
    }
    painter.save();
    // The copy already has its final size, so it is drawn in widget coordinates; under the sheet's
    // transform it would be scaled a second time.
    painter.resetTransform();
    painter.drawImage(shown.topLeft(), shrunkPicture_);
    painter.restore();
}

void FormCanvas::paintForm(QPainter& painter) const {
    // A usable picture takes the place of the drawn form; otherwise the form is drawn from its
    // description.
    if (picture_ && !picture_->image.isNull() && picture_->dotsPerInch > 0) {
        paintPicture(painter);
        return;
    }
    QPen pen(QColor(120, 120, 120));
    // A cosmetic pen keeps its width in pixels. Under the sheet's scale a line of one dot would
    // shrink to a fraction of a pixel.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(QColor(255, 250, 235));
    painter.drawRect(QRectF(formDots(0, 0), formDots(form_.width, form_.height)));
    painter.setBrush(Qt::NoBrush);
    QFont captionFont = painter.font();
    // The painter works in dots, so the font's pixel size is in dots as well: 18 tenths at 600 dpi
    // are about 42. Qt takes only sizes above 0, hence the lower bound.
    captionFont.setPixelSize(std::max(1, static_cast<int>(formDots(0, kCaptionTenths).y())));
    painter.setFont(captionFont);
    for (const forms::FormBox& box : form_.boxes) {
        // Both corners are converted, not a corner and a width, so that boxes sharing an edge in
        // tenths share it in dots without a rounding gap.
        const QRectF rect(formDots(box.x, box.y), formDots(box.x + box.width, box.y + box.height));
        painter.drawRect(rect);
        const QPointF inset = formDots(8, 4);
        painter.drawText(rect.adjusted(inset.x(), inset.y(), 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         fromWindows1252(box.caption));
    }
    // Cells of the boxes that take one character each.
    for (const FormField field : folder::kFormFields) {
        const forms::FormBox* box = form_.boxOf(field);
        const forms::FieldPlacement& placement = form_.placement(field);
        if (box == nullptr || placement.cellPitchHundredths == 0) {
            continue;
        }
        // Starts at 1 because the box's own edge closes the first cell: a capacity of 27 gives 26
        // lines. They stand in the lowest third, from 40 to 60 tenths in a box 60 high.
        for (int cell = 1; cell < placement.capacity; ++cell) {
            const int x = box->x + forms::cellOffsetTenths(placement, cell);
            painter.drawLine(formDots(x, box->y + box->height * 2 / 3),
                             formDots(x, box->y + box->height));
        }
    }
}

// Paints from the ground up: grey surround, paper, form, printable area, park mark, print, and the
// outlines over all of it. The surround is filled before the transform is set, in widget pixels;
// everything after it is in sheet dots.
void FormCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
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
    // A park position of 0 draws no mark. Otherwise a triangle a twelfth of an inch in size stands
    // above the printable area with its tip on the upper edge.
    if (layout.parkPosition != 0) {
        const double x = page_.printableLeft + printer_.tenthsToDeviceX(layout.parkPosition);
        const double size = dpiX_ / 12.0;
        const std::array<QPointF, 3> mark = {QPointF(x, page_.printableTop),
                                             QPointF(x - size / 2, page_.printableTop - size),
                                             QPointF(x + size / 2, page_.printableTop - size)};
        painter.setBrush(QColor(0, 90, 200));
        painter.drawPolygon(mark.data(), static_cast<int>(mark.size()));
        painter.setBrush(Qt::NoBrush);
    }

    painter.save();
    // The print counts from the printable corner. fieldDots() adds that corner itself, so the
    // outlines below must come after restore(), or they would be shifted twice.
    painter.translate(page_.printableLeft, page_.printableTop);
    painter.setPen(Qt::black);
    paintPrint(painter, printer_, layout, record_, sepa_ ? &*sepa_ : nullptr);
    painter.restore();

    for (const FormField field : folder::kFormFields) {
        const bool overflows = checks_[field].overflows();
        if (!overflows && field != selected_) {
            continue;
        }
        // Red wins over blue, so a selected field that overflows still shows the overflow.
        QPen outline(overflows ? QColor(220, 0, 0) : QColor(0, 90, 200), 2);
        outline.setCosmetic(true);
        painter.setPen(outline);
        painter.drawRect(fieldDots(field));
    }
    // With the focus here and no field selected, the arrow keys move the whole print; the dotted
    // frame round the form shows that.
    if (hasFocus() && !selected_) {
        QPen focus(QColor(0, 90, 200), 1, Qt::DotLine);
        focus.setCosmetic(true);
        painter.setPen(focus);
        painter.drawRect(QRectF(formDots(0, 0), formDots(form_.width, form_.height)));
    }
}

void FormCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    dragStart_ = event->position();
    dragMoved_ = false;
    // The picture comes first when Alt or the picture mode asks for it. Without a picture the
    // press goes on to the fields, and one beside them clears the selection and takes hold of the
    // whole print.
    if (((event->modifiers() & Qt::AltModifier) || pictureMode_) && picture_) {
        drag_ = Drag::picture;
        dragOrigin_ = {static_cast<std::int16_t>(picture_->x),
                       static_cast<std::int16_t>(picture_->y)};
        return;
    }
    const std::optional<FormField> field = fieldAt(event->position());
    selectField(field);
    if (field) {
        drag_ = Drag::field;
        // The place at the press is kept, and each move is added to it afresh, so rounding to
        // tenths does not pile up during a long drag.
        dragOrigin_ = session_.fieldPosition(*field);
    } else {
        drag_ = Drag::wholePrint;
        dragOrigin_ = session_.offsets();
    }
}

void FormCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::none) {
        setCursor(fieldAt(event->position()) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // Both points are mapped with the present zoom, and their difference is rounded once: 60 dots
    // at 600 dpi become 25 tenths.
    const QPointF from = toSheetDots(dragStart_);
    const QPointF to = toSheetDots(event->position());
    const int dx = dotsToTenths(to.x() - from.x(), dpiX_);
    const int dy = dotsToTenths(to.y() - from.y(), dpiY_);
    // The first move of a drag goes to the session as a new step and the later ones as its
    // continuation, which lets the session take the drag as one change.
    const auto step =
        dragMoved_ ? forms::LayoutSession::Step::continued : forms::LayoutSession::Step::newStep;
    switch (drag_) {
    case Drag::field:
        // The field chooser may have taken the selection away from the dragged field.
        if (!selected_) {
            return;
        }
        session_.setFieldPosition(*selected_, dragOrigin_.x + dx, dragOrigin_.y + dy, step);
        break;
    case Drag::wholePrint:
        session_.setOffsets(dragOrigin_.x + dx, dragOrigin_.y + dy, step);
        break;
    // The picture is no part of the layout, so this branch returns before the fields are checked
    // and changed() is sent.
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
        // With mouse tracking on, moves arrive after the release too; a drag left standing would
        // go on following the pointer.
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
    // Other keys go to the base class, which leaves them for the parent to handle.
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (selected_) {
        session_.moveField(*selected_, dx, dy);
    } else {
        session_.moveOffsets(dx, dy);
    }
    layoutChanged();
    emit changed();
}

void FormCanvas::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::AltModifier) && picture_) {
        // Scales the picture to fit the drawing: a fifth of a percent per step.
        const QPoint delta = event->angleDelta();
        // Alt can turn the wheel's movement into a horizontal one, so x is used when y is 0. One
        // notch is 120 units; turning up lowers the resolution and so enlarges the picture, from
        // 300 to about 299.4 dpi.
        const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
        picture_->dotsPerInch =
            std::clamp(picture_->dotsPerInch * std::pow(1.002, -steps), 50.0, 2400.0);
        update();
        emit pictureMoved();
        event->accept();
        return;
    }
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    const double steps = event->angleDelta().y() / 120.0;
    // A power takes parts of a notch as well: 30 units are a quarter step, and four of them
    // multiply to one full step.
    setZoom(zoom_ * std::pow(kZoomStep, steps));
    event->accept();
}

bool FormCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<FormField> field = fieldAt(help->pos());
        // Only a field that overflows has a tip; elsewhere one still showing is taken away.
        if (field && checks_[*field].overflows()) {
            QToolTip::showText(help->globalPos(),
                               fromWindows1252(forms::overflowNote(form_, checks_[*field])), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

bool FormCanvas::focusNextPrevChild(bool next) {
    // Tab walks through the fields the form prints before it leaves the view.
    if (selected_ || next) {
        const std::optional<FormField> field = nextPrintedField(selected_, next ? 1 : -1);
        if (field) {
            selectField(field);
            return true;
        }
    }
    selectField(std::nullopt);
    return QWidget::focusNextPrevChild(next);
}

void FormCanvas::focusInEvent(QFocusEvent* event) {
    // Tab enters at the first printed field, Shift+Tab at the last. Other reasons keep the
    // selection; a mouse press sets its own after taking the focus.
    if (event->reason() == Qt::TabFocusReason) {
        selectField(nextPrintedField(std::nullopt, 1));
    } else if (event->reason() == Qt::BacktabFocusReason) {
        selectField(nextPrintedField(std::nullopt, -1));
    }
    QWidget::focusInEvent(event);
    update();
}

} // namespace quor::platform::qt
