#include "platform/qt/giro_code/giro_code_window.h"

#include "platform/qt/custom_look.h"
#include "platform/qt/dialog/german_qt_texts.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"
#include "platform/qt/dialog/window_placement.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quor::platform::qt {

namespace {

// Pixels per module of a saved picture: sharp in print and on any screen.
constexpr int kSavedModulePixels = 10;

// The finer of the screen's reported and the desktop's resolution: where the two disagree (a
// screen that reports its size wrongly or not at all) the code still gets its 6 cm.
double screenDotsPerInch(const QWidget* widget) {
    // A null widget is allowed: the primary screen then stands in.
    const QScreen* screen = widget != nullptr && widget->screen() != nullptr
                                ? widget->screen()
                                : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96.0;
    }
    const double physical = screen->physicalDotsPerInch();
    const double logical = screen->logicalDotsPerInch();
    // A physical value outside 50 to 1200 is taken as a misreport and ignored, which covers zero
    // too. With 90 physical and 120 logical the result is 120; with 20 physical and 96 logical it
    // is 96.
    return physical >= 50.0 && physical <= 1200.0 ? std::max(physical, logical) : logical;
}

} // namespace

QrCodeWidget::QrCodeWidget(const QrMatrix& code, QWidget* parent) : QWidget(parent), code_(code) {
    // Computed once, from the parent's screen, and then fixed, so the layout cannot stretch or
    // squeeze the code.
    const int edge = edgePixels(code_, screenDotsPerInch(parent));
    setFixedSize(edge, edge);
    setAccessibleName(QStringLiteral("GiroCode"));
}

int QrCodeWidget::edgePixels(const QrMatrix& code, double dotsPerInch) {
    // The 6 cm count the code's own modules; the quiet zone comes on top.
    const double wanted = kQrCodeEdgeMillimetres / 25.4 * dotsPerInch;
    const int perModule = std::max(1, static_cast<int>(std::ceil(wanted / code.size)));
    return perModule * (code.size + 2 * kQrQuietZone);
}

void QrCodeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintQrCode(painter, code_, QRectF(0, 0, width(), height()));
}

GiroCodeWindow::GiroCodeWindow(const GiroCodeContent& content, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("GiroCode"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    undoMinimizing(*this);
    markCustomLook(*this);
    if (!content.payload.empty()) {
        code_ = encodeGiroCode(content.payload);
    }
    auto* layout = new QVBoxLayout(this);
    // As large as what it shows, no larger: nothing to resize, so no resize grip either.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (code_ && !content.warnings.empty()) {
        // Said above the code, where it is read first: what the form shows and the code lacks.
        warnings_ = fromWindows1252(content.warnings);
        auto* warning = new QLabel(warnings_, this);
        warning->setTextFormat(Qt::PlainText);
        warning->setWordWrap(true);
        warning->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        warning->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        warning->setAccessibleName(warnings_);
        layout->addWidget(warning);
    }
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long purpose breaks into lines rather than widening the window.
    label->setWordWrap(true);
    label->setMinimumWidth(300);
    if (code_) {
        codeWidget_ = new QrCodeWidget(*code_, this);
        codeWidget_->setAccessibleDescription(fromWindows1252(content.summary));
        row->addWidget(codeWidget_);
        text_ = fromWindows1252(content.summary);
    } else {
        // The payload was checked when it was built; a code that still does not fit says so.
        text_ = content.problem.empty()
                    ? QStringLiteral("Der GiroCode l\u00E4sst sich nicht erzeugen: zu viele Daten.")
                    : fromWindows1252(content.problem);
    }
    label->setText(text_);
    label->setAccessibleName(text_);
    row->addWidget(label, 1);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    if (code_) {
        auto* save = new QPushButton(QStringLiteral("Als &Bild speichern..."), this);
        auto* copy = new QPushButton(QStringLiteral("&Text kopieren"), this);
        // Enter closes the window; only a click, Space or the mnemonic saves or copies.
        save->setAutoDefault(false);
        copy->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, &GiroCodeWindow::chooseFileAndSave);
        connect(copy, &QPushButton::clicked, this, &GiroCodeWindow::copyText);
        buttons->addWidget(save);
        buttons->addWidget(copy);
    }
    buttons->addStretch(1);
    if (code_ && content.confirmable) {
        // Paid with the banking app: the journal learns of it only when the user says so.
        paidButton_ = new QPushButton(QStringLiteral("Als bezahlt &eintragen"), this);
        paidButton_->setAutoDefault(false);
        connect(paidButton_, &QPushButton::clicked, this, [this] {
            enteredAsPaid_ = true;
            accept();
        });
        buttons->addWidget(paidButton_);
    }
    auto* close = new QPushButton(QStringLiteral("&Schlie\u00DFen"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
}

bool GiroCodeWindow::savePicture(const QString& path) const {
    if (!code_) {
        return false;
    }
    // The ending alone picks the format, in either case of letters: "code.SVG" is written as SVG,
    // and whatever does not end in .svg as PNG.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        return saveQrCodeSvg(*code_, path, kSavedModulePixels, QStringLiteral("GiroCode"));
    }
    return saveQrCodePng(*code_, path, kSavedModulePixels);
}

void GiroCodeWindow::copyText() const {
    QApplication::clipboard()->setText(text_);
}

void GiroCodeWindow::chooseFileAndSave() {
    // Qt's own dialog, as for the folders: German throughout, whatever the desktop.
    QFileDialog dialog(this, QStringLiteral("GiroCode speichern"), QDir::currentPath(),
                       QStringLiteral("PNG-Bild (*.png);;SVG-Grafik (*.svg)"));
    // Set before the other properties, as Qt asks for this option, because it decides which kind
    // of dialog they apply to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QStringLiteral("GiroCode.png"));
    showGermanFileList(dialog);
    undoMinimizing(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    QString path = dialog.selectedFiles().first();
    const QString filter = dialog.selectedNameFilter();
    const bool svg = filter.contains(QStringLiteral("*.svg"));
    const QString ending = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    // A typed ending wins over the chosen filter: "code.png" stays a PNG even under the SVG
    // filter. Other names get the filter's ending added, not replaced, so "code.v2" becomes
    // "code.v2.png".
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        path += ending;
    }
    if (!savePicture(path)) {
        // The message text is Windows-1252. A path that cannot be expressed in it is shown as "?",
        // so the failure is still reported.
        const std::optional<std::string> name = toWindows1252(QDir::toNativeSeparators(path));
        (void)showMessageBox(this,
                             "Das Bild konnte nicht gespeichert werden: " + name.value_or("?"),
                             "Fehler !", MB_OK | MB_ICONEXCLAMATION);
    }
}

bool QtGiroCodeViewer::showGiroCode(const GiroCodeContent& content) {
    GiroCodeWindow window(content, owner_.data());
    // At the size it shows with: the look's style sheet applies when it is polished.
    window.ensurePolished();
    window.adjustSize();
    centreOnOwner(window, owner_.data());
    (void)window.exec();
    return window.enteredAsPaid();
}

} // namespace quor::platform::qt
