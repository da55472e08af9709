// The payment journal reader and the checks' pass over the same bytes, on any input.

#include "payments/journal.h"
#include "payments/payment_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quor::payments::JournalContent content = quor::payments::readJournalBytes(bytes);
    quor::payments::PaymentRecord payment;
    payment.recipientName = "Stadtwerke";
    payment.iban = "DE89370400440532013000";
    payment.invoiceNumber = "R-1";
    const auto warnings = quor::payments::checkPayments(bytes, std::span(&payment, 1));
    (void)content;
    (void)warnings;
    return 0;
}
