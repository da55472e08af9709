// Feeds arbitrary bytes to the table reader and the import's row checks. Whatever a table
// imports must export and import again to the same templates: texts, dates, terms and
// accounts exactly, amounts as their texts. From then on the table stays the same byte for
// byte (a discount no editor choice gives is written with two decimals, and only that value
// is read back).
#include "batch/csv.h"
#include "batch/template_table.h"
#include "fuzz/fuzz_check.h"
#include "values/amount_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using quor::fuzz::check;

namespace {

std::vector<std::string_view> templateHeaders() {
    std::vector<std::string_view> names;
    for (const quor::batch::ColumnName& name : quor::batch::kTemplateColumns) {
        names.push_back(name.header);
    }
    return names;
}

// The templates a table imports into an empty collection, or nothing.
bool importInto(std::string_view bytes, quor::folder::TemplateCollection& templates) {
    // The limits of the import.
    quor::batch::CsvReadOptions options;
    options.maxFields = quor::batch::kTemplateColumns.size();
    options.maxRows = static_cast<std::size_t>(quor::folder::TemplateCollection::maxCount);
    const quor::batch::CsvReadResult read = quor::batch::readCsv(bytes, options);
    if (!read.table || read.table->rows.empty()) {
        return false;
    }
    const std::vector<quor::batch::CsvRow>& rows = read.table->rows;
    const quor::batch::ColumnMap columns = quor::batch::mapColumns(rows.front(), templateHeaders());
    if (!columns.error.empty()) {
        return false;
    }
    return quor::batch::importRows(templates, std::span(rows).subspan(1), columns).ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quor::folder::TemplateCollection first;
    if (!importInto(bytes, first)) {
        check(first.count() == 0);
        return 0;
    }
    const std::string table = quor::batch::templateTable(first, true);
    quor::folder::TemplateCollection second;
    check(importInto(table, second));
    check(first.count() == second.count());
    for (int i = 0; i < first.count(); ++i) {
        const quor::folder::TransferTemplate& a = *first.at(i);
        const quor::folder::TransferTemplate& b = *second.at(i);
        for (const quor::folder::TextField field : quor::folder::kTextFields) {
            check(a.text(field) == b.text(field));
        }
        check(a.formDate() == b.formDate());
        check(a.termDays() == b.termDays());
        check(quor::values::amountText(a.amount()) == quor::values::amountText(b.amount()).view());
        check(first.sepaAccountsAt(i) == second.sepaAccountsAt(i));
    }
    const std::string again = quor::batch::templateTable(second, true);
    quor::folder::TemplateCollection third;
    check(importInto(again, third));
    check(quor::batch::templateTable(third, true) == again);
    return 0;
}
