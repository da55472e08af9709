#pragma once

#include "folder/print_layout.h"
#include "folder/transfer_template.h"
#include "forms/form_description.h"
#include "forms/layout_session.h"
#include "printing/form_check.h"
#include "printing/printer_device.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace quor::platform::qt {

// A picture of the user's own form behind the view: where its top-left corner lies on the form
// (tenths of a millimetre) and its resolution.
struct FormPicture {
    QImage image;
    double dotsPerInch = 0;
    int x = 0;
    int y = 0;
    QString file;

    // The same picture at the same place and size (the pixels come from the file).
    [[nodiscard]] bool samePlace(const FormPicture& other) const {
        return file == other.file && dotsPerInch == other.dotsPerInch && x == other.x &&
               y == other.y;
    }
};

// The picture of the readings dialog: which way is plus (right for X, down for Y).
[[nodiscard]] QPixmap plusDirectionPixmap();

// Draws the print of a record exactly as the printer does, through a printer context on the
// painter: printFields with the device positions of the layout. The painter has one unit per
// printer dot with its origin at the printer's origin.
void paintPrint(QPainter& painter, const printing::PrinterDevice& printer,
                const PrintLayout& layout, const TransferTemplate& record,
                const SepaAccounts* sepa = nullptr);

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
    // No field chosen: the arrows and the position fields move the whole print.
    static constexpr int kWholePrint = -1;

    FormCanvas(forms::LayoutSession& session, const printing::PrinterDevice& printer,
               const forms::FormDescription& form, const TransferTemplate& record,
               std::optional<SepaAccounts> sepa = std::nullopt, QWidget* parent = nullptr);

    [[nodiscard]] int selectedField() const { return selected_; }
    void selectField(int field);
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
    [[nodiscard]] bool printsField(int field) const;

    // Where a field's text stands in the widget's pixels; empty for an empty text.
    [[nodiscard]] QRectF fieldRect(int field) const;
    [[nodiscard]] const std::array<forms::FieldCheck, PrintLayout::fieldCount>& checks() const {
        return checks_;
    }
    // Call after the layout changed from outside.
    void layoutChanged();

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void changed();
    void selectionChanged(int field);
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
    [[nodiscard]] QRectF fieldDots(int field) const;
    [[nodiscard]] int fieldAt(QPointF widgetPoint) const;
    [[nodiscard]] QPointF formDots(int x, int y) const;
    void paintForm(QPainter& painter) const;
    void paintPicture(QPainter& painter) const;
    [[nodiscard]] int nextPrintedField(int from, int step) const;
    void recheck();
    void resizeToZoom();

    forms::LayoutSession& session_;
    const printing::PrinterDevice& printer_;
    const forms::FormDescription& form_;
    TransferTemplate record_;
    std::optional<SepaAccounts> sepa_;
    platform::PageGeometry page_;
    int dpiX_ = 300;
    int dpiY_ = 300;
    double zoom_ = 1.0;
    int selected_ = kWholePrint;
    std::optional<FormPicture> picture_;
    bool pictureMode_ = false;
    // The picture shrunk to the size it was last drawn at.
    mutable QImage shrunkPicture_;
    std::array<forms::FieldCheck, PrintLayout::fieldCount> checks_{};

    Drag drag_ = Drag::none;
    bool dragMoved_ = false;
    QPointF dragStart_;
    LayoutPosition dragOrigin_;
};

// What the form view offers beyond itself; each may be empty.
struct FormViewActions {
    std::function<void()> testPrint;
    std::function<void()> correctFromTestPrint;
    std::function<void()> help;
    // Where the user's form picture of this folder is remembered; none keeps it for the run.
    std::function<std::optional<FormPicture>()> loadPicture;
    std::function<void(const std::optional<FormPicture>&)> savePicture;
};

// "Formularansicht": the canvas with its zoom, the position of the chosen field or of the whole
// print in millimetres, undo and redo, "Standard" (the form's own positions), the test print and
// its readings, the user's own form picture with its place and resolution, OK and "Abbrechen".
// Every change goes into the layout at once; "Abbrechen" (and Escape, and closing the window)
// puts back the layout as it was when the view opened, and the picture. The picture is kept
// (savePicture) when the view is confirmed. The view opens as large as the screen allows,
// centred on its owner, and keeps that size.
class FormViewDialog final : public QDialog {
    Q_OBJECT
public:
    // `sepa`: the form's accounts when the folder prints on the SEPA form.
    FormViewDialog(PrintLayout& layout, bool& folderSaved, printing::PrinterDevice& printer,
                   const forms::FormDescription& form, const TransferTemplate& record,
                   const SepaAccounts* sepa = nullptr, FormViewActions actions = {},
                   QWidget* parent = nullptr);
    ~FormViewDialog() override;

    [[nodiscard]] FormCanvas& canvas() { return *canvas_; }
    [[nodiscard]] forms::LayoutSession& session() { return session_; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showPosition();
    void positionTyped();
    void afterChange();
    void resetToDefault();
    void runAction(const std::function<void()>& action);
    void choosePicture();
    void removePicture();
    void showPicture();
    void pictureTyped();
    void fitToWindow();
    void sizeToScreen();

    forms::LayoutSession session_;
    printing::PrinterDevice& printer_;
    // Stands in for a printer that is not there: 300 dots per inch on A4 without margins.
    std::unique_ptr<platform::PrinterSystem> standInPrinters_;
    std::unique_ptr<printing::PrinterDevice> standIn_;
    const forms::FormDescription& form_;
    FormViewActions actions_;
    FormCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QComboBox* fieldChoice_ = nullptr;
    QDoubleSpinBox* xEdit_ = nullptr;
    QDoubleSpinBox* yEdit_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* redoButton_ = nullptr;
    QPushButton* removePictureButton_ = nullptr;
    QPushButton* movePictureButton_ = nullptr;
    QDoubleSpinBox* pictureXEdit_ = nullptr;
    QDoubleSpinBox* pictureYEdit_ = nullptr;
    QDoubleSpinBox* pictureDpiEdit_ = nullptr;
    PrintLayout& layout_;
    // The picture as the view found it: "Abbrechen" puts it back.
    std::optional<FormPicture> originalPicture_;
    bool showing_ = false;
};

} // namespace quor::platform::qt
