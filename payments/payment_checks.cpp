#include "payments/payment_checks.h"

#include "fill/payment_input.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quor::payments {

namespace {

using fill::trimmed;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Names and invoice numbers compare without the blanks around them and with a to z as A to Z.
bool sameText(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

// A raw field as the payment's text compares with it: a plain field as it stands, a quoted or
// guarded one through its text.
bool fieldIs(std::string_view raw, std::string_view text) {
    if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
        return sameText(journalFieldText(raw), text);
    }
    return sameText(raw, text);
}

// The payment in the journal's own spelling, to compare with its fields.
struct Candidate {
    std::string name;
    std::string iban;
    std::string number;
    std::string amount;
    std::string invoiceDate;
};

Candidate candidateOf(const PaymentRecord& payment) {
    const std::array<std::string, kJournalFieldCount> fields = journalFields(payment);
    return {journalFieldText(fields[4]), payment.iban, journalFieldText(fields[8]), fields[7],
            fields[9]};
}

bool samePayee(const Candidate& c, std::string_view iban, std::string_view rawName) {
    if (!c.iban.empty() && !iban.empty()) {
        return c.iban == iban;
    }
    return fieldIs(rawName, c.name);
}

bool sameInvoice(const Candidate& c, std::string_view rawNumber, std::string_view amount,
                 std::string_view invoiceDate) {
    if (!trimmed(c.number).empty()) {
        return fieldIs(rawNumber, c.number);
    }
    // Without a number the amount and the invoice date tell it; without a date nothing does.
    return trimmed(journalFieldText(rawNumber)).empty() && !c.invoiceDate.empty() &&
           invoiceDate == c.invoiceDate && amount == c.amount;
}

std::string inQuotes(std::string_view windows1252) {
    return "„" + platform::windows1252ToUtf8(windows1252) + "“";
}

} // namespace

std::vector<PaymentWarnings> checkPayments(std::string_view journalBytes,
                                           std::span<const PaymentRecord> payments) {
    std::vector<PaymentWarnings> warnings(payments.size());
    std::vector<Candidate> candidates;
    candidates.reserve(payments.size());
    for (const PaymentRecord& payment : payments) {
        candidates.push_back(candidateOf(payment));
    }
    // Where in the journal each finding stands, read whole once the pass is done.
    std::vector<std::string_view> duplicateLine(payments.size());
    std::vector<std::string_view> lastLineOfName(payments.size());

    std::array<std::string_view, kJournalFieldCount> fields;
    std::size_t at = 0;
    bool header = true;
    while (at < journalBytes.size()) {
        const std::size_t end = journalBytes.find('\n', at);
        if (end == std::string_view::npos) {
            break; // unfinished: no entry
        }
        std::string_view line = journalBytes.substr(at, end - at);
        at = end + 1;
        if (std::exchange(header, false)) {
            continue;
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || !splitJournalLine(line, fields)) {
            continue;
        }
        const std::string_view iban = fields[5];
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& c = candidates[i];
            const bool sameName = fieldIs(fields[4], c.name);
            if (sameName && !iban.empty()) {
                lastLineOfName[i] = line;
            }
            if (duplicateLine[i].empty() && (sameName || (!c.iban.empty() && c.iban == iban)) &&
                samePayee(c, iban, fields[4]) && sameInvoice(c, fields[8], fields[7], fields[9])) {
                duplicateLine[i] = line;
            }
        }
    }
    const auto entryOf = [](std::string_view line) -> std::optional<PaymentRecord> {
        JournalContent content = readJournalBytes("\n" + std::string(line) + "\n");
        if (content.entries.empty()) {
            return std::nullopt;
        }
        return std::move(content.entries.front());
    };
    for (std::size_t i = 0; i < payments.size(); ++i) {
        const Candidate& c = candidates[i];
        if (!duplicateLine[i].empty()) {
            warnings[i].duplicate = entryOf(duplicateLine[i]);
        }
        std::optional<PaymentRecord> last =
            lastLineOfName[i].empty() ? std::nullopt : entryOf(lastLineOfName[i]);
        // Payments earlier in the same list count like journal entries.
        for (std::size_t j = 0; j < i; ++j) {
            const PaymentRecord& before = payments[j];
            if (!warnings[i].duplicate && samePayee(c, before.iban, candidates[j].name) &&
                ((!trimmed(c.number).empty() && sameText(candidates[j].number, c.number)) ||
                 (trimmed(c.number).empty() && trimmed(candidates[j].number).empty() &&
                  !c.invoiceDate.empty() && candidates[j].invoiceDate == c.invoiceDate &&
                  candidates[j].amount == c.amount))) {
                warnings[i].duplicate = before;
            }
            if (sameText(candidates[j].name, c.name) && !before.iban.empty()) {
                last = before;
            }
        }
        if (last && !c.iban.empty() && last->iban != c.iban) {
            warnings[i].changedAccount = std::move(last);
        }
    }
    return warnings;
}

std::string duplicateQuestion(const PaymentRecord& payment, const PaymentRecord& earlier) {
    const std::string invoice = !trimmed(payment.invoiceNumber).empty()
                                    ? platform::windows1252ToUtf8(trimmed(payment.invoiceNumber))
                                    : "vom " + journalDateText(payment.invoiceDate);
    std::string how(paymentWayName(earlier.way));
    if (earlier.way == PaymentWay::sepaFile && !earlier.sepaFile.empty()) {
        how += " " + platform::windows1252ToUtf8(earlier.sepaFile);
    }
    const DateNumber day =
        packDate(earlier.time.day.day, earlier.time.day.month, earlier.time.day.year);
    return "Die Rechnung " + invoice + " von " + inQuotes(payment.recipientName) + " über " +
           amountWithComma(payment.amount) + " EUR wurde am " + journalDateText(day) +
           " bereits bezahlt (" + how + "). Trotzdem noch einmal bezahlen?";
}

std::string changedAccountQuestion(const PaymentRecord& payment, const PaymentRecord& last) {
    const DateNumber day = packDate(last.time.day.day, last.time.day.month, last.time.day.year);
    return "Die Bankverbindung von " + inQuotes(payment.recipientName) +
           " hat sich seit der letzten Zahlung am " + journalDateText(day) + " geändert (bisher " +
           sepa::groupInFours(last.iban) + ", jetzt " + sepa::groupInFours(payment.iban) +
           "). Geänderte Bankverbindungen bitte beim Empfänger auf bekanntem Weg bestätigen "
           "lassen. Trotzdem bezahlen?";
}

} // namespace quor::payments
