/*
 * Lets the user align a folder's print on its form: number fields, a field chooser and a drawn
 * sheet all edit one layout. Typed numbers, undo, redo and the reset go into the session, and the
 * canvas works on that same session, so whoever made the change, afterChange then brings the
 * sheet, the undo buttons and the numbers in line. The user's form picture takes a separate path:
 * it lives in the canvas, showPicture displays it, and it is saved only in accept. Filling a
 * number field from code must block its signals, or the display would write back into what it
 * shows. Reject undoes both the layout and the picture.
 */
#include "platform/qt/formview/form_view_dialog.h"

#include "platform/qt/dialog/dialog_units.h"
#include "platform/qt/dialog/german_qt_texts.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"
#include "platform/qt/dialog/window_placement.h"
#include "printing/sepa_print.h"
#include "printing/test_page.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quor::platform::qt {

using folder::FormField;
using folder::PrintLayout;

namespace {

// The field chooser's items carry the field's place in the order of the form, -1 for the whole
// print.
int choiceData(std::optional<FormField> field) {
    return field ? static_cast<int>(folder::fieldIndex(*field)) : -1;
}

// Inverse of choiceData: -1 and an index at or beyond kFormFieldCount both give nullopt, so the
// table is not read outside its bounds.
std::optional<FormField> choiceField(const QVariant& data) {
    const int index = data.toInt();
    if (index < 0 || index >= static_cast<int>(folder::kFormFieldCount)) {
        return std::nullopt;
    }
    return folder::kFormFields[static_cast<std::size_t>(index)];
}

} // namespace

// The order of the steps matters: the canvas needs a device to measure with, buildControls asks
// the canvas which fields the form prints and connects to its signals, and the show functions at
// the end fill widgets that buildControls has made. The accounts behind sepa are copied, so that
// pointer need only be valid during the call.
FormViewDialog::FormViewDialog(PrintLayout& layout, bool& folderSaved,
                               printing::PrinterDevice& printer, const forms::FormDescription& form,
                               const folder::TransferTemplate& record,
                               const folder::SepaAccounts* sepa, FormViewActions actions,
                               QWidget* parent)
    : QDialog(parent), session_(layout, folderSaved), printer_(printer), form_(form),
      actions_(std::move(actions)) {
    const printing::PrinterDevice* units = &printer_;
    if (printer_.deviceHandle() == nullptr) {
        standInPrinters_ = std::make_unique<printing::StandInPrinters>();
        standIn_ = std::make_unique<printing::PrinterDevice>(*standInPrinters_);
        standIn_->openPrinterDevice();
        units = standIn_.get();
    }
    setWindowTitle(QStringLiteral("Formularansicht \u2013 ") + fromWindows1252(form_.name));
    undoMinimizing(*this);
    setFont(dialogFont());
    canvas_ =
        new FormCanvas(session_, *units, form_, record,
                       sepa != nullptr ? std::optional<folder::SepaAccounts>(*sepa) : std::nullopt);
    buildControls();
    if (actions_.loadPicture) {
        canvas_->setPicture(actions_.loadPicture());
    }
    // Read back after loading, so that it holds what the canvas really shows: accept compares with
    // it and reject returns to it. Without a loadPicture action it stays empty.
    originalPicture_ = canvas_->picture();
    showPicture();
    showPosition();
    afterChange();
}

FormViewDialog::~FormViewDialog() = default;

