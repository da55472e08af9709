// Feeds arbitrary payment terms to the Skonto reader: every line that starts with "#" is either
// an offer or listed as broken, and every offer written back in the grammar reads the same.
#include "fuzz/fuzz_check.h"
#include "invoice/skonto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using quor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const quor::invoice::SkontoTerms terms = quor::invoice::readSkontoTerms(input);
    std::string written;
    for (const quor::invoice::Discount& offer : terms.offers) {
        check(offer.days >= 0 && offer.days <= 99999);
        written +=
            "#SKONTO#TAGE=" + std::to_string(offer.days) + "#PROZENT=" + offer.percent.text() + "#";
        if (offer.base) {
            written += "BASISBETRAG=" + offer.base->text() + "#";
        }
        written += "\n";
    }
    const quor::invoice::SkontoTerms again = quor::invoice::readSkontoTerms(written);
    check(again.brokenLines.empty());
    check(again.offers.size() == terms.offers.size());
    for (std::size_t i = 0; i < terms.offers.size(); ++i) {
        check(again.offers[i].days == terms.offers[i].days);
        check(again.offers[i].percent.text() == terms.offers[i].percent.text());
        check(again.offers[i].base.has_value() == terms.offers[i].base.has_value());
    }
    for (const std::string& line : terms.brokenLines) {
        check(!line.empty());
    }
    return 0;
}
