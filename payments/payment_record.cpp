/*
 * Builds the record of a payment from a filled form and supplies the texts for its way, date and
 * amount. paymentRecordOf stamps the record through localTimeNow and leaves sepaFile empty.
 */
#include "payments/payment_record.h"

#include "fill/payment_input.h"
#include "values/amount_text.h"

#include <ctime>

namespace quor::payments {

std::string_view paymentWayName(PaymentWay way) {
    switch (way) {
    case PaymentWay::form:
        return "Formular";
    case PaymentWay::giroCode:
        return "GiroCode";
    case PaymentWay::sepaFile:
        return "SEPA-Datei";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when an enumerator is added without a name.
    return "Formular";
}

JournalTime localTimeNow() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    JournalTime now;
    // On failure the caller gets a default JournalTime, with hour, minute and second 0.
    if (localtime_r(&seconds, &local) == nullptr) {
        return now;
    }
    // tm_mon counts from 0 and tm_year from 1900: 3, 11, 126 is 3 December 2026.
    now.day = {static_cast<std::uint16_t>(local.tm_mday),
               static_cast<std::uint16_t>(local.tm_mon + 1),
               static_cast<std::uint16_t>(local.tm_year + 1900)};
    now.hour = static_cast<std::uint8_t>(local.tm_hour);
    now.minute = static_cast<std::uint8_t>(local.tm_min);
    now.second = static_cast<std::uint8_t>(local.tm_sec);
    return now;
}

// IBAN and BIC are taken over unchanged, so the accounts must already hold them normalised. Only
// the invoice number is trimmed here.
PaymentRecord paymentRecordOf(const folder::TransferTemplate& filled,
                              const folder::SepaAccounts& accounts, std::string_view invoiceNumber,
                              values::DateNumber invoiceDate, PaymentWay way) {
    PaymentRecord record;
    record.time = localTimeNow();
    record.way = way;
    record.recipientName = std::string(filled.recipientName());
    record.iban = accounts.recipientIban;
    record.bic = accounts.recipientBic;
    record.amount = filled.amount();
    record.invoiceNumber = std::string(fill::trimmed(invoiceNumber));
    record.invoiceDate = invoiceDate;
    record.dueDate = filled.formDate();
    record.referenceLine = std::string(filled.text(folder::TextField::referenceLine));
    record.purpose = std::string(filled.text(folder::TextField::purposeLine1));
    return record;
}

std::string journalDateText(values::DateNumber date) {
    if (date <= 0) {
        return {};
    }
    // The date is one decimal number, year first: 20261203 splits into 2026, 12 and 3 and becomes
    // "03.12.2026".
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    std::string text = "00.00.";
    text[0] = static_cast<char>('0' + day / 10);
    text[1] = static_cast<char>('0' + day % 10);
    text[3] = static_cast<char>('0' + month / 10);
    text[4] = static_cast<char>('0' + month % 10);
    return text + std::to_string(year);
}

// Changes the point in the finished text instead of formatting the value again, so the digits are
// exactly those of amountString.
std::string amountWithComma(values::SixByteReal amount) {
    std::string text = values::amountString(amount);
    for (char& c : text) {
        c = c == '.' ? ',' : c;
    }
    return text;
}

} // namespace quor::payments
