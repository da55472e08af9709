/*
 * Turns filled forms into payment records, checks them against the journal of their folder, writes
 * them as a SEPA file and lists what the journal holds. A form becomes a record or a SEPA item
 * first; the SEPA command then settles the payer, asks for a refusal, builds and writes the file,
 * and appends to the journal last. That order matters, because a journal entry stands for a
 * payment that was made. The functions share no state in memory: what links one run to the next is
 * the journal, whose path is derived from the folder.
 */
#include "batch/payment_commands.h"

#include "batch/batch_output.h"
#include "batch/commands.h"
#include "batch/value_texts.h"
#include "fill/payment_input.h"
#include "payments/collected_sepa_file.h"
#include "payments/journal.h"
#include "payments/kept_files.h"
#include "payments/payment_checks.h"
#include "payments/sepa_file.h"
#include "payments/transfer_collection.h"
#include "platform/file_replace.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"
#include "values/amount_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace quor::batch {

namespace {

using payments::PaymentRecord;

// Adds the program name and the line end itself, so callers pass the bare message.
std::string fail(Console& console, std::string_view message) {
    console.writeError(std::string(kProgramName) + ": " + std::string(message) + "\n");
    return {};
}

// Pairs journal fields with keys purely by position, so the key list has to follow the field order
// of journalFields.
std::string entryJson(const PaymentRecord& entry) {
    const std::array<std::string, payments::kJournalFieldCount> fields =
        payments::journalFields(entry);
    // The shared count makes a surplus key a compile error, but a missing one would compile and
    // leave an empty key at the end.
    static constexpr std::array<std::string_view, payments::kJournalFieldCount> kKeys = {
        "date",   "time",          "way",         "sepaFile", "recipientName", "iban",   "bic",
        "amount", "invoiceNumber", "invoiceDate", "dueDate",  "referenceLine", "purpose"};
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Field 7 is the amount; it is formatted from the record's own value, while the other
        // fields go through journalFieldText.
        const std::string text =
            i == 7 ? values::amountString(entry.amount) : payments::journalFieldText(fields[i]);
        out += (i == 0 ? "" : ", ") + jsonString(kKeys[i]) + ": " + jsonString(text);
    }
    return out + "}";
}

// Builds one tab-separated line for reading in a terminal. BIC, reference line and purpose (fields
// 6, 11 and 12) are left out; the JSON form has them.
std::string entryText(const PaymentRecord& entry) {
    const std::array<std::string, payments::kJournalFieldCount> fields =
        payments::journalFields(entry);
    std::string how = fields[2];
    if (!entry.sepaFile.empty()) {
        how += " " + payments::journalFieldText(fields[3]);
    }
    const std::string parts[] = {fields[0] + " " + fields[1],
                                 how,
                                 payments::journalFieldText(fields[4]),
                                 sepa::groupInFours(entry.iban),
                                 fields[7],
                                 payments::journalFieldText(fields[8]),
                                 fields[9],
                                 fields[10]};
    std::string line;
    for (const std::string& part : parts) {
        // Once the line has text, even an empty part adds its tab, so a missing invoice number
        // leaves an empty column and the dates after it keep their place.
        line += (line.empty() ? "" : "\t") + visibleText(part);
    }
    return line + "\n";
}

} // namespace

PaymentRecord paymentRecordOf(const folder::TemplateCollection& templates, const FilledForm& form,
                              const PaymentInput& input, payments::PaymentWay way) {
    // The form's record must be set, as it is dereferenced unchecked. A missing invoice number
    // becomes an empty text, and an invoice date that is missing or unreadable becomes 0, without
    // a message.
    return payments::paymentRecordOf(
        *form.record, templates.sepaAccountsAt(form.index), input.invoiceNumber.value_or(""),
        input.invoiceDate ? fill::readDateText(*input.invoiceDate).value_or(0) : 0, way);
}

// The payer's IBAN comes from the template's SEPA accounts but the name from the filled form. Both
// are only proposals: sepaCommand lets its options override them.
SepaItem sepaItemOf(const folder::TemplateCollection& templates, const FilledForm& form,
                    const PaymentInput& input, std::string where) {
    return {paymentRecordOf(templates, form, input, payments::PaymentWay::sepaFile),
            templates.sepaAccountsAt(form.index).payerIban,
            std::string(form.record->text(folder::TextField::payerName)), std::move(where)};
}

