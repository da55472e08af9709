// Checks the amount reader and writer on arbitrary bytes: an invalid text yields zero, the
// reader's shortcut agrees with its operations, only the first 255 characters up to a zero
// byte count, and a shown amount reads back to a value that shows the same.

#include "fuzz/fuzz_check.h"
#include "values/amount_text.h"
#include "values/six_byte_real.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using quor::fuzz::check;

namespace {

// What amountText shows reads back. Every digit, the two decimals included, is gathered
// before scaling, so from about 1.7 * 10^36 on the text overflows; below 2^120 (exponent
// byte 0xF9) it must read. Each digit beyond the twelfth is a rounded step, so only up to
// about 10^15 (2^50, exponent byte 0xB3) is the value read shown exactly alike. A small
// negative value shows as "-0.00", which reads as zero.
void checkShownReadsBack(const quor::values::SixByteReal& value) {
    const quor::values::AmountText shown = quor::values::amountText(value);
    check(shown.view().size() <= 43);
    const quor::values::AmountParse back = quor::values::parseAmount(shown.view());
    const std::uint8_t exponent = quor::values::realIsZero(value) ? 0 : value.bytes[0];
    if (exponent < 0xF9) {
        check(back.valid);
    }
    if (!back.valid || exponent >= 0xB3) {
        return;
    }
    if (shown == "-0.00") {
        check(back.value == quor::values::realZero());
        return;
    }
    check(quor::values::amountText(back.value) == shown.view());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader gets exactly the given bytes; whatever lies behind the 255th character
    // or a zero byte must not matter.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const quor::values::AmountParse parsed = quor::values::parseAmount(input);
    if (!parsed.valid) {
        check(parsed.value == quor::values::realZero());
    }
    // The shortcut for plain amounts reads exactly as the operations do.
    const quor::values::AmountParse full = quor::values::parseAmountByOperations(input);
    check(full.valid == parsed.valid && full.value == parsed.value);
    checkShownReadsBack(parsed.value);

    char bounded[256] = {};
    std::memcpy(bounded, data, size < 255 ? size : 255);
    const quor::values::AmountParse cut =
        quor::values::parseAmount(std::string_view(bounded, std::strlen(bounded)));
    check(cut.valid == parsed.valid && cut.value == parsed.value);

    // The first six bytes as a stored value, as a folder file may hold it.
    if (size >= 6) {
        quor::values::SixByteReal stored;
        std::memcpy(stored.bytes.data(), data, 6);
        checkShownReadsBack(stored);
    }
    return 0;
}
