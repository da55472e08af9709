// The commands between a folder and a table: export and import, and the reading of a table.
#include "batch/batch_output.h"
#include "batch/batch_session.h"
#include "payments/kept_files.h"
#include "platform/file_replace.h"
#include "platform/windows1252.h"

#include <filesystem>
#include <system_error>

namespace quor::batch {

// Checks run from the outside in: size, read error, CSV syntax, a header row, column names. Each
// failure is reported here through fail and its status dropped, so an empty result means the
// caller returns a status without a second message. On success the header stays in the table as
// row 0 and the data starts at row 1.
std::optional<Session::Table> Session::readTable(const std::string& file,
                                                 std::span<const std::string_view> names,
                                                 std::optional<CsvEncoding> encoding) {
    const TableContent content = readTableFile(file, kMaxTableBytes);
    const std::string source = file == "-" ? "Die Standardeingabe" : "Die Datei " + file;
    // This test must precede the one for missing bytes: an oversized table has no bytes either,
    // and its error number is 0, so it would pass for a read error without a reason. The shift
    // turns bytes into whole megabytes, for example 33554432 into 32.
    if (content.tooLarge) {
        (void)fail(source + " ist größer als " + std::to_string(kMaxTableBytes >> 20) +
                   " MB; die Tabelle eines vollen Ordners ist kleiner. Sie wird nicht gelesen.");
        return std::nullopt;
    }
    if (!content.bytes) {
        (void)fail(source + " kann nicht gelesen werden: " + readReasonOf(content.errorNumber) +
                   ".");
        return std::nullopt;
    }
    CsvReadOptions options;
    options.encoding = encoding;
    options.maxFields = names.size();
    options.maxRows = static_cast<std::size_t>(folder::TemplateCollection::maxCount);
    CsvReadResult read = readCsv(*content.bytes, options);
    if (!read.table) {
        (void)fail(file + ": " + read.error);
        return std::nullopt;
    }
    if (read.table->rows.empty()) {
        (void)fail(file + ": Die Tabelle hat keine Kopfzeile.");
        return std::nullopt;
    }
    // front() needs at least one row, which the test above ensures, and the mapping has to be made
    // before the rows are moved into the result.
    ColumnMap columns = mapColumns(read.table->rows.front(), names);
    if (!columns.error.empty()) {
        (void)fail(file + ": " + columns.error);
        return std::nullopt;
    }
    return Table{std::move(read.table->rows), std::move(columns)};
}

// An empty result has two meanings: the option is absent and the encoding is left to the CSV
// reader, or its value was refused and error is filled. The caller therefore has to test error,
// not the result.
std::optional<CsvEncoding> Session::tableEncoding(const Arguments& arguments, std::string& error) {
    if (!arguments.has("encoding")) {
        return std::nullopt;
    }
    const std::optional<std::string> name =
        choice(arguments, "encoding", {"utf-8", "windows-1252", "utf-16"}, {}, error);
    if (!name) {
        return std::nullopt;
    }
    return *name == "utf-8"    ? CsvEncoding::utf8
           : *name == "utf-16" ? CsvEncoding::utf16
                               : CsvEncoding::windows1252;
}

int Session::exportTable(const Arguments& arguments) {
    std::string error;
    const std::optional<std::string> encoding =
        choice(arguments, "encoding", {"utf-8", "windows-1252"}, "utf-8", error);
    // A refused encoding leaves decimal empty without a second call of choice, so the one test
    // below covers both options and error keeps the first message.
    const std::optional<std::string> decimal =
        encoding ? choice(arguments, "decimal", {"comma", "point"}, "comma", error) : std::nullopt;
    if (!decimal) {
        return fail(error);
    }
    LoadedFolder loaded = load(arguments.operands.front(), false);
    if (!loaded.folder) {
        return loaded.status;
    }
    const std::optional<std::string> output = arguments.value("output");
    // True only when the table goes to standard output and that is a terminal; a file given with
    // -o or a pipe gets the table in its data form.
    const bool toTerminal = (!output || *output == "-") && context_.console.outIsTerminal();
    std::string table = templateTable(loaded.folder->templates, *decimal == "comma", toTerminal);
    if (*encoding == "utf-8") {
        table.insert(0, kUtf8ByteOrderMark);
    } else {
        // Every text came from the folder, so every character has its byte.
        table = platform::utf8ToWindows1252(table).bytes.value_or(std::string());
    }
    if (!output || *output == "-") {
        return emit(table);
    }
    // Has to come before both ways of writing below, since either would put the table in place of
    // the file found here.
    if (const std::optional<std::filesystem::path> kept =
            payments::keptFileAt(*output, arguments.operands.front())) {
        return fail(*kept == arguments.operands.front()
                        ? "Die Tabelle kann nicht in den Ordner " + arguments.operands.front() +
                              " selbst geschrieben werden."
                        : payments::keptFileRefusal("Die Tabelle", *output));
    }
    // An empty result means the target was not handled here and goes on to the file replacement.
    // Zero is success, any other value an error number.
    if (const std::optional<int> written = writeToDevice(*output, table)) {
        if (*written != 0) {
            return fail("Die Datei " + *output +
                            " kann nicht geschrieben werden: " + reasonOf(*written) + ".",
                        kExitFailed);
        }
        return kExitOk;
    }
    const platform::FileReplaceResult replaced =
        platform::replaceFile(std::filesystem::path(*output), table);
    if (!replaced.ok()) {
        return fail("Die Datei " + *output +
                        " kann nicht geschrieben werden: " + reasonOf(replaced.errorNumber) + ".",
                    kExitFailed);
    }
    return kExitOk;
}

int Session::importTable(const Arguments& arguments) {
    // Both operands exist because runBatch lets import through only with exactly two.
    const std::string& path = arguments.operands[0];
    const std::string& file = arguments.operands[1];
    // Declared before the folder is loaded and held until the method returns, so it spans reading,
    // changing and writing back.
    folder::FolderLock lock(folder::FolderLockHolder::batch);
    LoadedFolder loaded = loadForChange(path, lock, arguments, !arguments.has("dry-run"));
    if (!loaded.folder) {
        return loaded.status;
    }
    std::string error;
    const std::optional<CsvEncoding> encoding = tableEncoding(arguments, error);
    if (!error.empty()) {
        return fail(error);
    }
    std::vector<std::string_view> names;
    for (const ColumnName& name : kTemplateColumns) {
        names.push_back(name.header);
    }
    const std::optional<Table> table = readTable(file, names, encoding);
    if (!table) {
        return kExitUserError;
    }
    const std::vector<CsvRow>& rows = table->rows;
    const ColumnMap& columns = table->columns;

    folder::TemplateCollection& templates = loaded.folder->templates;
    // Empties only the collection in memory, and before the rows go in. The file changes in
    // writeBack alone, so a bad row after this still leaves the folder as it was.
    if (arguments.has("replace")) {
        templates.removeAll();
    }
    // subspan(1) skips the header row; readTable returns no table without one, so the offset is in
    // range.
    const ImportedRows imported = importRows(templates, std::span(rows).subspan(1), columns);
    if (!imported.ok) {
        return fail(file + ": " + imported.error,
                    imported.outOfMemory ? kExitFailed : kExitUserError);
    }
    for (const std::string& note : imported.notes) {
        tell(file + ": " + note);
    }
    std::string report;
    // The names have no entry for the header: rows[1] belongs to names[0], rows[2] to names[1].
    // The number shown is the row's stored line, not its index.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        report += "Zeile " + std::to_string(rows[i].line) + ": " + imported.names[i - 1] + "\n";
    }
    const std::size_t count = rows.size() - 1;
    if (arguments.has("dry-run")) {
        if (const int written = emit(report); written != kExitOk) {
            return written;
        }
        tell("Probelauf: " + std::to_string(count) +
             (count == 1 ? " Vordruck würde" : " Vordrucke würden") +
             " eingefügt; der Ordner bleibt unverändert.");
        return kExitOk;
    }
    if (const int written = writeBack(path, loaded); written != kExitOk) {
        return written;
    }
    tellInserted(count, templates.count());
    return kExitOk;
}

} // namespace quor::batch
