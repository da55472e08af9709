/*
 * Turns templates into CSV rows and CSV rows back into templates. On the way out, templateTable
 * takes the cells from columnText in the order of kTemplateColumns. On the way in, mapColumns
 * matches the header row to the column names, templateOfRow reads a row through the resulting
 * ColumnMap, and importRows gathers the finished rows before it touches the collection. Both ways
 * need TemplateColumn and kTemplateColumns to keep the same order, because positions are cast to
 * columns and back. Errors come back as German text in the returned structs.
 */
#include "batch/template_table.h"

#include "batch/value_texts.h"
#include "fill/payment_input.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"
#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

namespace quor::batch {

using folder::SepaAccounts;
using folder::TemplateCollection;
using folder::TextField;
using folder::TransferTemplate;
using values::SixByteReal;

namespace {

std::string lineText(int line) {
    return "Zeile " + std::to_string(line) + ": ";
}

} // namespace

// The enum value is the index into the table, with no search. A column added to the enum must
// therefore be added to kTemplateColumns at the same position.
const ColumnName& columnName(TemplateColumn column) {
    return kTemplateColumns[static_cast<std::size_t>(column)];
}

// There is no default case, so a compiler can warn when a form field is added without a column.
// The return after the switch serves values outside the enum.
TemplateColumn formColumn(folder::FormField field) {
    switch (field) {
    case folder::FormField::date:
        return TemplateColumn::formDate;
    case folder::FormField::recipientName:
        return TemplateColumn::recipientName;
    case folder::FormField::recipientAccount:
        return TemplateColumn::recipientAccount;
    case folder::FormField::bankCode:
        return TemplateColumn::bankCode;
    case folder::FormField::bankName:
        return TemplateColumn::bankName;
    case folder::FormField::amount:
        return TemplateColumn::amount;
    case folder::FormField::purposeLine1:
        return TemplateColumn::purposeLine1;
    case folder::FormField::referenceLine:
        return TemplateColumn::referenceLine;
    case folder::FormField::payerName:
        return TemplateColumn::payerName;
    case folder::FormField::payerAccount:
        return TemplateColumn::payerAccount;
    }
    return TemplateColumn::formDate;
}

// Decides how a column is handled elsewhere: columnText and templateOfRow treat a column with a
// text field generically and leave the rest to their own branches. The SEPA columns give nothing
// here although they hold text, because they live in SepaAccounts and not in the record.
std::optional<TextField> textFieldOf(TemplateColumn column) {
    switch (column) {
    case TemplateColumn::recipientName:
        return TextField::recipientName;
    case TemplateColumn::recipientAccount:
        return TextField::recipientAccount;
    case TemplateColumn::bankCode:
        return TextField::bankCode;
    case TemplateColumn::bankName:
        return TextField::bankName;
    case TemplateColumn::purposeLine1:
        return TextField::purposeLine1;
    case TemplateColumn::referenceLine:
        return TextField::referenceLine;
    case TemplateColumn::payerName:
        return TextField::payerName;
    case TemplateColumn::payerAccount:
        return TextField::payerAccount;
    case TemplateColumn::amount:
    case TemplateColumn::formDate:
    case TemplateColumn::termDays:
    case TemplateColumn::discountRate:
    case TemplateColumn::recipientIban:
    case TemplateColumn::recipientBic:
    case TemplateColumn::payerIban:
        break;
    }
    return std::nullopt;
}

std::string columnText(const TransferTemplate& record, const SepaAccounts& accounts,
                       TemplateColumn column, NumberStyle style, bool decimalComma) {
    // Text columns are answered here, which is why the switch below names only the numbers and the
    // SEPA accounts.
    if (const std::optional<TextField> field = textFieldOf(column)) {
        return platform::windows1252ToUtf8(record.text(*field));
    }
    const bool form = style == NumberStyle::form;
    switch (column) {
    case TemplateColumn::amount:
        // The form's amounts have a point whatever decimalComma says; only the table style heeds
        // it.
        return amountField(record.amount(), !form && decimalComma);
    case TemplateColumn::formDate:
        return form ? values::dateText(record.formDate()) : dateField(record.formDate());
    case TemplateColumn::termDays:
        return std::to_string(record.termDays());
    case TemplateColumn::discountRate:
        // On the form's terms the rate is a fraction with two decimals, like an amount.
        return form ? values::amountText(record.discountRate()).str()
                    : discountField(record.discountRate(), decimalComma);
    // The accounts are returned as stored, without the conversion from Windows-1252 that the
    // record's texts get above.
    case TemplateColumn::recipientIban:
        return accounts.recipientIban;
    case TemplateColumn::recipientBic:
        return accounts.recipientBic;
    case TemplateColumn::payerIban:
        return accounts.payerIban;
    default:
        return {};
    }
}

// Export and import both ask this, the one to wrap a cell with csvTextCell, the other to unwrap it
// with textOfCsvCell. A column that changes its answer changes in both directions at once.
bool isTextColumn(TemplateColumn column) {
    return textFieldOf(column) || column == TemplateColumn::recipientIban ||
           column == TemplateColumn::recipientBic || column == TemplateColumn::payerIban;
}

std::string templateTable(const TemplateCollection& templates, bool decimalComma,
                          bool controlsVisible) {
    std::string table;
    // A rough guess of 160 bytes per row and 200 for the header, to spare reallocations; a longer
    // table still grows as needed.
    table.reserve(static_cast<std::size_t>(templates.count()) * 160 + 200);
    std::vector<std::string> fields;
    fields.reserve(kTemplateColumns.size());
    for (const ColumnName& name : kTemplateColumns) {
        fields.emplace_back(name.header);
    }
    appendCsvLine(table, fields);
    for (int index = 0; index < templates.count(); ++index) {
        const TransferTemplate& record = *templates.at(index);
        const SepaAccounts& accounts = templates.sepaAccountsAt(index);
        for (std::size_t i = 0; i < kTemplateColumns.size(); ++i) {
            const TemplateColumn column = kTemplateColumns[i].column;
            // The same vector serves each line. All its cells are overwritten here before the line
            // is appended, so nothing of the previous row stays behind.
            fields[i] = columnText(record, accounts, column, NumberStyle::table, decimalComma);
            if (isTextColumn(column)) {
                fields[i] = csvTextCell(fields[i]);
            }
            // Escaping comes after csvTextCell, so it also covers what that call added. Tabs and
            // line breaks inside a cell are kept.
            if (controlsVisible) {
                fields[i] = visibleText(fields[i], true);
            }
        }
        appendCsvLine(table, fields);
    }
    return table;
}

// Builds the map in the order of the header's fields, so a table may have its columns in another
// order or leave some out. The match is exact after trimming, upper and lower case included. On an
// error the map is partly filled, so callers must look at `error` first.
ColumnMap mapColumns(const CsvRow& header, std::span<const std::string_view> names) {
    ColumnMap map;
    std::vector<bool> seen(names.size(), false);
    for (const std::string& raw : header.fields) {
        const std::string_view field = fill::trimmed(raw);
        int found = -1;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == field) {
                found = static_cast<int>(i);
            }
        }
        if (found < 0) {
            map.error = lineText(header.line) + "Unbekannte Spalte „" + std::string(field) + "“.";
            return map;
        }
        // A repeated column is refused, since otherwise the later cell of a row would silently
        // overwrite the earlier one.
        if (seen[static_cast<std::size_t>(found)]) {
            map.error = lineText(header.line) + "Die Spalte „" + std::string(field) +
                        "“ steht zweimal in der Kopfzeile.";
            return map;
        }
        seen[static_cast<std::size_t>(found)] = true;
        // With the names of kTemplateColumns, a header "IBAN", "Empfänger" gives 12, 0.
        // templateOfRow casts these numbers to TemplateColumn, so its map must come from names in
        // the enum's order.
        map.columnOfField.push_back(found);
    }
    return map;
}

