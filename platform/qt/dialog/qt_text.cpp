/*
 * Converts text between Windows-1252 bytes and QString by way of UTF-16, and lets a validator
 * refuse input that the way back cannot hold.
 */
#include "platform/qt/dialog/qt_text.h"

#include "platform/windows1252.h"

namespace quor::platform::qt {

QString fromWindows1252(std::string_view bytes) {
    return QString::fromStdU16String(platform::windows1252ToUtf16(bytes));
}

std::optional<std::string> toWindows1252(const QString& text) {
    // A view into the buffer of `text`, not a copy, so it must not outlive this call.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    return platform::utf16ToWindows1252(units).bytes;
}

bool canStoreInWindows1252(const QString& text) {
    return toWindows1252(text).has_value();
}

Windows1252Validator::Windows1252Validator(QObject* parent) : QValidator(parent) {}

QValidator::State Windows1252Validator::validate(QString& input, int& /*pos*/) const {
    return canStoreInWindows1252(input) ? Acceptable : Invalid;
}

} // namespace quor::platform::qt