// Builds the rows from top to bottom and connects the signals last, so that setting ranges and
// filling the chooser triggers no handler. The widgets are made without a parent; the layouts give
// them to the dialog when their row is added to it.
void FormViewDialog::buildControls() {
    auto* top = new QVBoxLayout(this);

    auto* zoomRow = new QHBoxLayout;
    // The letter after each & is the control's Alt key. The letters differ across the whole
    // dialog, so a new caption needs one that is still free.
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
    // The scroll area takes ownership of the canvas. As it does not resize its widget, the canvas
    // keeps the size its zoom gives it, and scroll bars appear once that exceeds the viewport.
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(false);
    scroll_->setBackgroundRole(QPalette::Dark);
    // A sheet smaller than the view stands in its middle.
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setMinimumSize(480, 320);
    // The stretch gives all spare height to the sheet, while the rows around it keep their own
    // height.
    top->addWidget(scroll_, 1);

    auto* positionRow = new QHBoxLayout;
    auto* fieldLabel = new QLabel(QStringLiteral("&Feld:"));
    fieldChoice_ = new QComboBox;
    // Has to stay the first item: the selectionChanged handler falls back to index 0 when it finds
    // no item for a field.
    fieldChoice_->addItem(QStringLiteral("Ganzer Druck (Verschiebung)"), choiceData(std::nullopt));
    // The fields the form prints, by the captions of their boxes.
    for (const FormField field : folder::kFormFields) {
        // Skipped fields make the item's index differ from the field's. If the form lacks field 1,
        // the items are the whole print, field 0 and field 2, so item 2 carries the data 2; look
        // items up by their data, not by counting.
        if (canvas_->printsField(field)) {
            fieldChoice_->addItem(fromWindows1252(form_.fieldCaption(field)), choiceData(field));
        }
    }
    fieldLabel->setBuddy(fieldChoice_);
    // One decimal is the layout's own unit, a tenth of a millimetre. In tenths the range runs from
    // -32768 to 32767, the span of a signed 16-bit number.
    const auto makeEdit = [](const QString& name) {
        auto* edit = new QDoubleSpinBox;
        edit->setDecimals(1);
        edit->setSingleStep(0.1);
        edit->setRange(-3276.8, 3276.7);
        edit->setSuffix(QStringLiteral(" mm"));
        edit->setAccessibleName(name);
        // The value is reported on Enter, on leaving the field or on a step, not at each key.
        // Typing 12,5 would otherwise move the print to 1, then to 12, and only then to 12,5.
        edit->setKeyboardTracking(false);
        // Millimetres with a decimal comma, as the user writes them.
        QLocale german = germanLocale();
        // The dot groups thousands in German, where 1.500 means 1500; with these options the
        // locale neither writes nor accepts it.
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
    // The same limits as in the resolution question of choosePicture; change both together.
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
    // Without its action a button stays visible but disabled.
    testPrint->setEnabled(static_cast<bool>(actions_.testPrint));
    readings->setEnabled(static_cast<bool>(actions_.correctFromTestPrint));
    // Enter in a position field takes the value; no button is pressed by it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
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
    // Zooming goes by a factor, so one step in and one step out cancel each other, and a step
    // looks equally large at every zoom.
    const auto zoomIn = [this] { canvas_->setZoom(canvas_->zoom() * FormCanvas::kZoomStep); };
    const auto zoomOut = [this] { canvas_->setZoom(canvas_->zoom() / FormCanvas::kZoomStep); };
    connect(larger, &QPushButton::clicked, this, zoomIn);
    connect(smaller, &QPushButton::clicked, this, zoomOut);
    // On keyboards where plus is the shifted equals key, Ctrl with that key arrives as Ctrl+Equal,
    // so both are bound.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, zoomIn);
    }
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), this), &QShortcut::activated,
            this, zoomOut);
    // Undo and redo call afterChange themselves, because only changes made in the canvas are
    // announced by a signal connected to it.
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
    // The action is tested when the key is pressed; without one F1 does nothing.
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
    // Connected to toggled rather than clicked, so that it also follows setChecked(false) in
    // showPicture: when the picture goes, the picture mode ends with it.
    connect(movePictureButton_, &QPushButton::toggled, this,
            [this](bool on) { canvas_->setPictureMode(on); });
    // Whichever of the three fields changes, pictureTyped sends all three values.
    for (QDoubleSpinBox* edit : {pictureXEdit_, pictureYEdit_, pictureDpiEdit_}) {
        connect(edit, &QDoubleSpinBox::valueChanged, this, &FormViewDialog::pictureTyped);
    }
    // Undo and redo are the view's also while a number field has the focus.
    for (QDoubleSpinBox* edit : {xEdit_, yEdit_, pictureXEdit_, pictureYEdit_, pictureDpiEdit_}) {
        edit->installEventFilter(this);
    }
    // The slot is virtual, so this call ends in FormViewDialog::accept, which saves the picture
    // first.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FormViewDialog::reject);

    connect(canvas_, &FormCanvas::changed, this, &FormViewDialog::afterChange);
    // The chooser and the canvas follow each other. Setting the index makes the chooser select the
    // same field in the canvas again, but setting an index that is already current sends no
    // signal, so the circle ends there. A field without an item gives -1 from findData, which max
    // turns into 0, the whole print.
    connect(canvas_, &FormCanvas::selectionChanged, this, [this] {
        fieldChoice_->setCurrentIndex(
            std::max(0, fieldChoice_->findData(choiceData(canvas_->selectedField()))));
        showPosition();
    });
    // Rounded to whole percent for display only: a zoom of 0.874 reads 87 %, while the canvas
    // keeps the exact value.
    connect(canvas_, &FormCanvas::zoomChanged, this, [this](double zoom) {
        zoomLabel_->setText(QString::number(std::lround(zoom * 100)) + QStringLiteral(" %"));
    });
    connect(canvas_, &FormCanvas::pictureMoved, this, &FormViewDialog::showPicture);
    connect(fieldChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        canvas_->selectField(choiceField(fieldChoice_->itemData(index)));
        showPosition();
    });
    connect(xEdit_, &QDoubleSpinBox::valueChanged, this, &FormViewDialog::positionTyped);
    connect(yEdit_, &QDoubleSpinBox::valueChanged, this, &FormViewDialog::positionTyped);
    // The canvas starts at a zoom of 1.0, and the label must say so before the first zoomChanged
    // arrives.
    zoomLabel_->setText(QStringLiteral("100 %"));
}