// Returns the text to refuse with, or nothing when the payment may go on. Printing the refusal is
// left to the caller; notes and waived questions are printed here.
std::optional<std::string> paymentRefusal(Console& console, const std::filesystem::path& folder,
                                          std::span<const PaymentRecord> records,
                                          std::span<const std::string> where, bool anyway,
                                          payments::CheckedFor purpose) {
    const std::filesystem::path journal = payments::journalPathFor(folder);
    const payments::JournalFile file = payments::loadJournal(journal);
    // A journal that cannot be loaded does not block paying: the user is told that the checks were
    // skipped, and the result is the same as for no objection.
    if (!file.error.empty()) {
        console.writeError(file.error + " " + std::string(payments::kChecksSkippedNote) + "\n");
        return std::nullopt;
    }
    const payments::JournalContent content = payments::readJournalBytes(file.bytes);
    if (!content.problems.empty()) {
        console.writeError(payments::journalProblemsNote(journal, content.problems) + "\n");
    }
    const std::vector<payments::PaymentWarnings> warnings =
        payments::checkPayments(file.bytes, records, purpose);
    // Warnings and records are matched by index. The place texts may be fewer than the records; a
    // record beyond them gets its question without a prefix.
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        const std::string place = i < where.size() ? where[i] : std::string();
        std::string question;
        // A duplicate takes precedence, so a record that also has a changed account raises just
        // the one question.
        if (warnings[i].duplicate) {
            question = payments::duplicateQuestion(records[i], *warnings[i].duplicate);
        } else if (warnings[i].changedAccount) {
            question = payments::changedAccountQuestion(records[i], *warnings[i].changedAccount);
        } else {
            continue;
        }
        // With the override, each question is still shown and the loop goes on. Without it the
        // first one ends the check: if records 2 and 3 of three are duplicates, only record 2 is
        // reported.
        if (anyway) {
            console.writeError(place + question + " (--trotzdem: ja)\n");
            continue;
        }
        return place + question + " Mit --trotzdem wird dennoch bezahlt.";
    }
    return std::nullopt;
}

bool journalPayments(Console& console, const std::filesystem::path& folder,
                     std::span<const PaymentRecord> records) {
    const std::filesystem::path journal = payments::journalPathFor(folder);
    const payments::JournalWriteResult result = payments::appendToJournal(journal, records);
    // A failure is reported here and returned as false, so the caller only has to choose its exit
    // code.
    if (!result.ok()) {
        console.writeError(std::string(kProgramName) + ": " +
                           payments::journalWriteMessage(journal, result) + "\n");
        return false;
    }
    return true;
}

int journalCommand(Console& console, const JournalRequest& request) {
    payments::JournalFilter filter;
    // Both bounds share one check through pointers to the option and to its filter field. An
    // option that is not given leaves the filter's default, and a bad date ends the command before
    // the journal is read.
    for (const auto& [option, value, target] : {std::tuple{"--from", &request.from, &filter.from},
                                                std::tuple{"--to", &request.to, &filter.to}}) {
        if (*value) {
            const std::optional<values::DateNumber> date = fill::readDateText(**value);
            if (!date) {
                fail(console, std::string("Der Wert von ") + option + " „" + **value +
                                  "“ ist kein gültiges Datum (TT.MM.JJJJ).");
                return kExitUserError;
            }
            *target = *date;
        }
    }
    const std::filesystem::path journal = payments::journalPathFor(request.folder);
    const payments::JournalFile file = payments::loadJournal(journal);
    if (!file.error.empty()) {
        fail(console, file.error);
        return kExitFailed;
    }
    const payments::JournalContent content = payments::readJournalBytes(file.bytes);
    // Problems in the journal go to the error output, so the listing of the readable entries stays
    // usable as CSV or JSON.
    if (!content.problems.empty()) {
        console.writeError(payments::journalProblemsNote(journal, content.problems) + "\n");
    }
    std::vector<PaymentRecord> entries = payments::filteredEntries(content.entries, filter);
    std::reverse(entries.begin(), entries.end()); // newest first
    std::string out;
    if (request.format == "csv") {
        // The head is written even when no entry passes the filter, so the output is still a
        // table.
        out = payments::journalTableHead();
        for (const PaymentRecord& entry : entries) {
            out += payments::journalLine(entry);
        }
    } else if (request.format == "json") {
        // Separators come before each entry, which avoids a trailing comma. No entries give "[]",
        // two give an opening bracket, two indented lines with a comma between them, and a closing
        // bracket on its own line.
        out = "[";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out += (i == 0 ? "\n  " : ",\n  ") + entryJson(entries[i]);
        }
        out += entries.empty() ? "]\n" : "\n]\n";
    } else {
        for (const PaymentRecord& entry : entries) {
            out += entryText(entry);
        }
    }
    if (!console.writeOut(out)) {
        fail(console, "Die Ausgabe kann nicht geschrieben werden: " +
                          payments::systemErrorReason(errno) + ".");
        return kExitFailed;
    }
    return kExitOk;
}

