#pragma once

#include "platform/message_box.h"

#include <QPointer>
#include <QWidget>
#include <string_view>

namespace quor::platform::qt {

// Modal message boxes over a parent window, with the old desktop's flags and answers and German
// button texts ("OK", "Abbrechen", "&Ja", "&Nein": J and N answer). The default button is the
// first unless MB_DEFBUTTON2 or MB_DEFBUTTON3 names one that exists. Escape and the window's
// close button give the answer of "Abbrechen" where there is one, else of "Nein" where there is
// one, else IDOK. A box is at least as wide as its caption needs and has no minimize or
// maximize button.
class QtMessageBoxes final : public platform::MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr);

    void setParent(QWidget* parent) { parent_ = parent; }

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override;

private:
    QPointer<QWidget> parent_;
};

// Shows one box; the function behind QtMessageBoxes.
int showMessageBox(QWidget* parent, std::string_view text, std::string_view caption,
                   unsigned flags);

} // namespace quor::platform::qt
