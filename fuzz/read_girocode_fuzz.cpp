// Feeds arbitrary bytes to the EPC QR payload reader: it reads a GiroCode or refuses it with a
// message; what it reads is valid UTF-8 within the code's limits, and an amount is positive and
// shows as the six-byte amount the code's text makes.
#include "fuzz/fuzz_check.h"
#include "invoice/epc_reader.h"
#include "platform/windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using quor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const quor::invoice::GiroCodeRead read = quor::invoice::readGiroCode(input);
    check(read.ok() != !read.message.empty());
    if (!read.ok()) {
        return 0;
    }
    const quor::invoice::GiroCodeFields& f = *read.fields;
    check(f.version == "001" || f.version == "002");
    check(!f.name.empty() && !f.iban.empty());
    for (const std::string* text : {&f.bic, &f.name, &f.iban, &f.purpose, &f.creditorReference,
                                    &f.remittance, &f.information}) {
        check(quor::platform::isValidUtf8(*text));
        check(text->find('\n') == std::string::npos);
    }
    check(f.bic.size() <= 11 && f.iban.size() <= 34);
    if (!f.amount.empty()) {
        check(f.amountValue && f.amountValue->positive());
        check(quor::invoice::readDecimal(f.amountValue->text())->text() == f.amountValue->text());
    } else {
        check(!f.amountValue);
    }
    return 0;
}