std::string badFieldMessage(int line, std::string_view header, std::string_view text,
                            std::string_view what) {
    return lineText(line) + std::string(header) + " „" + std::string(text) + "“ " +
           std::string(what) + ".";
}

namespace {

// Leaves `record` empty, which is what importRows tests to tell a failed row from a good one.
RowTemplate rowError(std::string message) {
    RowTemplate failed;
    failed.error = std::move(message);
    return failed;
}

} // namespace

// Reads the cells from left to right and stops at the first bad one. Cells the row lacks at its
// end are no error: their fields keep the values of a new TransferTemplate. Notes do not stop the
// row and are returned with it.
RowTemplate templateOfRow(const CsvRow& row, const ColumnMap& columns) {
    // A surplus cell has no header field, and without this check the loop would read columnOfField
    // past its end.
    if (row.fields.size() > columns.columnOfField.size()) {
        return rowError(lineText(row.line) + "Die Zeile hat " + std::to_string(row.fields.size()) +
                        " Felder, die Kopfzeile nur " +
                        std::to_string(columns.columnOfField.size()) + ".");
    }
    TransferTemplate record;
    SepaAccounts accounts;
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < row.fields.size(); ++i) {
        const auto column = static_cast<TemplateColumn>(columns.columnOfField[i]);
        const std::string_view header = columnName(column).header;
        const std::string text(isTextColumn(column) ? textOfCsvCell(row.fields[i])
                                                    : std::string_view(row.fields[i]));
        if (const std::optional<TextField> field = textFieldOf(column)) {
            const fill::FieldText bytes =
                fill::folderTextOf(text, header, folder::maxTextLength(*field), true);
            // The helper knows the header but not the line, so the line number is put in front
            // here, for the error and for the note below.
            if (!bytes.bytes) {
                return rowError(lineText(row.line) + bytes.error);
            }
            if (!bytes.note.empty()) {
                notes.push_back(lineText(row.line) + bytes.note);
            }
            (void)record.setText(*field, *bytes.bytes);
            continue;
        }
        // A blank number, date or account leaves the default in place and is not passed to the
        // readers below. Text columns never get here, so a blank one is still stored.
        if (fill::trimmed(text).empty()) {
            continue;
        }
        if (column == TemplateColumn::recipientIban || column == TemplateColumn::recipientBic ||
            column == TemplateColumn::payerIban) {
            // False stands for both IBAN columns, the recipient's and the payer's; they share the
            // limit and the check, and only the target at the end tells them apart.
            const bool bic = column == TemplateColumn::recipientBic;
            const std::size_t limit = bic ? sepa::maxBicLength : sepa::maxIbanLength;
            // Normalised as the editor's field does, but not cut: a longer text is an error.
            std::string account = sepa::normalizeAccountText(text, text.size());
            // Measured after normalising, so characters that step removes do not count towards the
            // limit.
            if (account.size() > limit) {
                return rowError(lineText(row.line) + std::string(header) + " „" + text +
                                "“ ist länger als " + std::to_string(limit) + " Zeichen.");
            }
            // Must be computed before `account` is moved into its place below. A warning only adds
            // a note; the account is stored all the same.
            const std::string warning =
                bic ? sepa::bicWarning(account) : sepa::ibanWarning(account);
            if (!warning.empty()) {
                notes.push_back(lineText(row.line) + std::string(header) + " „" + text +
                                "“: " + platform::windows1252ToUtf8(warning));
            }
            (column == TemplateColumn::recipientIban ? accounts.recipientIban
             : bic                                   ? accounts.recipientBic
                                                     : accounts.payerIban) = std::move(account);
            continue;
        }
        switch (column) {
        case TemplateColumn::amount: {
            const fill::AmountReading amount = fill::readAmount(text);
            if (!amount.amount) {
                return rowError(badFieldMessage(row.line, header, text, amount.problem));
            }
            // The limit is tested on the value as the form shows it, which is also the value
            // stored, so what passes the test is exactly what the template holds.
            const SixByteReal kept = fill::amountAsFormShowsIt(*amount.amount);
            if (!fill::amountFitsForm(kept)) {
                return rowError(badFieldMessage(row.line, header, text, "ist zu groß"));
            }
            record.setAmount(kept);
            break;
        }
        case TemplateColumn::formDate: {
            const std::optional<values::DateNumber> date = fill::readDateText(text);
            if (!date) {
                return rowError(badFieldMessage(row.line, header, text, "ist kein gültiges Datum"));
            }
            record.setFormDate(*date);
            break;
        }
        case TemplateColumn::termDays: {
            const std::optional<std::uint8_t> days = fill::readTermText(text);
            if (!days) {
                return rowError(
                    badFieldMessage(row.line, header, text, "ist nicht 0, 10, 14 oder 30"));
            }
            record.setTermDays(*days);
            break;
        }
        case TemplateColumn::discountRate: {
            // Takes both spellings of the export, the whole number and the percentage with two
            // decimals. A negative rate gets the same message as unreadable text.
            const std::optional<SixByteReal> rate = readDiscountField(text);
            if (!rate || values::realIsNegative(*rate)) {
                return rowError(badFieldMessage(row.line, header, text, "ist kein Prozentsatz"));
            }
            // The export writes the percentage; beyond some 10^35 that text does not read back,
            // or reads back as another percentage.
            const std::string written = discountField(*rate, true);
            const std::optional<SixByteReal> readBack = readDiscountField(written);
            // Compares the texts, not the rates: dividing by 100 and multiplying again may change
            // the last bits of a rate, which does no harm while the table shows the same
            // percentage.
            if (!readBack || discountField(*readBack, true) != written) {
                return rowError(badFieldMessage(row.line, header, text, "ist zu groß"));
            }
            record.setDiscountRate(*rate);
            break;
        }
        // Texts and SEPA accounts have left the loop body by `continue`, so no column with a value
        // is dropped here.
        default:
            break;
        }
    }
    return {record, std::move(accounts), std::move(notes), {}};
}

