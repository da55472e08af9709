// The amount conversions against the C library's on the same values and texts.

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
    std::vector<quor::SixByteReal> reals;
    std::vector<double> doubles;
};

const Amounts& amounts() {
    static const Amounts set = [] {
        Amounts a;
        std::mt19937_64 engine(42);
        for (int i = 0; i < 4096; ++i) {
            const std::uint64_t limit = i % 16 == 0 ? 10000000000U : 10000000U;
            const std::uint64_t cents = engine() % limit;
            std::string text = std::to_string(cents / 100) + ".";
            text += static_cast<char>('0' + cents / 10 % 10);
            text += static_cast<char>('0' + cents % 10);
            a.reals.push_back(quor::parseAmount(text).value);
            a.doubles.push_back(std::strtod(text.c_str(), nullptr));
            a.texts.push_back(std::move(text));
        }
        return a;
    }();
    return set;
}

void amountTextSixByte(benchmark::State& state) {
    const auto& values = amounts().reals;
    std::size_t i = 0;
    for (auto _ : state) {
        const quor::AmountText text = quor::amountText(values[i++ % values.size()]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(amountTextSixByte);

void amountTextSnprintf(benchmark::State& state) {
    const auto& values = amounts().doubles;
    std::size_t i = 0;
    std::array<char, 64> buffer{};
    for (auto _ : state) {
        const int length =
            std::snprintf(buffer.data(), buffer.size(), "%.2f", values[i++ % values.size()]);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(amountTextSnprintf);

void amountTextToChars(benchmark::State& state) {
    const auto& values = amounts().doubles;
    std::size_t i = 0;
    std::array<char, 64> buffer{};
    for (auto _ : state) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          values[i++ % values.size()], std::chars_format::fixed, 2);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(amountTextToChars);

void parseAmountSixByte(benchmark::State& state) {
    const auto& texts = amounts().texts;
    std::size_t i = 0;
    for (auto _ : state) {
        const quor::AmountParse parsed = quor::parseAmount(texts[i++ % texts.size()]);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(parseAmountSixByte);

void parseAmountStrtod(benchmark::State& state) {
    const auto& texts = amounts().texts;
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = nullptr;
        const double value = std::strtod(texts[i++ % texts.size()].c_str(), &end);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(parseAmountStrtod);

void parseAmountFromChars(benchmark::State& state) {
    const auto& texts = amounts().texts;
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

BENCHMARK_MAIN();
