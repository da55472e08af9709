#include "payments/payment_checks.h"

#include "fill/payment_input.h"
#include "payments/transfer_collection.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"

#include <algorithm>
#include <array>
#include <tuple>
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
    // The fields that tell the transfer, raw as the journal writes them and as text.
    TransferKey key;
    TransferKey keyText;
};

Candidate candidateOf(const PaymentRecord& payment) {
    const std::array<std::string, kJournalFieldCount> fields = journalFields(payment);
    Candidate c{journalFieldText(fields[4]),
                payment.iban,
                journalFieldText(fields[8]),
                fields[7],
                fields[9],
                transferKey(payment),
                {}};
    for (std::size_t k = 0; k < c.key.size(); ++k) {
        c.keyText[k] = journalFieldText(c.key[k]);
    }
    return c;
}

bool isQuotedOrGuarded(std::string_view raw) {
    return !raw.empty() && (raw.front() == '"' || raw.front() == '\'');
}

using RawKey = std::array<std::string_view, std::tuple_size_v<TransferKey>>;

RawKey rawKeyOf(const std::array<std::string_view, kJournalFieldCount>& fields) {
    RawKey key;
    for (std::size_t k = 0; k < key.size(); ++k) {
        key[k] = fields[kTransferKeyFields[k]];
    }
    return key;
}

// The same transfer: the key fields exactly equal, read through their quotes where a writer
// quoted them otherwise.
bool sameTransfer(const RawKey& line, const Candidate& c) {
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] != c.key[k] &&
            !(isQuotedOrGuarded(line[k]) && journalFieldText(line[k]) == c.keyText[k])) {
            return false;
        }
    }
    return true;
}

bool sameTransfer(const RawKey& a, const RawKey& b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] != b[k] && journalFieldText(a[k]) != journalFieldText(b[k])) {
            return false;
        }
    }
    return true;
}

// What the journal says about one payment while it is read.
struct Finding {
    std::string_view duplicateLine;
    RawKey duplicateKey;
    bool duplicateCollected = false;
    std::string_view lastLineOfName;
    // The collected entries of this very transfer, oldest first; those before `sent` are
    // marked sent by a later entry.
    std::vector<std::string_view> collected;
    std::size_t sent = 0;
};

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

// Whether a line can say anything about one of the payments: only a line of the same name or
// of the same IBAN does. `fromIban` is the line from its IBAN on, so that the IBAN's end need
// not be looked for: a line of the payment's IBAN begins there with it.
bool concernsAny(std::span<const Candidate> candidates, std::string_view rawName,
                 std::string_view fromIban) {
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
        // Accounts mostly differ in their last digits: no call to compare them all for that.
        return (!c.iban.empty() && fromIban.size() >= c.iban.size() &&
                fromIban[c.iban.size() - 1] == c.iban.back() && fromIban.starts_with(c.iban)) ||
               fieldIs(rawName, c.name);
    });
}

std::string inQuotes(std::string_view windows1252) {
    return "„" + platform::windows1252ToUtf8(windows1252) + "“";
}

} // namespace

std::vector<PaymentWarnings> checkPayments(std::string_view journalBytes,
                                           std::span<const PaymentRecord> payments,
                                           CheckedFor purpose) {
    std::vector<PaymentWarnings> warnings(payments.size());
    std::vector<Candidate> candidates;
    candidates.reserve(payments.size());
    for (const PaymentRecord& payment : payments) {
        candidates.push_back(candidateOf(payment));
    }
    // Where in the journal each finding stands, read whole once the pass is done.
    std::vector<Finding> findings(payments.size());

    const std::string_view sepaWay = paymentWayName(PaymentWay::sepaFile);
    std::array<std::string_view, kJournalFieldCount> fields;
    std::array<std::string_view, 5> lead; // up to the name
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
        if (line.empty()) {
            continue;
        }
        // Most lines are other payees': their name and IBAN tell so before the rest is split.
        if (!splitJournalFields(line, lead)) {
            continue;
        }
        const std::size_t ibanAt =
            static_cast<std::size_t>(lead[4].data() - line.data()) + lead[4].size() + 1;
        if (!concernsAny(candidates, lead[4],
                         ibanAt <= line.size() ? line.substr(ibanAt) : std::string_view()) ||
            !splitJournalLine(line, fields)) {
            continue;
        }
        const std::string_view iban = fields[5];
        const bool sepa = fields[2] == sepaWay;
        const bool collected = sepa && fields[3].empty();
        const bool sent = sepa && !collected;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& c = candidates[i];
            Finding& f = findings[i];
            const bool sameName = fieldIs(fields[4], c.name);
            if (sameName && !iban.empty()) {
                f.lastLineOfName = line;
            }
            if (!(sameName || (!c.iban.empty() && c.iban == iban)) ||
                !samePayee(c, iban, fields[4]) ||
                !sameInvoice(c, fields[8], fields[7], fields[9])) {
                continue;
            }
            const RawKey key = rawKeyOf(fields);
            const bool thisTransfer = sepa && sameTransfer(key, c);
            if (collected && thisTransfer) {
                f.collected.push_back(line);
                continue;
            }
            if (sent && thisTransfer && f.sent < f.collected.size()) {
                ++f.sent;
            }
            if (f.duplicateLine.empty() ||
                (f.duplicateCollected && sent && sameTransfer(key, f.duplicateKey))) {
                // A collected entry and the entry that sent it are one payment: the sent one
                // names the file.
                f.duplicateLine = line;
                f.duplicateKey = key;
                f.duplicateCollected = collected;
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
        const Finding& f = findings[i];
        // The transfer being written passes over the oldest of its collected entries still
        // pending, the one its sent entry will mark.
        const std::size_t pendingFrom = f.sent + (purpose == CheckedFor::sepaFile ? 1 : 0);
        if (!f.duplicateLine.empty()) {
            warnings[i].duplicate = entryOf(f.duplicateLine);
        } else if (pendingFrom < f.collected.size()) {
            warnings[i].duplicate = entryOf(f.collected[pendingFrom]);
        }
        std::optional<PaymentRecord> last =
            f.lastLineOfName.empty() ? std::nullopt : entryOf(f.lastLineOfName);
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
    if (isCollected(earlier)) {
        how += ", noch nicht gesendet";
    } else if (earlier.way == PaymentWay::sepaFile) {
        how += " " + platform::windows1252ToUtf8(earlier.sepaFile);
    }
    const values::DateNumber day =
        values::packDate(earlier.time.day.day, earlier.time.day.month, earlier.time.day.year);
    return "Die Rechnung " + invoice + " von " + inQuotes(payment.recipientName) + " über " +
           amountWithComma(payment.amount) + " EUR wurde am " + journalDateText(day) +
           " bereits bezahlt (" + how + "). Trotzdem noch einmal bezahlen?";
}

std::string changedAccountQuestion(const PaymentRecord& payment, const PaymentRecord& last) {
    const values::DateNumber day =
        values::packDate(last.time.day.day, last.time.day.month, last.time.day.year);
    return "Die Bankverbindung von " + inQuotes(payment.recipientName) +
           " hat sich seit der letzten Zahlung am " + journalDateText(day) + " geändert (bisher " +
           sepa::groupInFours(last.iban) + ", jetzt " + sepa::groupInFours(payment.iban) +
           "). Geänderte Bankverbindungen bitte beim Empfänger auf bekanntem Weg bestätigen "
           "lassen. Trotzdem bezahlen?";
}

} // namespace quor::payments
