#pragma once

#include <filesystem>
#include <string>

namespace quor::printing::testing {

// A private temporary directory of the test program, removed at its end. XDG_CONFIG_HOME is
// its "config" folder.
[[nodiscard]] const std::filesystem::path& scratchDirectory();

// The desktop settings file the program reads its default printer from, in that "config".
[[nodiscard]] std::filesystem::path desktopIni();

// Writes desktop.ini with `entryBytes` (Windows-1252) as the default printer's entry, for
// example "Formular,PDF,/path/form.pdf".
void writeDefaultPrinterEntry(const std::string& entryBytes);

// Names a PDF printer writing `pdf` as the default printer.
void nameDefaultPdfPrinter(const std::filesystem::path& pdf);

} // namespace quor::printing::testing
