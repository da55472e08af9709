#pragma once

#include "batch/csv.h"
#include "folder/form_field.h"
#include "folder/template_collection.h"
#include "folder/transfer_template.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Templates as table rows: the columns of the export, and the checks of the import.
namespace quor::batch {

// The fields of a template in the order of the export's columns.
enum class TemplateColumn {
    recipientName,
    recipientAccount,
    bankCode,
    bankName,
    amount,
    purposeLine1,
    referenceLine,
    payerName,
    payerAccount,
    formDate,
    termDays,
    discountRate,
    recipientIban,
    recipientBic,
    payerIban,
};

struct ColumnName {
    TemplateColumn column;
    std::string_view header; // German, UTF-8
    std::string_view key;    // the record's field name, for JSON
};

inline constexpr std::array<ColumnName, 15> kTemplateColumns = {{
    {TemplateColumn::recipientName, "Empfänger", "recipientName"},
    {TemplateColumn::recipientAccount, "Konto-Nr.", "recipientAccount"},
    {TemplateColumn::bankCode, "BLZ", "bankCode"},
    {TemplateColumn::bankName, "Kreditinstitut", "bankName"},
    {TemplateColumn::amount, "Betrag", "amount"},
    {TemplateColumn::purposeLine1, "Verwendungszweck", "purposeLine1"},
    {TemplateColumn::referenceLine, "Referenz", "referenceLine"},
    {TemplateColumn::payerName, "Kontoinhaber", "payerName"},
    {TemplateColumn::payerAccount, "Konto-Nr. Kontoinhaber", "payerAccount"},
    {TemplateColumn::formDate, "Datum", "formDate"},
    {TemplateColumn::termDays, "Zahlungsziel", "termDays"},
    {TemplateColumn::discountRate, "Skonto", "discountRate"},
    {TemplateColumn::recipientIban, "IBAN", "recipientIban"},
    {TemplateColumn::recipientBic, "BIC", "recipientBic"},
    {TemplateColumn::payerIban, "IBAN Kontoinhaber", "payerIban"},
}};

// The column of the record's field that a printed field of the paper form shows.
[[nodiscard]] TemplateColumn formColumn(folder::FormField field);

[[nodiscard]] const ColumnName& columnName(TemplateColumn column);

// The text field behind a column, if it is one.
[[nodiscard]] std::optional<folder::TextField> textFieldOf(TemplateColumn column);

// How the numbers of a row are written.
enum class NumberStyle {
    form,  // as on the form: amounts with a point, dates T.M.JJJJ
    table, // as in a table: dates TT.MM.JJJJ, the decimal separator as chosen
};

// The text of one column of a record with its SEPA accounts, in UTF-8.
[[nodiscard]] std::string columnText(const folder::TransferTemplate& record,
                                     const folder::SepaAccounts& accounts, TemplateColumn column,
                                     NumberStyle style, bool decimalComma = true);

// Whether the column holds text (csvTextCell), not a number.
[[nodiscard]] bool isTextColumn(TemplateColumn column);

// The whole table of a collection: header and one row per template, in UTF-8. For the terminal
// with `controlsVisible`: a control character in a folder's text shown as \x1b (visibleText).
[[nodiscard]] std::string templateTable(const folder::TemplateCollection& templates,
                                        bool decimalComma, bool controlsVisible = false);

// Finds the columns of a table by their header names. On failure: the message.
struct ColumnMap {
    std::vector<int> columnOfField; // per header field: the index into the caller's names
    std::string error;
};
[[nodiscard]] ColumnMap mapColumns(const CsvRow& header, std::span<const std::string_view> names);

// The template of one row and its SEPA accounts; on failure the message, "Zeile N: ..."
// included. An account that does not look right is taken, as in the editor, with a note.
struct RowTemplate {
    std::optional<folder::TransferTemplate> record;
    folder::SepaAccounts accounts;
    std::vector<std::string> notes;
    std::string error;
};
[[nodiscard]] RowTemplate templateOfRow(const CsvRow& row, const ColumnMap& columns);

// Puts the templates of the rows into the collection by its own rules. Every row is checked
// first, in the order of the table, and the first bad one is reported ("Zeile N: ...") with the
// collection left as it was. The rows go in from the last to the first, so that templates of
// equal names keep the order of the table: each goes in front of those equal to it.
struct ImportedRows {
    bool ok = false;
    bool outOfMemory = false;
    std::string error;
    std::vector<std::string> names; // per row, UTF-8
    std::vector<std::string> notes; // "Zeile N: ..." about accounts taken as they are
};
[[nodiscard]] ImportedRows importRows(folder::TemplateCollection& templates,
                                      std::span<const CsvRow> rows, const ColumnMap& columns);

// The message of a row's field that is not what its column takes.
[[nodiscard]] std::string badFieldMessage(int line, std::string_view header, std::string_view text,
                                          std::string_view what);

} // namespace quor::batch
