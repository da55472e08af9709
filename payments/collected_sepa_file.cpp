/*
 * Turns a choice of pending transfers into one SEPA file and records in the journal that they went
 * into it. prepareCollectedFile checks the choice against the journal and does a trial build; once
 * the output path is filled in, writeCollectedFile builds the document again, writes it and then
 * appends the sent entries. The request carries the time and the message identifier through both
 * builds. The result's stage tells how far the writing got, and collectedFileReport words the
 * outcome from it.
 */
#include "payments/collected_sepa_file.h"

#include "fill/payment_input.h"
#include "payments/kept_files.h"
#include "payments/transfer_collection.h"
#include "platform/file_replace.h"
#include "platform/windows1252.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace quor::payments {

using values::CalendarDay;
using values::DateNumber;

namespace {

// The file both the check before the name is asked for and the write build.
SepaFileRequest sepaFileRequestOf(const CollectedFileRequest& request) {
    // The folder and output paths stay out, since the document is built without them. An unset
    // executionDate is passed on unset.
    SepaFileRequest file;
    file.transfers = request.transfers;
    file.messageId = request.messageId;
    file.created = request.now;
    file.today = request.today;
    file.executionDate = request.executionDate;
    return file;
}

} // namespace

std::string_view missingPayerIbanMessage() {
    return "Die IBAN des Auftraggebers fehlt. Sie wird im Men\xC3\xBC \xE2\x80\x9E"
           "Druckposition\xE2\x80\x9C unter \xE2\x80\x9E"
           "Formular w\xC3\xA4hlen (klassisch/SEPA)...\xE2\x80\x9C als \xE2\x80\x9EIBAN des "
           "Kontoinhabers\xE2\x80\x9C eingetragen.";
}

// Each failed check returns at once with its message, so the request is complete only when errors
// is empty. The caller still has to set output before handing it to writeCollectedFile.
PreparedFile prepareCollectedFile(const std::filesystem::path& folder,
                                  const CollectedFileChoice& choice, const PayerIbanOf& payerIbanOf,
                                  const CalendarDay& today, const JournalTime& now) {
    PreparedFile prepared;
    CollectedFileRequest& request = prepared.request;
    request.folder = folder;
    request.today = today;
    request.now = now;
    request.messageId = sepaMessageId(now);
    if (choice.transfers.empty()) {
        prepared.errors.emplace_back("Keine \xC3\x9C"
                                     "berweisung ausgew\xC3\xA4hlt.");
        return prepared;
    }
    // Blank text leaves executionDate unset; text that does not read as a date is refused rather
    // than ignored.
    const std::string_view dateText = fill::trimmed(choice.executionDate);
    if (!dateText.empty()) {
        const std::optional<DateNumber> date = fill::readDateText(dateText);
        if (!date) {
            prepared.errors.push_back("Das Ausf\xC3\xBChrungsdatum \xE2\x80\x9E" +
                                      std::string(dateText) +
                                      "\xE2\x80\x9C ist kein g\xC3\xBCltiges Datum (TT.MM.JJJJ).");
            return prepared;
        }
        request.executionDate = *date;
    }
    const platform::NearestWindows1252 name =
        platform::utf8ToNearestWindows1252(fill::trimmed(choice.payerName));
    if (!name.conversion.ok()) {
        prepared.errors.emplace_back("Der Name des Auftraggebers hat Zeichen, die es in "
                                     "Windows-1252 nicht gibt.");
        return prepared;
    }
    if (name.conversion.bytes->empty()) {
        prepared.errors.emplace_back("Der Name des Auftraggebers fehlt.");
        return prepared;
    }
    // Another window or quor-batch may have sent some of them since the list was read.
    const JournalFile journal = loadJournal(journalPathFor(folder));
    // A journal that cannot be read has to stop the work here: its empty bytes would look like no
    // pending transfers, and the message further down would blame another SEPA file.
    if (!journal.error.empty()) {
        prepared.errors.push_back(journal.error);
        return prepared;
    }
    // One key for each pending entry, duplicates included, because the loop below strikes out what
    // it matches. With one such entry pending, a transfer chosen twice finds its key the first
    // time and none the second, and the choice is refused.
    std::vector<TransferKey> waiting;
    for (const PaymentRecord& entry : pendingTransfers(readJournalBytes(journal.bytes))) {
        waiting.push_back(transferKey(entry));
    }
    for (const PaymentRecord& payment : choice.transfers) {
        const auto found = std::find(waiting.begin(), waiting.end(), transferKey(payment));
        if (found == waiting.end()) {
            prepared.errors.push_back(
                "Die \xC3\x9C"
                "berweisung an \xE2\x80\x9E" +
                platform::windows1252ToUtf8(payment.recipientName) +
                "\xE2\x80\x9C \xC3\xBC"
                "ber " +
                amountWithComma(payment.amount) +
                " EUR ist nicht mehr vorgemerkt: Sie steht inzwischen in einer anderen "
                "SEPA-Datei. Bitte das Fenster schlie\xC3\x9F"
                "en und neu \xC3\xB6"
                "ffnen.");
            return prepared;
        }
        waiting.erase(found);
    }
    // The loop runs on past a missing IBAN, so the message appears once however many transfers
    // lack one.
    bool payerIbanMissing = false;
    for (const PaymentRecord& payment : choice.transfers) {
        SepaPayer payer{*name.conversion.bytes, payerIbanOf(payment), ""};
        payerIbanMissing = payerIbanMissing || payer.iban.empty();
        request.transfers.push_back({payment, std::move(payer), ""});
    }
    if (payerIbanMissing) {
        prepared.errors.emplace_back(missingPayerIbanMessage());
        return prepared;
    }
    // Only the errors of this trial build are kept; writeCollectedFile builds the document anew
    // from the same request.
    prepared.errors = buildSepaFile(sepaFileRequestOf(request)).errors;
    return prepared;
}