// A dialog can be shown more than once; showing_ is never reset, so size and zoom are set the
// first time only and a zoom the user chose later survives. The sizing comes first because
// fitToWindow measures the viewport it leaves behind.
void FormViewDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!showing_) {
        showing_ = true;
        sizeToScreen();
        fitToWindow();
    }
}

// Qt first offers a key that is also a shortcut to the focused widget as ShortcutOverride, and a
// number field would accept undo and redo for its own text. Ignoring the event and returning true
// keeps it from the field, so the dialog's QShortcut fires. Other events pass through unchanged.
bool FormViewDialog::eventFilter(QObject* watched, QEvent* event) {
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

// Picks the height from the screen, the zoom from the height and the width from the zoom, in that
// order, because each step uses the one before. With 1920 by 1040 pixels free, the height aims at
// 1040 * 17 / 20 = 884 and may not pass 1000, and the width may not pass 1728, unless the controls
// themselves need more.
void FormViewDialog::sizeToScreen() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // The owner's screen comes first, so that with several monitors the view is measured for the
    // one the user is working on; without an owner the dialog's own screen counts.
    const QScreen* shown =
        owner != nullptr && owner->screen() != nullptr ? owner->screen() : screen();
    if (shown == nullptr) {
        return;
    }
    const QRect free = shown->availableGeometry();
    // Most of the screen's height, whatever window it is opened from; room left for the frame.
    const int height = std::max(sizeHint().height(), free.height() * 17 / 20);
    // The dialog's hint less that of the scroll area is what the rows, margins and spacing take.
    // With hints of 600 and 340 that is 260, which leaves 624 of 884 pixels for the sheet.
    const int controlsHeight = sizeHint().height() - scroll_->sizeHint().height();
    const int sheetHeight = std::max(0, height - controlsHeight);
    // As wide as the sheet is when it fits that height.
    canvas_->setZoom(canvas_->zoomToFit(QSize(free.width(), sheetHeight)));
    // Read after setZoom, so that the width follows the zoom just chosen.
    const int sheetWidth = canvas_->sizeHint().width();
    const int controlsWidth = sizeHint().width() - scroll_->sizeHint().width();
    // std::clamp requires that the lower bound does not exceed the upper one. On a screen 800
    // pixels wide with a hint of 900 the limit would be 720, so the inner max lifts it to 900 and
    // the controls stay whole.
    const int width = std::clamp(sheetWidth + controlsWidth, sizeHint().width(),
                                 std::max(sizeHint().width(), free.width() * 9 / 10));
    // Kept at that size: the window manager then draws no resize grip along its bottom.
    setFixedSize(width, std::min(height, std::max(sizeHint().height(), free.height() - 40)));
    // Lays out the children at once instead of at the next event, because fitToWindow reads the
    // viewport's size right after this function returns.
    layout()->activate();
    centreOnOwner(*this, parentWidget());
}

void FormViewDialog::fitToWindow() {
    // The whole view without scroll bars, however large the sheet was before.
    canvas_->setZoom(canvas_->zoomToFit(scroll_->maximumViewportSize()));
}

// Shows the chosen field's position, or the offsets when no field is chosen, in millimetres: a
// stored 125 appears as 12,5.
void FormViewDialog::showPosition() {
    const std::optional<FormField> field = canvas_->selectedField();
    const folder::LayoutPosition position =
        field ? session_.fieldPosition(*field) : session_.offsets();
    // Without the blockers, setting X would call positionTyped while Y still shows the previous
    // field's value, and the newly chosen field would be moved there.
    const QSignalBlocker blockX(xEdit_);
    const QSignalBlocker blockY(yEdit_);
    xEdit_->setValue(position.x / 10.0);
    yEdit_->setValue(position.y / 10.0);
}

// Both numbers are written even if only one was typed; the other still shows the stored value. The
// product is rounded, not cut off, since tenths are not exact in binary: 12,3 becomes 123.
void FormViewDialog::positionTyped() {
    const int x = static_cast<int>(std::lround(xEdit_->value() * 10));
    const int y = static_cast<int>(std::lround(yEdit_->value() * 10));
    if (const std::optional<FormField> field = canvas_->selectedField()) {
        session_.setFieldPosition(*field, x, y);
    } else {
        session_.setOffsets(x, y);
    }
    afterChange();
}