// Checks the options and the output path before touching any item, and writes nothing until the
// journal check and the build have both passed.
int sepaCommand(Console& console, const values::Clock& clock, const SepaRequest& request) {
    payments::SepaFileRequest file;
    // The time is taken once, so the message id and the creation time in the file agree.
    file.created = payments::localTimeNow();
    file.today = clock.today();
    file.messageId = payments::sepaMessageId(file.created);
    if (request.executionDate) {
        const std::optional<values::DateNumber> date = fill::readDateText(*request.executionDate);
        if (!date) {
            fail(console, "Der Wert von --execution-date „" + *request.executionDate +
                              "“ ist kein gültiges Datum (TT.MM.JJJJ).");
            return kExitUserError;
        }
        file.executionDate = *date;
    }
    std::optional<std::string> payerIban;
    if (request.payerIban) {
        // The normalized text is what gets checked and used, while the message quotes the value as
        // typed. The warning text is Windows-1252 and has to be converted for the console.
        payerIban = sepa::normalizeAccountText(*request.payerIban, sepa::maxIbanLength + 1);
        if (sepa::checkIban(*payerIban) != sepa::IbanVerdict::valid) {
            fail(console, "Die IBAN von --payer-iban „" + *request.payerIban + "“ ist ungültig (" +
                              platform::windows1252ToUtf8(sepa::ibanWarning(*payerIban)) + ").");
            return kExitUserError;
        }
    }
    std::optional<std::string> payerName;
    if (request.payerName) {
        const platform::NearestWindows1252 converted =
            platform::utf8ToNearestWindows1252(*request.payerName);
        // The name is kept as Windows-1252 bytes, so one that does not fit that character set is
        // refused here.
        if (!converted.conversion.ok()) {
            fail(console, "Der Wert von --payer-name hat Zeichen, die es in Windows-1252 nicht "
                          "gibt.");
            return kExitUserError;
        }
        payerName = *converted.conversion.bytes;
    }
    // Not even --force writes over the folder or its journal.
    if (payments::keptFileAt(request.output, request.folder)) {
        fail(console, payments::keptFileRefusal("Die SEPA-Datei", request.output));
        return kExitUserError;
    }
    struct stat existing {};
    // Only a successful stat counts as an existing file. If the path cannot be examined, the
    // command goes on and a problem with it shows up when writing.
    if (::stat(request.output.c_str(), &existing) == 0 && !request.force) {
        fail(console, "Die Datei " + request.output + " gibt es schon. --force überschreibt sie.");
        return kExitUserError;
    }

    // Never empty: an entry without a file name would read as collected and not sent.
    const std::string fileName = payments::journalFileName(request.output);
    std::vector<PaymentRecord> records;
    std::vector<std::string> where;
    const folder::SepaFolderData& folderSepa = request.templates.sepa();
    for (const SepaItem& item : request.items) {
        PaymentRecord record = item.record;
        record.sepaFile = fileName;
        payments::SepaPayer payer;
        // The option wins over the template's account, and that over the folder's default. All
        // three can be empty; the build then fails and the hint about --payer-iban follows.
        payer.iban = payerIban                 ? *payerIban
                     : !item.payerIban.empty() ? item.payerIban
                                               : folderSepa.settings().defaultPayerIban;
        payer.name = payerName ? *payerName : item.payerName;
        // The transfer takes a copy before the record is moved into the list, so these two lines
        // must not swap. Transfers, records and places grow together and share one index.
        file.transfers.push_back({record, std::move(payer), item.where});
        records.push_back(std::move(record));
        where.push_back(item.where);
    }
    if (const std::optional<std::string> refusal =
            paymentRefusal(console, request.folder, records, where, request.anyway,
                           payments::CheckedFor::sepaFile)) {
        fail(console, *refusal);
        return kExitUserError;
    }
    const payments::SepaDocument document = payments::buildSepaFile(file);
    if (!document.ok()) {
        for (const std::string& error : document.errors) {
            fail(console, error);
        }
        if (std::any_of(file.transfers.begin(), file.transfers.end(),
                        [](const payments::SepaTransfer& t) { return t.payer.iban.empty(); })) {
            console.writeError("Die IBAN des Auftraggebers kann auch mit --payer-iban angegeben "
                               "werden.\n");
        }
        if (std::any_of(file.transfers.begin(), file.transfers.end(),
                        [](const payments::SepaTransfer& t) {
                            // A name made only of blanks counts as missing, hence the trimming.
                            return fill::trimmed(t.payer.name).empty();
                        })) {
            console.writeError("Der Name des Auftraggebers kann auch mit --payer-name angegeben "
                               "werden.\n");
        }
        console.writeError("Die SEPA-Datei wurde nicht geschrieben.\n");
        return kExitUserError;
    }
    // A failed write returns before the journal is touched, so a second try does not meet entries
    // of a file that was never made. If the journal fails afterwards, the file stays and the exit
    // code reports the failure.
    const platform::FileReplaceResult written = payments::writeSepaFile(request.output, document);
    if (!written.ok()) {
        fail(console, "Die SEPA-Datei " + request.output + " kann nicht geschrieben werden: " +
                          payments::systemErrorReason(written.errorNumber) + ".");
        return kExitFailed;
    }
    for (const std::string& note : document.notes) {
        console.writeError(note + "\n");
    }
    console.writeError(payments::sepaFileSummary(document, request.output) + "\n");
    // The file is written: its transfers are paid as far as Quor can tell.
    return journalPayments(console, request.folder, records) ? kExitOk : kExitFailed;
}

} // namespace quor::batch
