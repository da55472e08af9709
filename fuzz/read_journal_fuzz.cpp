// The payment journal reader and the checks' pass over the same bytes, on any input.

#include "fuzz/fuzz_check.h"
#include "payments/journal.h"
#include "payments/payment_checks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

using quor::payments::kJournalFieldCount;
using Fields = std::array<std::string_view, kJournalFieldCount>;

// The line split the long way, one search per field, to hold the quick split against.
bool splitSlowly(std::string_view line, Fields& fields) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t begin = at;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (true) {
                const std::size_t quote = line.find('"', at);
                // A quote that never closes fails the whole line, even in a field past the ones
                // kept.
                if (quote == std::string_view::npos) {
                    return false;
                }
                at = quote + 1;
                // A doubled quote stays inside the field: "a""b";c gives "a""b" as its first
                // field, outer quotes and doubling kept, since fields are views into the line.
                if (at < line.size() && line[at] == '"') {
                    ++at;
                    continue;
                }
                break;
            }
            if (at < line.size() && line[at] != ';') {
                return false;
            }
        } else {
            at = std::min(line.find(';', at), line.size());
        }
        // Extra fields are counted and still scanned for bad quoting, but not stored, so the array
        // is never overrun.
        if (count < kJournalFieldCount) {
            fields[count] = line.substr(begin, at - begin);
        }
        ++count;
        if (at >= line.size()) {
            break;
        }
        // Stepping over the semicolon may land on the end of the line; the next round then adds an
        // empty last field, so "a;" has two fields.
        ++at;
    }
    return count >= kJournalFieldCount;
}

// Compares position and length, not text: both views must cover the same bytes of the same line.
bool same(std::string_view a, std::string_view b) {
    return a.data() == b.data() && a.size() == b.size();
}

void checkSplit(std::string_view line) {
    Fields slow;
    const bool splits = splitSlowly(line, slow);
    Fields whole;
    quor::fuzz::check(quor::payments::splitJournalLine(line, whole) == splits);
    for (std::size_t i = 0; splits && i < kJournalFieldCount; ++i) {
        quor::fuzz::check(same(whole[i], slow[i]));
    }
    // The first six alone, as the checks take them.
    std::array<std::string_view, 6> first;
    const bool firstSplit = quor::payments::splitJournalFields(line, first);
    // The check runs one way only: a line broken behind the sixth field may fail as a whole and
    // still give its first six.
    quor::fuzz::check(firstSplit || !splits);
    for (std::size_t i = 0; splits && i < first.size(); ++i) {
        quor::fuzz::check(same(first[i], slow[i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quor::payments::JournalContent content = quor::payments::readJournalBytes(bytes);
    // The bound includes the size itself, so empty input, or input ending in a newline, also tests
    // an empty line.
    for (std::size_t at = 0; at <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        checkSplit(bytes.substr(at, end - at));
        at = end + 1;
    }
    quor::payments::PaymentRecord payment;
    payment.recipientName = "Stadtwerke";
    payment.iban = "DE89370400440532013000";
    payment.invoiceNumber = "R-1";
    const auto warnings = quor::payments::checkPayments(bytes, std::span(&payment, 1));
    (void)content;
    (void)warnings;
    return 0;
}
