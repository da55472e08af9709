#pragma once

#include "batch/console.h"
#include "batch/filled_form.h"
#include "folder/template_collection.h"
#include "payments/payment_checks.h"
#include "payments/payment_record.h"
#include "values/calendar_date.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// quor-batch and the payments: the journal entries of printed forms and SEPA transfers, the
// checks before they go out, and the commands journal and sepa.
namespace quor::batch {

// The journal's record of a filled form: the recipient, the template's IBAN and BIC, the
// transfer amount, due date and reference line as on the form, and what was typed.
[[nodiscard]] payments::PaymentRecord paymentRecordOf(const folder::TemplateCollection& templates,
                                                      const FilledForm& form,
                                                      const PaymentInput& input,
                                                      payments::PaymentWay way);

// Checks the payments against the folder's journal. A damaged or unreadable journal is told
// on standard error and checks nothing more; it never stops a payment. Without `anyway`, the
// first payment paid already or to a changed account gives the refusal (the question, and
// what --trotzdem does), with its `where` in front.
[[nodiscard]] std::optional<std::string>
paymentRefusal(Console& console, const std::filesystem::path& folder,
               std::span<const payments::PaymentRecord> records, std::span<const std::string> where,
               bool anyway, payments::CheckedFor purpose = payments::CheckedFor::payment);

// Appends the records to the folder's journal; a failure is told on standard error (the
// payments went out all the same). False on failure.
bool journalPayments(Console& console, const std::filesystem::path& folder,
                     std::span<const payments::PaymentRecord> records);

struct JournalRequest {
    std::string folder;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::string format = "text";
};

// quor-batch journal: the folder's journal, newest first, in text, csv or json.
[[nodiscard]] int journalCommand(Console& console, const JournalRequest& request);

// One transfer for a SEPA file: its journal record, the payer its template names (empty when
// the folder's pays) and what a message about it starts with.
struct SepaItem {
    payments::PaymentRecord record;
    std::string payerIban;
    std::string payerName; // Windows-1252
    std::string where;
};

// The item of a filled form: the record as paymentRecordOf makes it, the template's payer.
[[nodiscard]] SepaItem sepaItemOf(const folder::TemplateCollection& templates,
                                  const FilledForm& form, const PaymentInput& input,
                                  std::string where);

struct SepaRequest {
    std::string folder;
    std::string output;
    const folder::TemplateCollection& templates;
    const std::vector<SepaItem>& items;
    std::optional<std::string> executionDate;
    std::optional<std::string> payerIban;
    std::optional<std::string> payerName; // UTF-8
    bool anyway = false;
    bool force = false;
};

// quor-batch sepa: the transfers into a pain.001.001.09 file, journaled.
[[nodiscard]] int sepaCommand(Console& console, const values::Clock& clock,
                              const SepaRequest& request);

} // namespace quor::batch
