// Feeds arbitrary bytes to the invoice XML reader: it either reads an invoice or refuses it with
// a message, and whatever it reads holds together (IBANs without blanks, amounts that show and
// read back, warnings once each).
#include "fuzz/fuzz_check.h"
#include "invoice/xml_invoice.h"
#include "values/amount_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using quor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)quor::invoice::invoiceXmlKind(input);
    const quor::invoice::ReadResult result = quor::invoice::readInvoiceXml(input);
    check(result.ok() != !result.message.empty());
    if (!result.ok()) {
        return 0;
    }
    const quor::invoice::Invoice& invoice = *result.invoice;
    for (const quor::invoice::Account& account : invoice.accounts) {
        check(account.iban.find(' ') == std::string::npos);
    }
    if (invoice.amountDue) {
        const std::string shown = invoice.amountDue->text();
        check(quor::values::parseAmount(shown).valid);
    }
    for (std::size_t i = 0; i < invoice.warnings.size(); ++i) {
        check(std::count(invoice.warnings.begin(), invoice.warnings.end(), invoice.warnings[i]) ==
              1);
    }
    return 0;
}