// The summary says that the file has been written, so this is meant for a result whose stage is
// journalFailed or done. For journalFailed the journal's reasons follow, with the warning that the
// transfers are still pending and must not go into a second file if this one is submitted.
std::string collectedFileReport(const CollectedFileResult& result,
                                const std::filesystem::path& output) {
    std::string text = sepaFileSummary(result.document, output.string());
    for (const std::string& note : result.document.notes) {
        text += "\n" + note;
    }
    if (result.stage == CollectedFileStage::journalFailed) {
        for (const std::string& error : result.errors) {
            text += "\n\n" + error;
        }
        text += "\n\nDie \xC3\x9C"
                "berweisungen der Datei bleiben deshalb als noch nicht gesendet vorgemerkt. "
                "Wird die Datei bei der Bank eingereicht, d\xC3\xBC"
                "rfen sie nicht noch einmal in eine SEPA-Datei; sonst die Datei bitte l\xC3\xB6"
                "schen.";
    }
    return text;
}

// The time alone would repeat for two files made within one second, so the process number and the
// current microsecond follow it. The masks hold them to six and five hex digits; the largest
// microsecond, 999999, is F423F and fits whole. With a four-digit year the text has at most 1 + 14
// + 1 + 6 + 1 + 5 = 28 characters, within the 35 that ISO 20022 allows.
std::string sepaMessageId(const JournalTime& t) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char text[40];
    std::snprintf(text, sizeof text, "Q%04u%02u%02u%02u%02u%02u-%X-%lX", t.day.year, t.day.month,
                  t.day.day, t.hour, t.minute, t.second,
                  static_cast<unsigned>(::getpid()) & 0xFFFFFFU,
                  static_cast<unsigned long>(now.tv_nsec / 1000) & 0xFFFFFUL);
    return text;
}

// The stage stays at its initial value, refused, through all checks ahead of the write, so the
// early returns there need not set it.
CollectedFileResult writeCollectedFile(const CollectedFileRequest& request) {
    CollectedFileResult result;
    const std::filesystem::path journal = journalPathFor(request.folder);
    // The file goes only where it was asked for, never over what the folder keeps.
    if (keptFileAt(request.output, request.folder)) {
        result.errors.push_back(keptFileRefusal("Die SEPA-Datei", request.output));
        return result;
    }
    result.document = buildSepaFile(sepaFileRequestOf(request));
    if (!result.document.ok()) {
        result.errors = result.document.errors;
        // Should the document fail ok() without naming an error, the user still gets a reason.
        if (result.errors.empty()) {
            result.errors.push_back("Die SEPA-Datei enth\xC3\xA4lt keine \xC3\x9C"
                                    "berweisung.");
        }
        return result;
    }
    const platform::FileReplaceResult written = writeSepaFile(request.output, result.document);
    if (!written.ok()) {
        result.stage = CollectedFileStage::notWritten;
        result.errors.push_back(
            "Die SEPA-Datei " + request.output.string() +
            " kann nicht geschrieben werden: " + systemErrorReason(written.errorNumber) + ".");
        return result;
    }
    std::vector<PaymentRecord> payments;
    payments.reserve(request.transfers.size());
    for (const SepaTransfer& transfer : request.transfers) {
        payments.push_back(transfer.payment);
    }
    // The marks are put into the result before the append, so that after a failure the very same
    // entries can be tried again. They carry the output's file name and the time of the request,
    // not the time of the append.
    result.marks = sentTransfers(payments, journalFileName(request.output), request.now);
    const JournalWriteResult journaled = appendToJournal(journal, result.marks);
    // The written file is left in place; the stage tells the caller that file and journal now
    // disagree.
    if (!journaled.ok()) {
        result.stage = CollectedFileStage::journalFailed;
        result.errors.push_back(journalWriteMessage(journal, journaled));
        return result;
    }
    result.stage = CollectedFileStage::done;
    return result;
}

std::string sepaFileSummary(const SepaDocument& document, std::string_view name) {
    std::string dates;
    // The document may hold several execution dates. A day whose text is already in the list is
    // skipped, so each is named once.
    for (const values::DateNumber date : document.executionDates) {
        const std::string text = journalDateText(date);
        if (dates.find(text) == std::string::npos) {
            dates += (dates.empty() ? "" : ", ") + text;
        }
    }
    // The document's sum has a decimal point and the user reads a comma: 95.96 becomes 95,96.
    std::string sum = document.controlSum;
    std::replace(sum.begin(), sum.end(), '.', ',');
    return std::to_string(document.count) +
           (document.count == 1 ? " \xC3\x9C"
                                  "berweisung"
                                : " \xC3\x9C"
                                  "berweisungen") +
           ", Summe " + sum + " EUR, Ausf\xC3\xBChrung am " + dates + ", in " + std::string(name) +
           " geschrieben.";
}

} // namespace quor::payments
