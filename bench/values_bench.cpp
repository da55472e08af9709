// The amount conversions against the C library's on the same values and texts.

#include "bench/goal_report.h"
#include "values/amount_text.h"
#include "values/six_byte_real.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Invoice-like amounts: cents up to 100000.00 and a few larger ones, as texts, as
// six-byte reals and as doubles.
struct Amounts {
    std::vector<std::string> texts;
    // The same index means the same amount here and in doubles, so amountText and its peers
    // convert matching values in the same order.
    std::vector<quor::values::SixByteReal> reals;
    std::vector<double> doubles;
};

const Amounts& amounts() {
    static const Amounts set = [] {
        Amounts a;
        // A fixed seed, so each run measures the same amounts.
        std::mt19937_64 engine(42);
        for (int i = 0; i < 4096; ++i) {
            // The limits are in cents: up to 99999.99, and for every 16th amount, 256 of the 4096,
            // up to 99999999.99.
            const std::uint64_t limit = i % 16 == 0 ? 10000000000U : 10000000U;
            const std::uint64_t cents = engine() % limit;
            // Puts the text together from whole cents, so it has two decimals even when they are
            // zeros: 1234506 gives 12345, then 0 and 6, so 12345.06. The real and the double are
            // both parsed from this text.
            std::string text = std::to_string(cents / 100) + ".";
            text += static_cast<char>('0' + cents / 10 % 10);
            text += static_cast<char>('0' + cents % 10);
            a.reals.push_back(quor::values::parseAmount(text).value);
            a.doubles.push_back(std::strtod(text.c_str(), nullptr));
            // Moved last, as the two lines above still read text.
            a.texts.push_back(std::move(text));
        }
        return a;
    }();
    return set;
}

// Amount texts as users type them: one to nine integer digits, no point or a point with one
// or two decimals.
const std::vector<std::string>& typedAmounts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        std::mt19937_64 engine(7);
        for (int i = 0; i < 4096; ++i) {
            const std::uint64_t integerDigits = 1 + engine() % 9;
            // The first digit is 1 to 9, so no text starts with a zero; the loop adds the rest.
            // Three integer digits and one decimal give 407.5, for instance; with no decimals the
            // point is left out too.
            std::string text(1, static_cast<char>('1' + engine() % 9));
            for (std::uint64_t d = 1; d < integerDigits; ++d) {
                text += static_cast<char>('0' + engine() % 10);
            }
            const std::uint64_t decimals = engine() % 3;
            if (decimals > 0) {
                text += '.';
            }
            for (std::uint64_t d = 0; d < decimals; ++d) {
                text += static_cast<char>('0' + engine() % 10);
            }
            out.push_back(std::move(text));
        }
        return out;
    }();
    return texts;
}

void amountTextSixByte(benchmark::State& state) {
    const auto& values = amounts().reals;
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps after the last value, so the set is gone through in order again and
        // again. The peers below index the same way and so pay the same for it.
        const quor::values::AmountText text = quor::values::amountText(values[i++ % values.size()]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(amountTextSixByte);

void amountTextSnprintf(benchmark::State& state) {
    const auto& values = amounts().doubles;
    std::size_t i = 0;
    // 64 characters are ample: the longest text, 99999999.99, has 11 and a closing zero.
    std::array<char, 64> buffer{};
    for (auto _ : state) {
        const int length =
            std::snprintf(buffer.data(), buffer.size(), "%.2f", values[i++ % values.size()]);
        benchmark::DoNotOptimize(length);
        // Using the length alone would not oblige the compiler to keep the written characters, so
        // the buffer is named too.
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(amountTextSnprintf);

void amountTextToChars(benchmark::State& state) {
    const auto& values = amounts().doubles;
    std::size_t i = 0;
    std::array<char, 64> buffer{};
    for (auto _ : state) {
        // Two fixed decimals like %.2f, but independent of the C locale and without a closing
        // zero, so result.ptr marks the end.
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          values[i++ % values.size()], std::chars_format::fixed, 2);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(amountTextToChars);

void parseAmountSixByte(benchmark::State& state) {
    const auto& texts = typedAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        const quor::values::AmountParse parsed =
            quor::values::parseAmount(texts[i++ % texts.size()]);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(parseAmountSixByte);

void parseAmountStrtod(benchmark::State& state) {
    const auto& texts = typedAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = nullptr;
        // strtod needs the closing zero that c_str provides and takes its decimal point from the C
        // locale; from_chars in the next benchmark is given the end instead and ignores the
        // locale.
        const double value = std::strtod(texts[i++ % texts.size()].c_str(), &end);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(parseAmountStrtod);

void parseAmountFromChars(benchmark::State& state) {
    const auto& texts = typedAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ % texts.size()];
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(result.ptr);
    }
}
BENCHMARK(parseAmountFromChars);

} // namespace

int main(int argc, char** argv) {
    // The 1.0 asks that parseAmount take no longer than from_chars on the same texts.
    return quor::bench::runWithGoals(
        argc, argv,
        {{"amountText / snprintf", "amountTextSixByte", "amountTextSnprintf", -1},
         {"amountText / to_chars", "amountTextSixByte", "amountTextToChars", -1},
         {"parseAmount / from_chars", "parseAmountSixByte", "parseAmountFromChars", 1.0},
         {"parseAmount / strtod", "parseAmountSixByte", "parseAmountStrtod", -1}});
}