// Works in two passes. The first reads all rows and tests them against the folder's limits without
// changing the collection; the second puts them in. `records` and `accounts` run in parallel, one
// entry per row, and `names` in the result follows the table, not the sorted collection.
ImportedRows importRows(TemplateCollection& templates, std::span<const CsvRow> rows,
                        const ColumnMap& columns) {
    ImportedRows imported;
    std::vector<TransferTemplate> records;
    std::vector<SepaAccounts> accounts;
    records.reserve(rows.size());
    accounts.reserve(rows.size());
    // Names as compareNames sees them, for a collection that takes each name once.
    std::set<std::string> names;
    // Only a to z are raised; bytes beyond ASCII, such as an umlaut in Windows-1252, stay as they
    // are. "Meier" and "MEIER" thus count as one name, "Müller" and "MÜLLER" as two.
    const auto key = [](std::string_view name) {
        std::string upper(name);
        for (char& c : upper) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return upper;
    };
    // Seeded with the names already in the folder, so the insertion further down catches a clash
    // with the folder and one between two rows of the table alike.
    if (!templates.equalKeysAllowed()) {
        templates.forEach(
            [&](const TransferTemplate& record) { names.insert(key(record.recipientName())); });
    }
    for (const CsvRow& row : rows) {
        RowTemplate made = templateOfRow(row, columns);
        if (!made.record) {
            imported.error = std::move(made.error);
            return imported;
        }
        const std::string name = platform::windows1252ToUtf8(made.record->recipientName());
        // Counts the rows accepted so far as if they were already in. With one place left, the
        // first row passes and the second is refused.
        if (templates.count() + records.size() >=
            static_cast<std::size_t>(TemplateCollection::maxCount)) {
            imported.error = lineText(row.line) + "Der Ordner ist voll; er fasst höchstens " +
                             std::to_string(TemplateCollection::maxCount) + " Vordrucke.";
            return imported;
        }
        if (!templates.equalKeysAllowed() &&
            !names.insert(key(made.record->recipientName())).second) {
            imported.error = lineText(row.line) + "Empfänger „" + name +
                             "“ steht schon im Ordner, und dieser Ordner nimmt jeden Namen nur "
                             "einmal.";
            return imported;
        }
        records.push_back(*made.record);
        accounts.push_back(std::move(made.accounts));
        imported.names.push_back(name);
        imported.notes.insert(imported.notes.end(), made.notes.begin(), made.notes.end());
    }
    // Nothing is written unless every row went in, so a failure here leaves the file alone.
    const auto put = [&](std::size_t i, bool sorted) {
        const folder::InsertResult inserted =
            sorted ? templates.append(std::make_unique<TransferTemplate>(records[i]))
                   : templates.insert(records[i]);
        if (inserted.status == folder::InsertStatus::full) {
            imported.error = "Der Ordner kann nicht wachsen; er fasst keinen weiteren Vordruck.";
            return false;
        }
        if (!inserted.ok() ||
            (!accounts[i].empty() && !templates.setSepaAccountsAt(inserted.index, accounts[i]))) {
            imported.outOfMemory = true;
            imported.error = "Nicht genug Arbeitsspeicher.";
            return false;
        }
        return true;
    };
    // Appending is right only while the collection is empty and the rows arrive in sorted order;
    // otherwise insert has to find the place.
    if (templates.count() == 0) {
        // Into an empty collection, going in from the last row to the first gives the rows
        // sorted by name, equal names in the order of the table: a stable sort, appended.
        std::vector<std::size_t> order(records.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return folder::compareTemplates(records[a], records[b]) < 0;
        });
        for (const std::size_t i : order) {
            if (!put(i, true)) {
                return imported;
            }
        }
    } else {
        // The test comes before the decrement, so three rows give 2, 1, 0 and the unsigned counter
        // ends the loop without wrapping into the body.
        for (std::size_t i = records.size(); i-- > 0;) {
            if (!put(i, false)) {
                return imported;
            }
        }
    }
    imported.ok = true;
    return imported;
}

} // namespace quor::batch
