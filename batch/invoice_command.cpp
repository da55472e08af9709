#include "batch/invoice_command.h"

#include "batch/batch_output.h"
#include "batch/batch_session.h"
#include "batch/value_texts.h"
#include "fill/payment_input.h"
#include "invoice/payee_match.h"
#include "invoice/read_invoice.h"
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
    return "ubl";
}

std::string jsonOrNull(const std::string& text) {
    return text.empty() ? "null" : jsonString(text);
}

// The file name as typed, made valid UTF-8 for the terminal and JSON.
std::string shownPath(const std::string& path) {
    return platform::isValidUtf8(path) ? path : platform::windows1252ToUtf8(path);
}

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
    out += ", \"issueDate\": " + jsonOrNull(invoice::isoDate(v.issueDate));
    out += ", \"dueDate\": " + jsonOrNull(invoice::isoDate(v.dueDate));
    out += ", \"currency\": " + jsonOrNull(v.currency);
    out += ", \"amountDue\": " + (v.amountDue ? jsonString(v.amountDue->text()) : "null");
    out += ", \"seller\": " + jsonOrNull(v.seller);
    out += ", \"payee\": " + jsonOrNull(v.payee);
    out += ", \"reference\": " + jsonOrNull(v.reference);
    out += ", \"accounts\": [";
    for (std::size_t i = 0; i < v.accounts.size(); ++i) {
        const invoice::Account& a = v.accounts[i];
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

std::string germanDate(values::DateNumber date) {
    return date > 0 ? values::dateText(date) : std::string();
}

void line(std::string& out, std::string_view label, const std::string& value) {
    if (!value.empty()) {
        out += "  " + std::string(label) + ": " + visibleText(value) + "\n";
    }
}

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
            line(out, "Vordruck",
                 std::to_string(match->index + 1) + " „" +
                     platform::windows1252ToUtf8(record != nullptr ? record->recipientName() : "") +
                     "“ (nach " + (match->by == invoice::MatchedBy::iban ? "IBAN" : "Name") + ")");
        } else {
            line(out, "Vordruck", "keiner; neuer Vordruck für „" + v.holderName() + "“");
        }
    }
    for (const invoice::Warning w : v.warnings) {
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
    for (const std::string_view option :
         {"recipient", "invoice-date", "invoice-number", "amount"}) {
        if (arguments.has(option)) {
            (void)fail("--invoice und --" + std::string(option) + " schließen einander aus.");
            return std::nullopt;
        }
    }
    const std::string file = *arguments.value("invoice");
    invoice::ReadResult read = invoice::readInvoiceFile(file);
    if (!read.ok()) {
        (void)fail(shownPath(file) + ": " +
                   (read.errorNumber != 0 ? "Die Datei kann nicht gelesen werden: " +
                                                readReasonOf(read.errorNumber) + "."
                                          : read.message));
        return std::nullopt;
    }
    invoice::Invoice& found = *read.invoice;
    if (found.has(invoice::Warning::noInvoiceData)) {
        (void)fail(shownPath(file) + ": " +
                   std::string(invoice::warningText(invoice::Warning::noInvoiceData)));
        return std::nullopt;
    }
    const invoice::PayeeMatch match = invoice::matchPayee(found, templates);
    invoice::addMatchWarnings(found, match);
    std::string refused;
    for (const invoice::Warning w : found.warnings) {
        tell(std::string(kProgramName) + ": " + shownPath(file) + ": Warnung " +
             std::string(invoice::warningCode(w)) + ": " +
             (w == invoice::Warning::ibanChanged ? match.note
                                                 : std::string(invoice::warningText(w))));
        const bool stopsPrint =
            w == invoice::Warning::directDebit || w == invoice::Warning::creditNote ||
            w == invoice::Warning::notEuro || w == invoice::Warning::nothingDue ||
            w == invoice::Warning::ibanChanged;
        if (stopsPrint) {
            refused += (refused.empty() ? "" : ", ") + std::string(invoice::warningCode(w));
        }
    }
    if (!match.found()) {
        (void)fail(shownPath(file) + ": Kein Vordruck des Ordners ist der Empfänger „" +
                   found.holderName() +
                   "“ (weder nach IBAN noch nach Name). quor-batch invoice --folder zeigt, was "
                   "gelesen wurde.");
        return std::nullopt;
    }
    if (printing && !refused.empty() && !arguments.has("trotzdem")) {
        (void)fail(shownPath(file) + ": Diese Rechnung wird nicht gedruckt (" + refused +
                   "). Mit --trotzdem wird sie dennoch gedruckt.");
        return std::nullopt;
    }
    const folder::TransferTemplate* record = templates.at(match.index);
    fill::PaymentTexts texts;
    texts.recipient = platform::windows1252ToUtf8(record != nullptr ? record->recipientName() : "");
    if (found.issueDate > 0) {
        texts.invoiceDate = values::dateText(found.issueDate);
    }
    if (!found.invoiceNumber.empty()) {
        texts.invoiceNumber = found.invoiceNumber;
    }
    if (found.amountDue && found.amountDue->positive()) {
        texts.amount = found.amountDue->text();
    }
    texts.term = arguments.value("term");
    texts.discount = arguments.value("discount");
    std::string error;
    std::optional<PaymentInput> input = fill::paymentOf(texts, shownPath(file) + ": ", error);
    if (!input) {
        (void)fail(error);
    }
    return input;
}

int Session::invoice(const Arguments& arguments) {
    std::string error;
    const std::optional<std::string> format =
        choice(arguments, "format", {"text", "json"}, "text", error);
    if (!format) {
        return fail(error);
    }
    std::optional<folder::FolderFile> folder;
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
        if (!read.ok()) {
            (void)fail(shownPath(file) + ": " +
                       (read.errorNumber != 0 ? "Die Datei kann nicht gelesen werden: " +
                                                    readReasonOf(read.errorNumber) + "."
                                              : read.message));
            status = kExitUserError;
            continue;
        }
        invoice::Invoice& found = *read.invoice;
        std::optional<invoice::PayeeMatch> match;
        if (folder && !found.has(invoice::Warning::noInvoiceData)) {
            match = invoice::matchPayee(found, folder->templates);
            invoice::addMatchWarnings(found, *match);
        }
        const int written =
            emit(*format == "json"
                     ? jsonLine(file, found)
                     : textBlock(file, found, match, folder ? &folder->templates : nullptr));
        if (written != kExitOk) {
            return written;
        }
    }
    return status;
}

} // namespace quor::batch
