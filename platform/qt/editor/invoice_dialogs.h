#pragma once

#include "platform/dialog.h"
#include "platform/qt/dialog/qt_dialog.h"

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace quor::platform::qt {

// The file types an invoice comes in, for the file dialog.
inline constexpr char kInvoiceFileFilter[] = "Rechnungen (*.xml *.pdf *.png *.jpg *.jpeg)";

// Qt's own file dialog, German whatever the desktop, asking for one invoice file to read.
[[nodiscard]] std::optional<std::filesystem::path> chooseInvoiceFile(QWidget* owner);

// DLG_RECHNUNG for the review's logic, centred on its owner; F1 calls `help`.
[[nodiscard]] std::unique_ptr<QtDialog>
makeInvoiceReviewDialog(DialogHandler& review, QWidget* owner, std::function<void()> help);

// The local file of a drop that brings exactly one, else nothing.
[[nodiscard]] std::optional<std::filesystem::path> droppedFile(const QMimeData* data);

// Lets the window and its controls take one dropped file and hands its path to `read`.
void acceptDroppedFiles(QWidget& window, std::function<void(const std::filesystem::path&)> read);

} // namespace quor::platform::qt
