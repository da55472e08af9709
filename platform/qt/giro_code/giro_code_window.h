#pragma once

#include "platform/giro_code.h"
#include "platform/qt/giro_code/qr_code.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace quor::platform::qt {

// The code itself, as large as a phone needs to read it from the screen.
class QrCodeWidget final : public QWidget {
public:
    QrCodeWidget(const QrMatrix& code, QWidget* parent);

    // At least 60 mm at the screen's resolution, in whole pixels per module.
    [[nodiscard]] static int edgePixels(const QrMatrix& code, double dotsPerInch);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrMatrix code_;
};

// The window of the GiroCode button: the code with what it holds beside it, saving as PNG or
// SVG and copying the text; or, when no code can be made, which field is missing or too long.
class GiroCodeWindow final : public QDialog {
public:
    GiroCodeWindow(const GiroCodeContent& content, QWidget* owner);

    [[nodiscard]] bool hasCode() const { return code_.has_value(); }
    [[nodiscard]] const QrMatrix* code() const { return code_ ? &*code_ : nullptr; }
    [[nodiscard]] QString text() const { return text_; }
    // What the form shows and the code leaves out; empty when it carries all of it.
    [[nodiscard]] QString warnings() const { return warnings_; }
    [[nodiscard]] QWidget* codeWidget() const { return codeWidget_; }
    // The button that enters the payment as made; none unless the content offers it.
    [[nodiscard]] QPushButton* paidButton() const { return paidButton_; }
    // The window was closed with that button.
    [[nodiscard]] bool enteredAsPaid() const { return enteredAsPaid_; }

    // Writes the picture to the path, PNG or SVG by its ending; false when it cannot.
    [[nodiscard]] bool savePicture(const QString& path) const;
    void copyText() const;

private:
    void chooseFileAndSave();

    std::optional<QrMatrix> code_;
    QString text_;
    QString warnings_;
    QWidget* codeWidget_ = nullptr;
    QPushButton* paidButton_ = nullptr;
    bool enteredAsPaid_ = false;
};

// Shows the window modally over the editor.
class QtGiroCodeViewer final : public GiroCodeViewer {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    bool showGiroCode(const GiroCodeContent& content) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace quor::platform::qt