// Every route that changes the layout has to end here. The numbers come last and are read from the
// session, so they show what it holds and not what was typed.
void FormViewDialog::afterChange() {
    canvas_->layoutChanged();
    undoButton_->setEnabled(session_.canUndo());
    redoButton_->setEnabled(session_.canRedo());
    showPosition();
}

void FormViewDialog::resetToDefault() {
    // The text is Windows-1252, like the form's name, where \xFC is the u umlaut. The literal is
    // split after it because the following c is a hexadecimal digit and would be read as part of
    // the escape. Any answer but yes leaves the layout alone.
    if (showMessageBox(this,
                       "Die Druckpositionen des Ordners auf die Standardpositionen des Formulars " +
                           forms::germanQuoted(form_.name) + " zur\xFC" + "cksetzen?",
                       "Formularansicht", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // The form's own layout: each field in its box of this form, the shift and park position
    // of a new folder.
    session_.resetTo(printing::layoutForForm(form_, folder::defaultPrintLayout()));
    afterChange();
}

// The action takes no arguments and may change the layout behind the session's back. The copy
// taken before it runs is what lets the session see the difference and adopt it; a reference would
// already show the new state.
void FormViewDialog::runAction(const std::function<void()>& action) {
    if (!action) {
        return;
    }
    const PrintLayout before = session_.layout();
    action();
    // The readings may have moved the offsets.
    session_.adoptChange(before);
    afterChange();
}

// Asks for a file, reads it, settles its resolution and only then hands it to the canvas, so each
// early return leaves the present picture as it was.
void FormViewDialog::choosePicture() {
    // Qt's own dialog, as for the folders: German throughout, whatever the desktop.
    QFileDialog dialog(this, QStringLiteral("Eigenes Formular"), QString(),
                       QStringLiteral("Bilder (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    showGermanFileList(dialog);
    undoMinimizing(dialog);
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
    // Files store whole dots per metre, so the values are compared with a tolerance: 2835 gives
    // 72.009 and 3780 gives 96.012, both usual screen defaults that say nothing about a scan. A
    // file with 11811 gives 299.9994 and is taken without a question. A picture that really has 72
    // or 96 dpi is asked about too.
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
    // The new picture lies at 0, 0, the corner of the form, with its own resolution; this puts the
    // values into the number fields and enables them.
    showPicture();
}

// Takes the picture from the canvas only; the saved one stays until accept hands over the empty
// value.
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
    // Unchecking the button also ends the picture mode, so that dragging moves the print again.
    if (!picture) {
        movePictureButton_->setChecked(false);
        return;
    }
    // All three are blocked before the first value is set. Otherwise setting X would make
    // pictureTyped send the old Y and resolution to the canvas, and as picture refers to the
    // canvas's own object, the next lines would read those overwritten values.
    const QSignalBlocker blockX(pictureXEdit_);
    const QSignalBlocker blockY(pictureYEdit_);
    const QSignalBlocker blockDpi(pictureDpiEdit_);
    pictureXEdit_->setValue(picture->x / 10.0);
    pictureYEdit_->setValue(picture->y / 10.0);
    // The field rounds to one decimal, so 299.9994 shows as 300,0. The canvas keeps the exact
    // value until one of the three fields is changed by hand.
    pictureDpiEdit_->setValue(picture->dotsPerInch);
}

void FormViewDialog::pictureTyped() {
    canvas_->placePicture(static_cast<int>(std::lround(pictureXEdit_->value() * 10)),
                          static_cast<int>(std::lround(pictureYEdit_->value() * 10)),
                          pictureDpiEdit_->value());
}

// The layout needs nothing here, since its changes are already in place. The picture is saved only
// if it was added, removed, moved, rescaled or replaced by another file; a removal is passed on as
// an empty value. The original may be dereferenced because the first test has already settled that
// both exist or neither does.
void FormViewDialog::accept() {
    const std::optional<FormPicture>& picture = canvas_->picture();
    const bool changed = picture.has_value() != originalPicture_.has_value() ||
                         (picture && !picture->samePlace(*originalPicture_));
    if (changed && actions_.savePicture) {
        actions_.savePicture(picture);
    }
    QDialog::accept();
}

// Puts the layout back before the dialog closes, so that the caller finds the old positions when
// control returns. The canvas gets the original picture as well, and savePicture is not called.
void FormViewDialog::reject() {
    session_.cancel();
    canvas_->setPicture(originalPicture_);
    QDialog::reject();
}

} // namespace quor::platform::qt
