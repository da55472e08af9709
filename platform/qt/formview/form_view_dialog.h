#pragma once

#include "folder/print_layout.h"
#include "folder/transfer_template.h"
#include "forms/form_description.h"
#include "forms/layout_session.h"
#include "platform/qt/formview/form_canvas.h"
#include "platform/qt/formview/form_picture.h"
#include "platform/qt/formview/form_view_actions.h"
#include "printing/printer_device.h"
#include "printing/stand_in_printer.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace quor::platform::qt {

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
    FormViewDialog(folder::PrintLayout& layout, bool& folderSaved, printing::PrinterDevice& printer,
                   const forms::FormDescription& form, const folder::TransferTemplate& record,
                   const folder::SepaAccounts* sepa = nullptr, FormViewActions actions = {},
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
    std::unique_ptr<printing::StandInPrinters> standInPrinters_;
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
    // The picture as the view found it: "Abbrechen" puts it back.
    std::optional<FormPicture> originalPicture_;
    bool showing_ = false;
};

} // namespace quor::platform::qt
