/*
 * Helpers shared by the help tests: they read help files from the source directory and turn
 * Windows-1252 bytes or markup into QString for comparison. The table at the end pairs context
 * numbers with topic titles, and both the parser tests and the viewer tests loop over it.
 */
#pragma once

#include "platform/windows1252.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextDocumentFragment>
#include <string>
#include <string_view>

namespace quor::test {

inline QString fromBytes(std::string_view bytes) {
    return QString::fromStdU16String(platform::windows1252ToUtf16(bytes));
}

// Markup of a help file as the reader hands it out, reduced to what a reader sees.
inline QString plainText(std::string_view markup) {
    // Qt's HTML import resolves tags and entities; trimmed() then removes the blank edges that
    // block elements can leave.
    return QTextDocumentFragment::fromHtml(fromBytes(markup)).toPlainText().trimmed();
}

inline QString helpSourcePath(const char* name) {
    // The macro is joined to "/" as neighbouring literals, so the build must define it as a quoted
    // string.
    return QStringLiteral(QUOR_HELP_SOURCE_DIR "/") + QString::fromLatin1(name);
}

inline std::string readHelpSource(const char* name) {
    QFile file(helpSourcePath(name));
    // A file that cannot be opened gives an empty string, which callers must check or let the
    // parser turn down.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The twelve context numbers and the titles their topics carry.
struct ContextTitle {
    std::uint32_t context;
    std::string_view title;
};

// Some titles are split after a hex escape because the next letter is itself a hex digit: "\xF6"
// followed directly by "ffnen" would be read as one long escape.
inline constexpr ContextTitle kContextTitles[] = {
    {101, "Neuen Ordner anlegen"},
    {102, "Ordner mit Vordrucken \xF6"
          "ffnen"},
    {103, "Ordner mit Vordrucken speichern"},
    {104, "Ordner mit Vordrucken speichern als"},
    {109, "Programm beenden"},
    {201, "\xDC"
          "berweisungen ausf\xFCllen"},
    {301, "Druckposition einstellen"},
    {302, "Papier zerknittert"},
    {900, "Index (Themen)"},
    {901, "Hilfe \xFC"
          "ber Hilfe"},
    {908, "Garantieerkl\xE4rung"},
    {909, "\xDC"
          "ber das Programm Quor"},
};

} // namespace quor::test
