// The IBAN check over a million IBANs against a plain loop that only touches every byte of the
// same strings, and the building of a GiroCode payload.

#include "sepa/epc_payload.h"
#include "sepa/iban.h"
#include "values/amount_text.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kIbanCount = 1000000;

// German IBANs with random account data and true check digits; every 16th has a mistyped digit.
const std::vector<std::string>& ibans() {
    static const std::vector<std::string> set = [] {
        std::vector<std::string> out;
        out.reserve(kIbanCount);
        // The fixed seed gives the same IBANs in each run. The digits come straight from the
        // engine, whose output the standard fixes, and not from a distribution, whose results may
        // differ between libraries.
        std::mt19937_64 engine(7);
        for (std::size_t n = 0; n < kIbanCount; ++n) {
            std::string iban = "DE00";
            for (int i = 0; i < 18; ++i) {
                iban += static_cast<char>('0' + engine() % 10);
            }
            // DE and its two zeros move to the end as 131400 before the remainder is taken; 98
            // less the remainder, a number from 2 to 98, then replaces the 00 set above.
            unsigned remainder = 0;
            for (const char c : iban.substr(4) + "1314"
                                                 "00") {
                remainder = (remainder * 10 + static_cast<unsigned>(c - '0')) % 97;
            }
            const unsigned check = 98 - remainder;
            iban[2] = static_cast<char>('0' + check / 10);
            iban[3] = static_cast<char>('0' + check % 10);
            // Raises one account digit after the check digits are set, with 9 going to 0. Since 97
            // is prime, changing a single digit always changes the remainder, so 62500 of the
            // million are invalid and 937500 valid.
            if (n % 16 == 0) {
                iban[10] = iban[10] == '9' ? '0' : static_cast<char>(iban[10] + 1);
            }
            out.push_back(std::move(iban));
        }
        return out;
    }();
    return set;
}

void checkMillionIbans(benchmark::State& state) {
    const auto& set = ibans();
    for (auto _ : state) {
        std::size_t valid = 0;
        for (const std::string& iban : set) {
            valid += quor::sepa::checkIban(iban) == quor::sepa::IbanVerdict::valid ? 1 : 0;
        }
        benchmark::DoNotOptimize(valid);
    }
    // Counts IBANs and not rounds, so the report gives IBANs per second, here and in
    // byteLoopMillionIbans alike.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.size()));
}
BENCHMARK(checkMillionIbans)->Unit(benchmark::kMillisecond);

// The floor: one pass over the same bytes, adding them up.
void byteLoopMillionIbans(benchmark::State& state) {
    const auto& set = ibans();
    for (auto _ : state) {
        // Cannot overflow: 22 bytes of at most 69 each over a million IBANs stay near 1.5 billion.
        unsigned sum = 0;
        for (const std::string& iban : set) {
            for (const char c : iban) {
                sum += static_cast<unsigned char>(c);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.size()));
}
BENCHMARK(byteLoopMillionIbans)->Unit(benchmark::kMillisecond);

void buildPayload(benchmark::State& state) {
    quor::sepa::GiroCodeForm form;
    // The ü is the single Windows-1252 byte FC, and the n after it is no hex digit, so the literal
    // needs no split.
    form.recipientName = "Stadtwerke M\xFCnchen GmbH";
    form.recipientIban = "DE89370400440532013000";
    form.recipientBic = "COBADEFFXXX";
    form.amount = quor::values::parseAmount("1234.56").value;
    form.purposeLine = "Abschlag Strom Kundennummer 4711";
    form.referenceLine = "Rechnung Nr. R17 vom 1.2.1993";
    for (auto _ : state) {
        const quor::sepa::GiroCodePayload payload = quor::sepa::buildGiroCode(form);
        benchmark::DoNotOptimize(payload.bytes.data());
    }
}
BENCHMARK(buildPayload);

} // namespace

BENCHMARK_MAIN();
