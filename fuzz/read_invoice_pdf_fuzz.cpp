// Feeds arbitrary bytes to the PDF invoice reader: it either reads the file or refuses it with a
// message, and never throws, hangs or reads past what it was given.
#include "fuzz/fuzz_check.h"
#include "invoice/pdf_invoice.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using quor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const quor::invoice::ReadResult result = quor::invoice::readInvoicePdf(input);
    check(result.ok() != !result.message.empty());
    if (result.ok()) {
        check(result.invoice->source == quor::invoice::Source::pdf);
    }
    return 0;
}
