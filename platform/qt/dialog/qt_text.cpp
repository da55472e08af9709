/*
 * Converts between QString and Windows-1252 bytes, and keeps field input within what those bytes
 * can hold. The validator tries the strict conversion first and leaves text that passes untouched.
 * Other text is composed, converted to its nearest Windows-1252 form and written back into the
 * field, or refused when that conversion fails. The optional callback noted hears of refusals
 * (true) and replacements (false).
 */
#include "platform/qt/dialog/qt_text.h"

#include "platform/windows1252.h"

#include <QFile>
#include <QPoint>
#include <QToolTip>
#include <algorithm>

namespace quor::platform::qt {

QString fromWindows1252(std::string_view bytes) {
    return QString::fromStdU16String(platform::windows1252ToUtf16(bytes));
}

std::optional<std::string> toWindows1252(const QString& text) {
    // The view borrows the QString's buffer, so it must not outlive text.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    return platform::utf16ToWindows1252(units).bytes;
}

bool canStoreInWindows1252(const QString& text) {
    return toWindows1252(text).has_value();
}

// Goes through the bytes Qt itself uses for file names, so that both name the same file.
std::filesystem::path localPath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(
        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

Windows1252Validator::Windows1252Validator(QObject* parent) : QValidator(parent) {}

namespace {

std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace

QValidator::State Windows1252Validator::validate(QString& input, int& pos) const {
    if (canStoreInWindows1252(input)) {
        return Acceptable;
    }
    // Composed first, so that a letter typed with a dead key or pasted decomposed stays whole.
    const QString composed = input.normalized(QString::NormalizationForm_C);
    const platform::NearestWindows1252 nearest =
        platform::utf16ToNearestWindows1252(unitsOf(composed));
    if (!nearest.conversion.ok()) {
        if (noted) {
            noted(QString::fromStdString(
                      platform::refusedCharacterNote(nearest.conversion.failedCharacter)),
                  true);
        }
        // input and pos are still unchanged here.
        return Invalid;
    }
    // The cursor stays behind what was before it.
    const QString head = input.left(pos).normalized(QString::NormalizationForm_C);
    // Converts the head alone to count its bytes, one per character: "u" plus a combining
    // diaeresis with pos 2 becomes "ü", so pos becomes 1. If the head fails, the old pos stays,
    // capped at the new length.
    const platform::NearestWindows1252 before = platform::utf16ToNearestWindows1252(unitsOf(head));
    input = fromWindows1252(*nearest.conversion.bytes);
    pos = static_cast<int>(std::min<qsizetype>(
        before.conversion.ok() ? static_cast<qsizetype>(before.conversion.bytes->size()) : pos,
        input.size()));
    // Text that only needed composing changes without a note.
    if (noted && !nearest.replaced.empty()) {
        noted(QString::fromStdString(platform::replacementNote(nearest.replaced)), false);
    }
    return Acceptable;
}

void showFieldNote(QWidget& field, const QString& note) {
    QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())), note, &field);
}

} // namespace quor::platform::qt
