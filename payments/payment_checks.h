#pragma once

#include "payments/journal.h"
#include "payments/payment_record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The checks before a payment goes out: was the invoice paid already, and has the payee's
// account changed since the last payment. Both read the journal's bytes in one pass, taking
// only the few fields they compare from each line.
namespace quor::payments {

// What the journal says about one payment that is about to go out.
struct PaymentWarnings {
    // An earlier payment of the same invoice: the same payee (by IBAN where both have one,
    // else by name) and the same invoice number, or, without a number, the same amount and
    // invoice date.
    std::optional<PaymentRecord> duplicate;
    // The last earlier payment to a payee of the same name, when its IBAN differs from this
    // one's (both known).
    std::optional<PaymentRecord> changedAccount;

    [[nodiscard]] bool any() const { return duplicate || changedAccount; }
};

// What the payments are checked for. A transfer collected for the next SEPA file is an earlier
// payment when the same invoice is paid again, but not when that very transfer is written
// into the file: then one collected entry of it that is still pending is passed over.
enum class CheckedFor : std::uint8_t {
    payment,
    sepaFile,
};

// Checks the payments against the journal's bytes and against the payments before them in
// the list (a table that pays one invoice twice). Damaged lines are passed over; the reader
// reports them. A transfer collected and then sent counts as one payment, named by its sent
// entry (see transfer_collection.h for which entries are the same transfer).
[[nodiscard]] std::vector<PaymentWarnings> checkPayments(std::string_view journalBytes,
                                                         std::span<const PaymentRecord> payments,
                                                         CheckedFor purpose = CheckedFor::payment);

// What follows the message of a journal that cannot be read, German, UTF-8.
inline constexpr std::string_view kChecksSkippedNote =
    "Doppelte Zahlungen und geänderte Bankverbindungen werden nicht geprüft.";

// The questions, German, UTF-8, exactly as Quor asks them (both with "Nein" as the default):
// "Die Rechnung R-1 von „…“ über 84,20 EUR wurde am 03.12.2026 bereits bezahlt (Formular).
// Trotzdem noch einmal bezahlen?"
[[nodiscard]] std::string duplicateQuestion(const PaymentRecord& payment,
                                            const PaymentRecord& earlier);
// "Die Bankverbindung von „…“ hat sich seit der letzten Zahlung am … geändert (bisher …,
// jetzt …). Geänderte Bankverbindungen bitte beim Empfänger auf bekanntem Weg bestätigen
// lassen. Trotzdem bezahlen?"
[[nodiscard]] std::string changedAccountQuestion(const PaymentRecord& payment,
                                                 const PaymentRecord& last);

} // namespace quor::payments
