#pragma once

#include "folder/form_field.h"
#include "folder/print_layout.h"
#include "folder/transfer_template.h"
#include "forms/form_description.h"
#include "forms/layout_session.h"
#include "platform/qt/formview/form_picture.h"
#include "printing/form_check.h"
#include "printing/printer_device.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <array>
#include <optional>

namespace quor::platform::qt {

// The whole sheet at true scale: the form (drawn or the user's picture) at the sheet's corner,
// the printer's printable area as a frame, the park blank's place, and the print on top.
// Fields are picked and dragged with the mouse, moved with the arrow keys (0.1 mm, with Shift
// 1 mm) and chosen with Tab (the fields the form prints); dragging elsewhere moves the whole
// print (the offsets), with Alt or in the picture mode the picture, which Alt and the wheel
// scale. Texts that overflow are outlined in red and say why in a tooltip. The picture is drawn
// smoothly: shrunk by averaging its pixels, so that thin lines of a scan stay visible.
class FormCanvas final : public QWidget {
    Q_OBJECT
public:
    // The factor of one step larger or smaller.
    static constexpr double kZoomStep = 1.25;

    FormCanvas(forms::LayoutSession& session, const printing::PrinterDevice& printer,
               const forms::FormDescription& form, const folder::TransferTemplate& record,
               std::optional<folder::SepaAccounts> sepa = std::nullopt, QWidget* parent = nullptr);

    // No field chosen: the arrows and the position fields move the whole print.
    [[nodiscard]] std::optional<folder::FormField> selectedField() const { return selected_; }
    void selectField(std::optional<folder::FormField> field);
    [[nodiscard]] double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The zoom at which the whole sheet fits the given size.
    [[nodiscard]] double zoomToFit(QSize available) const;
    // Pixels per printer dot at 100 %: the screen's millimetres are the paper's.
    [[nodiscard]] double pixelsPerDotAtFullSize() const;

    void setPicture(std::optional<FormPicture> picture);
    [[nodiscard]] const std::optional<FormPicture>& picture() const { return picture_; }
    // Place and resolution of the picture; nothing without one.
    void placePicture(int x, int y, double dotsPerInch);
    // In the picture mode a drag moves the picture, without Alt.
    void setPictureMode(bool on) { pictureMode_ = on; }
    [[nodiscard]] bool pictureMode() const { return pictureMode_; }
    // Whether the form has a place for the field: only those are chosen and caught.
    [[nodiscard]] bool printsField(folder::FormField field) const;

    // Where a field's text stands in the widget's pixels; empty for an empty text.
    [[nodiscard]] QRectF fieldRect(folder::FormField field) const;
    [[nodiscard]] const folder::FormFieldArray<forms::FieldCheck>& checks() const {
        return checks_;
    }
    // Call after the layout changed from outside.
    void layoutChanged();

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void changed();
    void selectionChanged();
    void zoomChanged(double zoom);
    void pictureMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    enum class Drag { none, field, wholePrint, picture };

    [[nodiscard]] double scale() const;
    [[nodiscard]] QTransform sheetToWidget() const;
    [[nodiscard]] QPointF toSheetDots(QPointF widgetPoint) const;
    [[nodiscard]] QRectF fieldDots(folder::FormField field) const;
    [[nodiscard]] std::optional<folder::FormField> fieldAt(QPointF widgetPoint) const;
    [[nodiscard]] QPointF formDots(int x, int y) const;
    void paintForm(QPainter& painter) const;
    void paintPicture(QPainter& painter) const;
    [[nodiscard]] std::optional<folder::FormField>
    nextPrintedField(std::optional<folder::FormField> from, int step) const;
    void recheck();
    void resizeToZoom();

    forms::LayoutSession& session_;
    const printing::PrinterDevice& printer_;
    const forms::FormDescription& form_;
    folder::TransferTemplate record_;
    std::optional<folder::SepaAccounts> sepa_;
    platform::PageGeometry page_;
    int dpiX_ = 300;
    int dpiY_ = 300;
    double zoom_ = 1.0;
    std::optional<folder::FormField> selected_;
    std::optional<FormPicture> picture_;
    bool pictureMode_ = false;
    // The picture shrunk to the size it was last drawn at.
    mutable QImage shrunkPicture_;
    folder::FormFieldArray<forms::FieldCheck> checks_{};

    Drag drag_ = Drag::none;
    bool dragMoved_ = false;
    QPointF dragStart_;
    folder::LayoutPosition dragOrigin_;
};

} // namespace quor::platform::qt
