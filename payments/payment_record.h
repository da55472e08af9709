#pragma once

#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"
#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <string>
#include <string_view>

// One payment that Quor handed over, as the journal keeps it.
namespace quor::payments {

// How the payment left Quor.
enum class PaymentWay : std::uint8_t {
    form,     // a form printed (it reached the device)
    giroCode, // a GiroCode shown and confirmed as paid
    sepaFile, // a transfer put into a SEPA file
};

// The German word the journal and the messages use: "Formular", "GiroCode", "SEPA-Datei".
[[nodiscard]] std::string_view paymentWayName(PaymentWay way);

// A moment in local time, to the second.
struct JournalTime {
    values::CalendarDay day;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    friend bool operator==(const JournalTime&, const JournalTime&) = default;
};

// The local time now.
[[nodiscard]] JournalTime localTimeNow();

// Texts in Windows-1252; IBAN and BIC normalised (upper-case letters and digits), empty when
// not known; dates 0 when there is none.
struct PaymentRecord {
    JournalTime time;
    PaymentWay way = PaymentWay::form;
    std::string sepaFile; // the file's name, for a transfer in a SEPA file
    std::string recipientName;
    std::string iban;
    std::string bic;
    values::SixByteReal amount;
    std::string invoiceNumber;
    values::DateNumber invoiceDate = 0;
    values::DateNumber dueDate = 0;
    std::string referenceLine;
    std::string purpose;

    friend bool operator==(const PaymentRecord&, const PaymentRecord&) = default;
};

// The record of a filled form, at the time now: the recipient with the accounts of its
// template, the transfer amount, due date, reference line and purpose as on the form, and the
// invoice's number (blanks around it dropped) and date as typed.
[[nodiscard]] PaymentRecord paymentRecordOf(const folder::TransferTemplate& filled,
                                            const folder::SepaAccounts& accounts,
                                            std::string_view invoiceNumber,
                                            values::DateNumber invoiceDate, PaymentWay way);

// "TT.MM.JJJJ" with two-digit day and month; empty for 0.
[[nodiscard]] std::string journalDateText(values::DateNumber date);
// The amount with two decimals and a decimal comma ("1234,50"), from its own text.
[[nodiscard]] std::string amountWithComma(values::SixByteReal amount);

} // namespace quor::payments
