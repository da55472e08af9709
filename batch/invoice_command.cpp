/*
 * Reads invoice files and either shows them, makes payments of them or adds their payees to a
 * folder as templates. Session::invoice shows them and hands over to insertInvoices for --insert;
 * invoicePayment makes the input for one form, and invoiceTransfers the items of a SEPA file. The
 * payee is matched against the folder's templates, and the warnings of that match join the
 * invoice's own before they are told or judged. Invoice texts are UTF-8 and template texts
 * Windows-1252, so they are converted where the two meet.
 */
#include "batch/invoice_command.h"

#include "batch/batch_output.h"
#include "batch/batch_session.h"
#include "batch/value_texts.h"
#include "fill/payment_input.h"
#include "invoice/new_template.h"
#include "invoice/payee_match.h"
#include "invoice/read_invoice.h"
#include "invoice/term_proposal.h"
#include "payments/banking_calendar.h"
#include "payments/payment_record.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"

#include <optional>
#include <vector>

namespace quor::batch {

namespace {

std::string_view sourceName(invoice::Source source) {
    switch (source) {
    case invoice::Source::ubl:
        return "ubl";
    case invoice::Source::cii:
        return "cii";
    case invoice::Source::pdf:
        return "pdf";
    case invoice::Source::girocode:
        return "girocode";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so that a
    // compiler can warn when a new source is not handled.
    return "ubl";
}

// A text the invoice does not give is empty here and becomes null in the JSON, so a reader need
// not tell "" from a missing value.
std::string jsonOrNull(const std::string& text) {
    return text.empty() ? "null" : jsonString(text);
}

// The file name as typed, made valid UTF-8 for the terminal and JSON.
std::string shownPath(const std::string& path) {
    // For display only; the file is opened by the path as typed. A name with the single byte FC is
    // not UTF-8 and is shown with 'ü'.
    return platform::isValidUtf8(path) ? path : platform::windows1252ToUtf8(path);
}

// Writes one object on one line with a line feed at its end, so that several files give one JSON
// object per line and not an array.
std::string jsonLine(const std::string& file, const invoice::Invoice& v) {
    // Only invoice XML says what kind of document it is.
    const bool fromXml = v.source == invoice::Source::ubl || v.source == invoice::Source::cii ||
                         (v.source == invoice::Source::pdf && !v.girocode &&
                          !v.has(invoice::Warning::noInvoiceData));
    std::string out = "{\"file\": " + jsonString(shownPath(file));
    out += ", \"source\": \"" + std::string(sourceName(v.source)) + "\"";
    out += ", \"type\": ";
    out += !fromXml
               ? "null"
               : (v.type == invoice::DocumentType::creditNote ? "\"credit-note\"" : "\"invoice\"");
    out += ", \"invoiceNumber\": " + jsonOrNull(v.invoiceNumber);
    out += ", \"issueDate\": " + jsonOrNull(values::isoDateText(v.issueDate));
    out += ", \"dueDate\": " + jsonOrNull(values::isoDateText(v.dueDate));
    out += ", \"currency\": " + jsonOrNull(v.currency);
    // Written as a string, as are the percentages and bases below, so that a JSON reader does not
    // turn the decimal digits into a binary fraction.
    out += ", \"amountDue\": " + (v.amountDue ? jsonString(v.amountDue->text()) : "null");
    out += ", \"seller\": " + jsonOrNull(v.seller);
    out += ", \"payee\": " + jsonOrNull(v.payee);
    out += ", \"reference\": " + jsonOrNull(v.reference);
    out += ", \"accounts\": [";
    for (std::size_t i = 0; i < v.accounts.size(); ++i) {
        const invoice::Account& a = v.accounts[i];
        // The comma goes before every item but the first, so an empty list comes out as [].
        out += (i == 0 ? "" : ", ");
        out += "{\"iban\": " + jsonOrNull(a.iban) + ", \"bic\": " + jsonOrNull(a.bic) +
               ", \"name\": " + jsonOrNull(a.name) + ", \"meansCode\": " + jsonOrNull(a.meansCode) +
               "}";
    }
    out += "], \"discounts\": [";
    for (std::size_t i = 0; i < v.discounts.size(); ++i) {
        const invoice::Discount& d = v.discounts[i];
        out += (i == 0 ? "" : ", ");
        out += "{\"days\": " + std::to_string(d.days) +
               ", \"percent\": " + jsonString(d.percent.text()) +
               ", \"base\": " + (d.base ? jsonString(d.base->text()) : "null") + "}";
    }
    out += "], \"girocode\": ";
    if (v.girocode) {
        const invoice::GiroCodeFields& g = *v.girocode;
        // Version and character set are written as strings even when empty; the other fields of
        // the code become null then.
        out += "{\"version\": " + jsonString(g.version) +
               ", \"charset\": " + jsonString(g.charset) + ", \"bic\": " + jsonOrNull(g.bic) +
               ", \"name\": " + jsonOrNull(g.name) + ", \"iban\": " + jsonOrNull(g.iban) +
               ", \"amount\": " + jsonOrNull(g.amount) + ", \"purpose\": " + jsonOrNull(g.purpose) +
               ", \"creditorReference\": " + jsonOrNull(g.creditorReference) +
               ", \"remittance\": " + jsonOrNull(g.remittance) + "}";
    } else {
        out += "null";
    }
    out += ", \"warnings\": [";
    for (std::size_t i = 0; i < v.warnings.size(); ++i) {
        out += (i == 0 ? "\"" : ", \"") + std::string(invoice::warningCode(v.warnings[i])) + "\"";
    }
    return out + "]}\n";
}

// A text of the invoice in the code page of the journal and the file's messages; what the
// code page lacks by its nearest letter (the SEPA file replaces further).
std::string windows1252Text(const std::string& utf8) {
    // A conversion without a result gives an empty text, which looks to the callers like a text
    // the invoice lacks.
    const platform::NearestWindows1252 converted = platform::utf8ToNearestWindows1252(utf8);
    return converted.conversion.bytes.value_or(std::string());
}

// A warning as the commands name it; a changed IBAN with what the match found.
std::string warningLine(invoice::Warning w, const invoice::PayeeMatch& match) {
    return "Warnung " + std::string(invoice::warningCode(w)) + ": " +
           (w == invoice::Warning::ibanChanged ? match.note : std::string(invoice::warningText(w)));
}

// A date of 0 means that none is known; the empty text then makes line() leave the entry out.
std::string germanDate(values::DateNumber date) {
    return date > 0 ? values::dateText(date) : std::string();
}

// Leaves out an entry with no value, so textBlock can pass optional texts without asking first.
// The value goes through visibleText because it comes from a foreign file.
void line(std::string& out, std::string_view label, const std::string& value) {
    if (!value.empty()) {
        out += "  " + std::string(label) + ": " + visibleText(value) + "\n";
    }
}

// Without --folder there is neither a match nor a collection, and the block then has no line about
// a template.
std::string textBlock(const std::string& file, const invoice::Invoice& v,
                      const std::optional<invoice::PayeeMatch>& match,
                      const folder::TemplateCollection* templates) {
    std::string out = visibleText(shownPath(file)) + ":\n";
    std::string kind;
    switch (v.source) {
    case invoice::Source::ubl:
        kind = "XML-Rechnung (UBL)";
        break;
    case invoice::Source::cii:
        kind = "XML-Rechnung (CII)";
        break;
    case invoice::Source::pdf:
        kind = v.girocode ? "PDF mit GiroCode" : "PDF mit angehängter XML-Rechnung";
        break;
    case invoice::Source::girocode:
        kind = "Bild mit GiroCode";
        break;
    }
    // Replaces what the switch chose: for a PDF without a GiroCode it has named an attached XML
    // invoice, which is wrong when no invoice data was found.
    if (v.has(invoice::Warning::noInvoiceData)) {
        kind = v.source == invoice::Source::pdf ? "PDF" : "Bild";
    }
    if (v.type == invoice::DocumentType::creditNote) {
        kind += ", Gutschrift";
    }
    line(out, "Art", kind);
    line(out, "Rechnungsnummer", v.invoiceNumber);
    line(out, "Rechnungsdatum", germanDate(v.issueDate));
    line(out, "Fällig am", germanDate(v.dueDate));
    if (v.amountDue) {
        line(out, "Betrag", v.amountDue->text() + (v.currency.empty() ? "" : " " + v.currency));
    }
    line(out, "Verkäufer", v.seller);
    line(out, "Zahlungsempfänger", v.payee);
    line(out, "Verwendungszweck", v.reference);
    for (std::size_t i = 0; i < v.accounts.size(); ++i) {
        const invoice::Account& a = v.accounts[i];
        std::string text = sepa::groupInFours(a.iban);
        text += a.bic.empty() ? "" : ", BIC " + a.bic;
        text += a.name.empty() ? "" : ", Inhaber " + a.name;
        text += a.meansCode.empty() ? "" : ", Zahlungsart " + a.meansCode;
        // Numbered only when there is a choice: one account is "Konto", two are "Konto 1" and
        // "Konto 2".
        line(out, v.accounts.size() == 1 ? "Konto" : "Konto " + std::to_string(i + 1), text);
    }
    for (const invoice::Discount& d : v.discounts) {
        line(out, "Skonto",
             std::to_string(d.days) + " Tage " + d.percent.text() + " %" +
                 (d.base ? " von " + d.base->text() : ""));
    }
    if (match && templates != nullptr) {
        if (match->found()) {
            const folder::TransferTemplate* record = templates->at(match->index);
            // Templates are indexed from 0 and shown from 1, so index 4 is shown as 5.
            line(out, "Vordruck",
                 std::to_string(match->index + 1) + " „" +
                     platform::windows1252ToUtf8(record != nullptr ? record->recipientName() : "") +
                     "“ (nach " + (match->by == invoice::MatchedBy::iban ? "IBAN" : "Name") + ")");
        } else {
            line(out, "Vordruck", "keiner; neuer Vordruck für „" + v.holderName() + "“");
        }
    }
    for (const invoice::Warning w : v.warnings) {
        // The note of the match says what differs from the folder; the general text stands in when
        // there is no match to ask.
        const std::string text = w == invoice::Warning::ibanChanged && match
                                     ? match->note
                                     : std::string(invoice::warningText(w));
        line(out, "Warnung " + std::string(invoice::warningCode(w)), text);
    }
    return out;
}

} // namespace

std::optional<PaymentInput> Session::invoicePayment(const Arguments& arguments,
                                                    const folder::TemplateCollection& templates,
                                                    bool printing) {
    // These four values come from the invoice here, so giving one of them by hand would contradict
    // it. Term and discount are not among them and stay with the command line.
    for (const std::string_view option :
         {"recipient", "invoice-date", "invoice-number", "amount"}) {
        if (arguments.has(option)) {
            (void)fail("--invoice und --" + std::string(option) + " schließen einander aus.");
            return std::nullopt;
        }
    }
    // Taken without a check: the caller must have made sure that --invoice was given.
    const std::string file = *arguments.value("invoice");
    invoice::ReadResult read = invoice::readInvoiceFile(file);
    // An empty problem means that the file was read and holds invoice data. The access to
    // read.invoice below relies on it.
    if (const std::string problem = invoiceReadProblem(read); !problem.empty()) {
        (void)fail(shownPath(file) + ": " + problem);
        return std::nullopt;
    }
    invoice::Invoice& found = *read.invoice;
    const invoice::PayeeMatch match = invoice::matchPayee(found, templates);
    // Must come before the warnings are told: tellInvoiceWarnings goes through found.warnings and
    // would miss what the match adds.
    invoice::addMatchWarnings(found, match);
    const std::string refused = tellInvoiceWarnings(file, found, match);
    // Comes after the warnings, so the user sees them even when no payee is found. --trotzdem does
    // not help here, since the form needs a template.
    if (!match.found()) {
        (void)fail(shownPath(file) + ": Kein Vordruck des Ordners ist der Empfänger „" +
                   found.holderName() +
                   "“ (weder nach IBAN noch nach Name). quor-batch invoice --folder zeigt, was "
                   "gelesen wurde.");
        return std::nullopt;
    }
    // Only printing is stopped. For other uses the warnings have been told and the payment is
    // still returned.
    if (printing && !refused.empty() && !arguments.has("trotzdem")) {
        (void)fail(shownPath(file) + ": Diese Rechnung wird nicht gedruckt (" + refused +
                   "). Mit --trotzdem wird sie dennoch gedruckt.");
        return std::nullopt;
    }
    const folder::TransferTemplate* record = templates.at(match.index);
    fill::PaymentTexts texts;
    // The recipient is named as the folder has it, not as the invoice spells it, because the match
    // may rest on the IBAN while the names differ.
    texts.recipient = platform::windows1252ToUtf8(record != nullptr ? record->recipientName() : "");
    // What the invoice does not give stays unset instead of being passed on as an empty text or a
    // zero.
    if (found.issueDate > 0) {
        texts.invoiceDate = values::dateText(found.issueDate);
    }
    if (!found.invoiceNumber.empty()) {
        texts.invoiceNumber = found.invoiceNumber;
    }
    // An amount of zero or below is left out, so it never reaches the form as the invoice's
    // amount.
    if (found.amountDue && found.amountDue->positive()) {
        texts.amount = found.amountDue->text();
    }
    texts.term = arguments.value("term");
    texts.discount = arguments.value("discount");
    std::string error;
    // The file name is handed over as a prefix, so that a message about a value also says which
    // invoice it came from.
    std::optional<PaymentInput> input = fill::paymentOf(texts, shownPath(file) + ": ", error);
    if (!input) {
        (void)fail(error);
    }
    return input;
}

int Session::invoice(const Arguments& arguments) {
    if (arguments.has("insert")) {
        return insertInvoices(arguments);
    }
    std::string error;
    const std::optional<std::string> format =
        choice(arguments, "format", {"text", "json"}, "text", error);
    if (!format) {
        return fail(error);
    }
    std::optional<folder::FolderFile> folder;
    // The folder is optional here. It is loaded once before the loop, and a folder that cannot be
    // loaded ends the command before any invoice is shown.
    if (const std::optional<std::string> path = arguments.value("folder")) {
        // Only read: the payees are matched against it, nothing in it changes.
        LoadedFolder loaded = load(*path, false);
        if (!loaded.folder) {
            return loaded.status;
        }
        folder = std::move(loaded.folder);
    }
    int status = kExitOk;
    for (const std::string& file : arguments.operands) {
        invoice::ReadResult read = invoice::readInvoiceFile(file);
        // Asks only whether the file could be read. A PDF or picture without invoice data passes
        // and is shown with its warning, unlike in the paths that pay or insert.
        if (!read.ok()) {
            (void)fail(shownPath(file) + ": " + invoiceReadProblem(read));
            // One bad file does not stop the others; the exit status remembers it to the end, even
            // when later files are fine.
            status = kExitUserError;
            continue;
        }
        invoice::Invoice& found = *read.invoice;
        std::optional<invoice::PayeeMatch> match;
        // Without invoice data there is no payee to look for, so the text block has no template
        // line either.
        if (folder && !found.has(invoice::Warning::noInvoiceData)) {
            match = invoice::matchPayee(found, folder->templates);
            invoice::addMatchWarnings(found, *match);
        }
        const int written =
            emit(*format == "json"
                     ? jsonLine(file, found)
                     : textBlock(file, found, match, folder ? &folder->templates : nullptr));
        // Output that cannot be written ends the loop, as the remaining files would have nowhere
        // to go.
        if (written != kExitOk) {
            return written;
        }
    }
    return status;
}

std::string Session::tellInvoiceWarnings(const std::string& file, const invoice::Invoice& found,
                                         const invoice::PayeeMatch& match) {
    // Collects the codes of the warnings that stop a payment, joined by ", ". It stays empty when
    // there is none, and the callers read that as permission to go on.
    std::string refused;
    for (const invoice::Warning w : found.warnings) {
        tell(std::string(kProgramName) + ": " + shownPath(file) + ": " + warningLine(w, match));
        // Other warnings are told but do not hold a payment back. A kind of warning that should do
        // so has to be added to this list.
        const bool stopsPayment =
            w == invoice::Warning::directDebit || w == invoice::Warning::creditNote ||
            w == invoice::Warning::notEuro || w == invoice::Warning::nothingDue ||
            w == invoice::Warning::ibanChanged;
        if (stopsPayment) {
            refused += (refused.empty() ? "" : ", ") + std::string(invoice::warningCode(w));
        }
    }
    return refused;
}

std::optional<std::vector<SepaItem>>
Session::invoiceTransfers(const Arguments& arguments, const folder::TemplateCollection& templates,
                          bool anyway) {
    // The first file is the value of --invoice, the others are operands. The first operand is no
    // invoice and is skipped, so there must be at least one operand: begin() + 1 is not valid on
    // an empty list.
    std::vector<std::string> files = {*arguments.value("invoice")};
    files.insert(files.end(), arguments.operands.begin() + 1, arguments.operands.end());
    // Taken once, so that a run over midnight gives its items the same day.
    const values::CalendarDay today = context_.clock.today();
    std::vector<SepaItem> items;
    // All or nothing: a file that fails returns no list at all, not even the items finished before
    // it.
    for (const std::string& file : files) {
        const std::string where = shownPath(file) + ": ";
        invoice::ReadResult read = invoice::readInvoiceFile(file);
        if (const std::string problem = invoiceReadProblem(read); !problem.empty()) {
            (void)fail(where + problem);
            return std::nullopt;
        }
        invoice::Invoice& found = *read.invoice;
        const invoice::PayeeMatch match = invoice::matchPayee(found, templates);
        invoice::addMatchWarnings(found, match);
        if (const std::string refused = tellInvoiceWarnings(file, found, match);
            !refused.empty() && !anyway) {
            (void)fail(where + "Diese Rechnung wird nicht überwiesen (" + refused +
                       "). Mit --trotzdem wird sie dennoch überwiesen.");
            return std::nullopt;
        }
        // `anyway` does not get past this: without an amount there is nothing to put into the
        // transfer.
        if (!found.amountDue) {
            (void)fail(where + "Die Rechnung nennt keinen zu zahlenden Betrag.");
            return std::nullopt;
        }
        SepaItem item;
        item.where = where;
        payments::PaymentRecord& record = item.record;
        record.time = payments::localTimeNow();
        record.way = payments::PaymentWay::sepaFile;
        if (match.found()) {
            // The folder's payee as it knows it, paid from the account it names.
            const folder::TransferTemplate& stored = *templates.at(match.index);
            const folder::SepaAccounts& accounts = templates.sepaAccountsAt(match.index);
            record.recipientName = std::string(stored.recipientName());
            record.iban = accounts.recipientIban;
            record.bic = accounts.recipientBic;
            item.payerIban = accounts.payerIban;
            item.payerName = std::string(stored.text(folder::TextField::payerName));
        }
        // Account number and bank code are replaced together, so the code stored in a template is
        // not paired with the invoice's IBAN. A template that has an IBAN keeps its own, whatever
        // the invoice says. Without accounts on either side the IBAN stays empty.
        if (record.iban.empty() && !found.accounts.empty()) {
            // No template, or one without an account: the invoice's first account.
            const invoice::Account& account = found.accounts.front();
            // A matched template without an account still gives the name; only its account comes
            // from the invoice.
            if (!match.found()) {
                record.recipientName = windows1252Text(invoice::newTemplateName(found, account));
            }
            // The limit is one above the longest IBAN, which leaves room for an overlong text to
            // show as overlong; the BIC below is treated the same way.
            record.iban = sepa::normalizeAccountText(account.iban, sepa::maxIbanLength + 1);
            record.bic = sepa::normalizeAccountText(account.bic, sepa::maxBicLength + 1);
        } else if (!match.found()) {
            // Neither a template nor an account: the name is all the invoice can give.
            record.recipientName = windows1252Text(found.holderName());
        }
        record.amount = found.amountDue->value;
        record.invoiceNumber = windows1252Text(found.invoiceNumber);
        record.invoiceDate = found.issueDate;
        record.dueDate = found.dueDate;
        // The due date is found in three steps: the one the invoice names, else its issue date
        // plus the proposed term, else today. An invoice of 1 March with a term of 14 days is due
        // on 15 March.
        if (record.dueDate == 0 && found.issueDate > 0) {
            values::CalendarDay due = payments::calendarDayOf(found.issueDate);
            // The term the review would propose: a discount's deadline is kept, the amount due
            // is paid all the same.
            values::advanceDate(
                due, static_cast<std::uint8_t>(invoice::proposeTerms(found, today).termDays));
            record.dueDate = payments::dateNumberOf(due);
        }
        // Still 0 only when the invoice gave neither date.
        if (record.dueDate == 0) {
            record.dueDate = payments::dateNumberOf(today);
        }
        // A transfer without a stated reference carries the invoice number, so that the payee can
        // tell what was paid.
        record.referenceLine =
            windows1252Text(found.reference.empty() ? found.invoiceNumber : found.reference);
        items.push_back(std::move(item));
    }
    return items;
}

std::string Session::invoiceReadProblem(const invoice::ReadResult& read) {
    // Must come first, because read.invoice is looked into only after it. An error number stands
    // for a failed file access and is put into words; otherwise the reader's own message is used.
    if (!read.ok()) {
        return read.errorNumber != 0
                   ? "Die Datei kann nicht gelesen werden: " + readReasonOf(read.errorNumber) + "."
                   : read.message;
    }
    if (read.invoice->has(invoice::Warning::noInvoiceData)) {
        return std::string(invoice::warningText(invoice::Warning::noInvoiceData));
    }
    return {};
}

int Session::insertInvoices(const Arguments& arguments) {
    const std::optional<std::string> folderPath = arguments.value("folder");
    if (!folderPath) {
        return fail("--insert braucht --folder ORDNER: den Ordner, in den die Vordrucke kommen.");
    }
    // A missing --format counts as text, so only a different one given on purpose is refused.
    if (arguments.value("format").value_or("text") != "text") {
        return fail("Mit --insert gibt es nur die Ausgabe als Text (--format text).");
    }
    const std::string& path = *folderPath;
    // Declared before the loading and kept to the end of the function, so that the reading, the
    // inserting and the writing back fall within its life.
    folder::FolderLock lock(folder::FolderLockHolder::batch);
    LoadedFolder loaded = loadForChange(path, lock, arguments);
    if (!loaded.folder) {
        return loaded.status;
    }
    folder::TemplateCollection& templates = loaded.folder->templates;

    // Each file's line names its template by the number it has once every new one is in.
    struct Line {
        std::string head;
        // A pointer and not a number, because a later insert may move a template to another place.
        // This relies on the collection keeping its records where they are in memory. It stays
        // null for a file that gave no template.
        const folder::TransferTemplate* record = nullptr;
        std::string tail;
        std::vector<std::string> notes;
    };
    std::vector<Line> lines;
    int status = kExitOk;
    std::size_t added = 0;
    for (const std::string& file : arguments.operands) {
        // Refers into the vector, and the next emplace_back may move its elements; so it must not
        // be used beyond this pass.
        Line& line = lines.emplace_back();
        line.head = shownPath(file) + ": ";
        invoice::ReadResult read = invoice::readInvoiceFile(file);
        // A file that cannot be used gets its line and the exit status, and the others are still
        // inserted.
        if (const std::string problem = invoiceReadProblem(read); !problem.empty()) {
            line.head += "nicht lesbar: " + problem;
            status = kExitUserError;
            continue;
        }
        invoice::Invoice& found = *read.invoice;
        // Earlier files of this run are in the collection already: a payee is added once.
        const invoice::PayeeMatch match = invoice::matchPayee(found, templates);
        invoice::addMatchWarnings(found, match);
        for (const invoice::Warning w : found.warnings) {
            line.notes.push_back(warningLine(w, match));
        }
        // A known payee is reported and not inserted again. It does not count as added, so a run
        // that finds only known payees writes nothing.
        if (match.found()) {
            line.head += "gefunden: Vordruck ";
            line.record = templates.at(match.index);
            line.tail = match.by == invoice::MatchedBy::iban ? " (nach IBAN)" : " (nach Name)";
            continue;
        }
        const invoice::NewTemplate made = invoice::newTemplate(found);
        const std::string& iban = made.accounts.recipientIban;
        std::string refusal = made.message;
        // An empty IBAN is let through: such a template goes in without an account and is reported
        // as "ohne IBAN".
        if (made.ok() && !iban.empty() && sepa::checkIban(iban) != sepa::IbanVerdict::valid) {
            // Nobody looks at it before it is paid to: a wrong IBAN stays out of the folder.
            refusal = "Die IBAN " + sepa::groupInFours(iban) + " ist ungültig (" +
                      platform::windows1252ToUtf8(sepa::ibanWarning(iban)) + ").";
        }
        if (!refusal.empty()) {
            line.head += "nicht eingefügt: " + refusal;
            status = kExitUserError;
            continue;
        }
        const folder::InsertResult inserted = templates.insert(made.record);
        // Template and accounts belong together. When the accounts cannot be stored, the template
        // just inserted is taken out again, so no half entry stays behind.
        if (!inserted.ok() || !templates.setSepaAccountsAt(inserted.index, made.accounts)) {
            if (inserted.ok()) {
                (void)templates.removeAt(inserted.index);
            }
            // Returns before writeBack, so the file keeps its old content and the templates
            // inserted earlier in this run are dropped with the collection. When only the accounts
            // failed, the status is not `full` and the message speaks of memory.
            return fail(inserted.status == folder::InsertStatus::full
                            ? "Der Ordner " + path + " ist voll; er bleibt unverändert."
                            : "Der Speicher reicht nicht; der Ordner " + path +
                                  " bleibt unverändert.",
                        kExitFailed);
        }
        ++added;
        line.head += "eingefügt: Vordruck ";
        line.record = templates.at(inserted.index);
        // The explicit std::string gives both branches the same type.
        line.tail = iban.empty() ? std::string(" (ohne IBAN)")
                                 : " (IBAN " + sepa::groupInFours(iban) +
                                       (made.accounts.recipientBic.empty()
                                            ? ""
                                            : ", BIC " + made.accounts.recipientBic) +
                                       ")";
    }
    // The report follows the writing, so "eingefügt" is not printed for a template that did not
    // reach the file. Without a new template the file is left untouched.
    if (added > 0) {
        if (const int written = writeBack(path, loaded); written != kExitOk) {
            return written;
        }
    }
    std::string out;
    for (const Line& line : lines) {
        out += visibleText(line.head);
        if (line.record != nullptr) {
            // The number is looked up now, after the last insert. A template that went in as
            // number 3 and was pushed back by a later one is shown as 4, its place in the written
            // folder.
            out += std::to_string(templates.indexOf(line.record) + 1) + " „" +
                   visibleText(platform::windows1252ToUtf8(line.record->recipientName())) + "“" +
                   line.tail;
        }
        out += "\n";
        for (const std::string& note : line.notes) {
            out += "  " + visibleText(note) + "\n";
        }
    }
    // The folder is already written at this point; a failure here concerns only the report.
    if (const int written = emit(out); written != kExitOk) {
        return written;
    }
    tellInserted(added, templates.count());
    return status;
}

} // namespace quor::batch
