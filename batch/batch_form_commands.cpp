// The commands on one payment or a table of them: fill and print.
#include "batch/batch_output.h"
#include "batch/batch_printing.h"
#include "batch/batch_session.h"
#include "batch/payment_commands.h"
#include "batch/value_texts.h"
#include "fill/payment_input.h"
#include "payments/kept_files.h"
#include "platform/windows1252.h"
#include "printing/sepa_print.h"

#include <algorithm>
#include <utility>

namespace quor::batch {

namespace {

// The order is a contract with paymentsOf: its switch uses the index in this array, from 0 for the
// recipient to 5 for the discount, and its search for the required column looks for 0. Move or
// insert an entry here only together with those places.
constexpr std::string_view kPaymentColumns[] = {fill::kRecipientName,     fill::kInvoiceDateName,
                                                fill::kInvoiceNumberName, fill::kAmountName,
                                                fill::kTermName,          fill::kDiscountName};

} // namespace

// Turns the options of one payment into a PaymentInput. Only the recipient is required; an option
// that was not given stays an empty optional, so paymentOf can tell it from one given with an
// empty value. The place passed along is empty, since a command line has no table row to name.
std::optional<PaymentInput> Session::paymentInput(const Arguments& arguments, std::string& error) {
    if (!arguments.has("recipient")) {
        error = "Die Option --recipient fehlt.";
        return std::nullopt;
    }
    fill::PaymentTexts texts;
    texts.recipient = *arguments.value("recipient");
    texts.invoiceDate = arguments.value("invoice-date");
    texts.invoiceNumber = arguments.value("invoice-number");
    texts.amount = arguments.value("amount");
    texts.term = arguments.value("term");
    texts.discount = arguments.value("discount");
    return fill::paymentOf(texts, {}, error);
}

// Wrong options are reported before the folder is loaded. With --invoice the payment cannot be
// worked out that early, because invoicePayment needs the loaded templates, so input stays empty
// until then.
int Session::fill(const Arguments& arguments) {
    std::string error;
    const std::optional<std::string> format =
        choice(arguments, "format", {"text", "json"}, "text", error);
    const bool fromInvoice = arguments.has("invoice");
    // input is empty for three reasons: a bad format, a bad payment or --invoice. The test below
    // lets only the last one through; for the other two, error already holds the message.
    std::optional<PaymentInput> input =
        format && !fromInvoice ? paymentInput(arguments, error) : std::nullopt;
    if (!format || (!input && !fromInvoice)) {
        return fail(error);
    }
    const std::string& path = arguments.operands.front();
    LoadedFolder loaded = loadChecked(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    if (fromInvoice) {
        input = invoicePayment(arguments, loaded.folder->templates, false);
        if (!input) {
            return kExitUserError;
        }
    }
    const FilledForm filled = fill::fillForm(loaded.folder->templates, *input, context_.clock);
    if (!filled.record) {
        return fail(filled.error);
    }
    // --trotzdem overrides only this refusal. A form that could not be filled has ended the
    // command before this point.
    if (const std::optional<std::string> small = smallAmountRefusal(filled);
        small && !arguments.has("trotzdem")) {
        return fail(*small);
    }
    // The texts the print job puts on the form; on the SEPA form the accounts stand in the
    // places of account, bank code and payer's account.
    const folder::FormFieldArray<std::string> texts = formTexts(filled);
    std::string out = *format == "json" ? "{" : "";
    for (const folder::FormField field : folder::kFormFields) {
        TemplateColumn column = formColumn(field);
        if (filled.sepa) {
            // The label has to change along with the text. On the SEPA form the text in the place
            // of the bank code is shown as the recipient's BIC, while a field such as the amount
            // keeps its own column.
            column = column == TemplateColumn::recipientAccount ? TemplateColumn::recipientIban
                     : column == TemplateColumn::bankCode       ? TemplateColumn::recipientBic
                     : column == TemplateColumn::payerAccount   ? TemplateColumn::payerIban
                                                                : column;
        }
        // The form texts are in Windows-1252, but jsonString and the output work on UTF-8, so the
        // conversion comes before either format uses the text.
        const std::string text = platform::windows1252ToUtf8(texts[field]);
        if (*format == "json") {
            out += (field == folder::kFormFields.front() ? "" : ", ") +
                   jsonString(columnName(column).key) + ": " + jsonString(text);
        } else {
            out +=
                padded(std::string(columnName(column).header) + ":", 24) + visibleText(text) + "\n";
        }
    }
    out += *format == "json" ? "}\n" : "";
    return emit(out);
}

// Returns each payment with the place to put before its messages: file and line for a table row,
// empty for the command line. It is all or nothing, as the first bad row ends it with an empty
// optional, so no partial table gets printed. The caller only has to return the exit status.
std::optional<std::vector<std::pair<std::string, PaymentInput>>>
Session::paymentsOf(const Arguments& arguments, bool fromTable) {
    std::vector<std::pair<std::string, PaymentInput>> payments;
    std::string error;
    // The value is dereferenced unchecked, so fromTable may be true only when --payments was
    // given; print derives it from exactly that.
    if (fromTable) {
        const std::string file = *arguments.value("payments");
        const std::optional<CsvEncoding> encoding = tableEncoding(arguments, error);
        // Whether it worked is read from error and not from the optional, because an empty
        // encoding is also a valid answer and is handed on to readTable.
        if (!error.empty()) {
            fail(error);
            return std::nullopt;
        }
        const std::optional<Table> table = readTable(file, kPaymentColumns, encoding);
        if (!table) {
            return std::nullopt;
        }
        const std::vector<CsvRow>& rows = table->rows;
        const ColumnMap& columns = table->columns;
        // Row 0 is the header, so a table needs at least two rows to hold one payment. The loop
        // below starts at 1 for the same reason.
        if (rows.size() < 2) {
            fail(file + ": Die Tabelle enthält keine Zahlung.");
            return std::nullopt;
        }
        // 0 is the index of the recipient in kPaymentColumns. It is the only column the header
        // must have; a payment without the others just leaves those texts unset.
        if (std::find(columns.columnOfField.begin(), columns.columnOfField.end(), 0) ==
            columns.columnOfField.end()) {
            fail(file + ": Die Spalte „Empfänger“ fehlt.");
            return std::nullopt;
        }
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const CsvRow& row = rows[i];
            const std::string where = file + ": Zeile " + std::to_string(row.line) + ": ";
            // Every field looks up its column by position, so a row longer than the header would
            // read past the end of columnOfField. A shorter row is accepted, and its missing
            // fields stay unset.
            if (row.fields.size() > columns.columnOfField.size()) {
                fail(where + "Die Zeile hat mehr Felder als die Kopfzeile.");
                return std::nullopt;
            }
            // Made anew for each row, so a value missing here is not taken over from the row
            // before.
            fill::PaymentTexts texts;
            for (std::size_t f = 0; f < row.fields.size(); ++f) {
                const std::string& text = row.fields[f];
                // The cases are indices into kPaymentColumns, with 5, the discount, left to
                // default. Recipient and invoice number go through textOfCsvCell first; date,
                // amount, term and discount are handed over as they stand in the cell.
                switch (columns.columnOfField[f]) {
                case 0:
                    texts.recipient = textOfCsvCell(text);
                    break;
                case 1:
                    texts.invoiceDate = text;
                    break;
                case 2:
                    texts.invoiceNumber = textOfCsvCell(text);
                    break;
                case 3:
                    texts.amount = text;
                    break;
                case 4:
                    texts.term = text;
                    break;
                default:
                    texts.discount = text;
                    break;
                }
            }
            std::optional<PaymentInput> input = fill::paymentOf(texts, where, error);
            if (!input) {
                fail(error);
                return std::nullopt;
            }
            payments.emplace_back(where, std::move(*input));
        }
    } else {
        std::optional<PaymentInput> input = paymentInput(arguments, error);
        if (!input) {
            fail(error);
            return std::nullopt;
        }
        payments.emplace_back(std::string(), std::move(*input));
    }

    return payments;
}

// Settles things in a fixed order: options that contradict each other, the printer, the payments,
// the folder, the filled forms, the payment check, and last the target of the printing. Each step
// can still refuse without a sheet having been printed.
int Session::print(const Arguments& arguments) {
    if (arguments.has("printer") && arguments.has("pdf")) {
        return fail("--printer und --pdf schließen einander aus.");
    }
    const bool fromTable = arguments.has("payments");
    if (!fromTable && arguments.has("encoding")) {
        return fail("--encoding gilt nur für die Tabelle von --payments.");
    }
    if (fromTable) {
        // These options describe a single payment, so beside a table it would be unclear which
        // rows they apply to.
        for (const std::string_view option : {"recipient", "invoice-date", "invoice-number",
                                              "amount", "term", "discount", "invoice"}) {
            if (arguments.has(option)) {
                return fail("--payments und --" + std::string(option) + " schließen einander aus.");
            }
        }
    }
    ChosenPrinters::Choice printerChoice;
    // At most one of the two has a value here, as giving both was refused above. The value is kept
    // in Windows-1252; an empty one is refused as well, so it cannot pass for no choice at all.
    for (const std::string_view option : {"printer", "pdf"}) {
        if (const std::optional<std::string> value = arguments.value(option)) {
            const platform::Windows1252Conversion bytes = platform::utf8ToWindows1252(*value);
            if (!bytes.ok() || bytes.bytes->empty()) {
                return fail("Der Wert von --" + std::string(option) +
                            " ist leer oder hat Zeichen, die es in Windows-1252 nicht gibt.");
            }
            (option == "pdf" ? printerChoice.pdfPath : printerChoice.entry) = *bytes.bytes;
        }
    }

    // Every payment is checked before the first form is printed.
    // An invoice names its payee by account or name, which only the folder can resolve.
    const bool fromInvoice = !fromTable && arguments.has("invoice");
    // With --invoice an empty list stands in until the folder is loaded, so that an empty optional
    // still means only one thing: paymentsOf has failed and has given its message.
    std::optional<std::vector<std::pair<std::string, PaymentInput>>> payments =
        fromInvoice ? std::make_optional(std::vector<std::pair<std::string, PaymentInput>>())
                    : paymentsOf(arguments, fromTable);
    if (!payments) {
        return kExitUserError;
    }
    const std::string& path = arguments.operands.front();
    LoadedFolder loaded = loadChecked(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    if (fromInvoice) {
        std::optional<PaymentInput> input =
            invoicePayment(arguments, loaded.folder->templates, true);
        if (!input) {
            return kExitUserError;
        }
        payments->emplace_back(std::string(), std::move(*input));
    }
    // The three lists run in parallel: index i is the same payment in each. The print callback
    // depends on this when it uses the number of a form as an index into records.
    std::vector<FilledForm> forms;
    std::vector<std::string> places;
    std::vector<payments::PaymentRecord> records;
    for (const auto& [where, input] : *payments) {
        FilledForm filled = fill::fillForm(loaded.folder->templates, input, context_.clock);
        if (!filled.record) {
            return fail(where + filled.error);
        }
        if (const std::optional<std::string> small = smallAmountRefusal(filled);
            small && !arguments.has("trotzdem")) {
            return fail(where + *small);
        }
        // The record has to be made before the next statement moves filled away.
        records.push_back(
            paymentRecordOf(loaded.folder->templates, filled, input, payments::PaymentWay::form));
        forms.push_back(std::move(filled));
        places.push_back(where);
    }
    // Looks at all records together and before any printing, so one refused payment holds back the
    // whole run.
    if (const std::optional<std::string> refusal =
            paymentRefusal(context_.console, path, records, places, arguments.has("trotzdem"))) {
        return fail(*refusal);
    }

    // A null pointer means there is no printer system to use. That ends with kExitFailed, since
    // other options would not help.
    platform::PrinterSystem* desktop = context_.printers.printers();
    if (desktop == nullptr) {
        return fail("Hier kann nicht gedruckt werden.", kExitFailed);
    }
    ChosenPrinters printers(*desktop, printerChoice);
    // Stops a print whose output file would be the folder itself or another file that is kept. The
    // file is named in brackets only if it differs from the path typed, so the message does not
    // give the same name twice.
    if (const std::optional<KeptFileHit> into =
            guardFolderFile(printers, static_cast<int>(forms.size()), path)) {
        return fail(into->folder
                        ? "Das Formular kann nicht in den Ordner " + path +
                              " selbst gedruckt werden" +
                              (into->name == path ? "." : " (" + into->name + ").")
                        : payments::keptFileRefusal("Das Formular", into->name, "gedruckt"));
    }
    const PrintRequest request{
        loaded.folder->layout,
        printing::formDescription(loaded.folder->templates.sepa().settings().form), forms, places,
        arguments.has("trotzdem"),
        // A form that reached its device is paid as far as Quor can tell.
        [&](std::size_t form) {
            // The time is set when the form is through and not when its record was made, so each
            // form of a long run gets its own. Writing one record at a time keeps the forms
            // already printed in the journal if a later one fails. The result is dropped, so a
            // journal that cannot be written does not stop the printing.
            records[form].time = payments::localTimeNow();
            (void)journalPayments(context_.console, path, std::span(&records[form], 1));
        }};
    return printForms(context_.console, printers, context_.printers, request);
}

} // namespace quor::batch
