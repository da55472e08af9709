#include "editor/template_search.h"

#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace quor::editor {

using folder::fieldLayout;
using folder::kTextFields;
using folder::TextField;
using folder::TransferTemplate;

namespace {

constexpr bool isUpperLetter(std::uint8_t c) {
    return c >= 'A' && c <= 'Z';
}

constexpr std::uint8_t upperCaseByte(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c;
}

// One byte of the search text as a test: with the case bit forced on both sides a letter
// meets its other case, and only it (a byte whose case bit set gives a lower-case letter is
// that letter in either case); any other byte must be met exactly.
struct ByteTest {
    std::uint8_t orMask;
    std::uint8_t want;
};

constexpr ByteTest byteTest(char c) {
    const std::uint8_t upper = upperCaseByte(static_cast<std::uint8_t>(c));
    const std::uint8_t orMask = isUpperLetter(upper) ? 0x20 : 0x00;
    return {orMask, static_cast<std::uint8_t>(upper | orMask)};
}

// Met by every byte: for a search text of one character.
constexpr ByteTest kAnyByte{0xFF, 0xFF};

constexpr std::size_t kBlock = 16;

// Finds the places where the first two bytes of the search text stand, sixteen at a time.
// Bit i of the result: byte i meets the first test and byte i + 1 the second; 17 bytes are
// read.
#if defined(__SSE2__)
class Prefilter {
public:
    Prefilter(ByteTest first, ByteTest second)
        : firstOr_(broadcast(first.orMask)), firstWant_(broadcast(first.want)),
          secondOr_(broadcast(second.orMask)), secondWant_(broadcast(second.want)) {}

    [[nodiscard]] std::uint32_t candidates(const std::uint8_t* at) const {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(here, firstOr_), firstWant_),
                          _mm_cmpeq_epi8(_mm_or_si128(next, secondOr_), secondWant_));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
    }

private:
    static __m128i broadcast(std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }

    __m128i firstOr_;
    __m128i firstWant_;
    __m128i secondOr_;
    __m128i secondWant_;
};
#else
class Prefilter {
public:
    Prefilter(ByteTest first, ByteTest second) : first_(first), second_(second) {}

    [[nodiscard]] std::uint32_t candidates(const std::uint8_t* at) const {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            if ((at[i] | first_.orMask) == first_.want &&
                (at[i + 1] | second_.orMask) == second_.want) {
                bits |= std::uint32_t{1} << i;
            }
        }
        return bits;
    }

private:
    ByteTest first_;
    ByteTest second_;
};
#endif

// The test for byte i of a search text that is not empty.
ByteTest byteTestAt(std::string_view orMask, std::string_view want, std::size_t i) {
    return i < want.size()
               ? ByteTest{static_cast<std::uint8_t>(orMask[i]), static_cast<std::uint8_t>(want[i])}
               : kAnyByte;
}

Prefilter prefilterFor(std::string_view orMask, std::string_view want) {
    return {byteTestAt(orMask, want, 0), byteTestAt(orMask, want, 1)};
}

// The text fields lie in one stretch of the record; which field each byte belongs to, -1 for
// the bytes between them (the amount).
constexpr std::size_t kTextsBegin = [] {
    std::size_t begin = TransferTemplate::size;
    for (const TextField field : kTextFields) {
        begin = std::min(begin, fieldLayout(field).offset);
    }
    return begin;
}();
constexpr std::size_t kTextsEnd = [] {
    std::size_t end = 0;
    for (const TextField field : kTextFields) {
        end = std::max(end, fieldLayout(field).offset + fieldLayout(field).size);
    }
    return end;
}();
// The stretch is read in blocks of 32 bytes (two of 16 without AVX2), and one byte more.
constexpr std::size_t kWideBlock = 32;
constexpr std::size_t kWideBlocks = (kTextsEnd - kTextsBegin + kWideBlock - 1) / kWideBlock;
static_assert(kTextsBegin + kWideBlocks * kWideBlock + 1 <= TransferTemplate::size);

constexpr std::array<std::int8_t, TransferTemplate::size> kFieldAt = [] {
    std::array<std::int8_t, TransferTemplate::size> fieldAt{};
    fieldAt.fill(-1);
    for (std::size_t f = 0; f < kTextFields.size(); ++f) {
        const folder::FieldLayout layout = fieldLayout(kTextFields[f]);
        for (std::size_t i = 0; i < layout.size; ++i) {
            fieldAt[layout.offset + i] = static_cast<std::int8_t>(f);
        }
    }
    return fieldAt;
}();

// Bit i of block b: the place b * 32 + i of the stretch is a candidate.
using StretchCandidates = std::array<std::uint32_t, kWideBlocks>;

// Returns whether there is any candidate.
bool stretchCandidates(const Prefilter& prefilter, const std::uint8_t* stretch,
                       StretchCandidates& out) {
    std::uint32_t any = 0;
    for (std::size_t b = 0; b < kWideBlocks; ++b) {
        const std::uint8_t* at = stretch + b * kWideBlock;
        out[b] = prefilter.candidates(at) | (prefilter.candidates(at + kBlock) << kBlock);
        any |= out[b];
    }
    return any != 0;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUOR_SEARCH_AVX2 1

// The same with AVX2, where the processor has it: half the steps.
__attribute__((target("avx2"))) bool stretchCandidatesAvx2(ByteTest first, ByteTest second,
                                                           const std::uint8_t* stretch,
                                                           StretchCandidates& out) {
    const __m256i firstOr = _mm256_set1_epi8(static_cast<char>(first.orMask));
    const __m256i firstWant = _mm256_set1_epi8(static_cast<char>(first.want));
    const __m256i secondOr = _mm256_set1_epi8(static_cast<char>(second.orMask));
    const __m256i secondWant = _mm256_set1_epi8(static_cast<char>(second.want));
    std::uint32_t any = 0;
    for (std::size_t b = 0; b < kWideBlocks; ++b) {
        const std::uint8_t* at = stretch + b * kWideBlock;
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
        const __m256i hits =
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(here, firstOr), firstWant),
                             _mm256_cmpeq_epi8(_mm256_or_si256(next, secondOr), secondWant));
        out[b] = static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
        any |= out[b];
    }
    return any != 0;
}

bool processorHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

bool wideBlocksAllowed = true;

// Date and amount texts are numbers joined by points: the day, month and year of a date, each
// of them with a minus sign where negative; the units (signed) and the two decimals of an
// amount. A number with its sign and digit count.
struct NumberPiece {
    bool signedPiece;
    std::size_t minDigits;
    std::size_t maxDigits;
};

constexpr std::array<NumberPiece, 3> kDatePieces = {{{true, 1, 2}, {true, 1, 2}, {true, 1, 6}}};
// Up to 39 digits before the point (10^38 has 39), then exactly two.
constexpr std::array<NumberPiece, 2> kAmountPieces = {{{true, 1, 39}, {false, 2, 2}}};

// Whether part of a piece may read `part`: a minus sign only first and only in a signed piece,
// then digits; `whole` when it is the whole piece.
bool fitsPiece(std::string_view part, const NumberPiece& piece, bool whole) {
    std::string_view digits = part;
    if (!digits.empty() && digits.front() == '-') {
        if (!piece.signedPiece) {
            return false;
        }
        digits.remove_prefix(1);
    }
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return allDigits && digits.size() <= piece.maxDigits &&
           (!whole || digits.size() >= piece.minDigits);
}

// Whether the search text could occur in a text of these pieces joined by points; true for
// more than can occur, never false for what can. One test per search.
template <std::size_t N>
bool couldOccurInPieces(std::string_view search, const std::array<NumberPiece, N>& pieces) {
    if (search.empty()) {
        return false;
    }
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t point = search.find('.', from);
        parts.push_back(search.substr(from, point - from));
        if (point == std::string_view::npos) {
            break;
        }
        from = point + 1;
    }
    if (parts.size() > N) {
        return false;
    }
    // The first part in piece `first`: a piece's end, whole pieces, the next piece's start.
    for (std::size_t first = 0; first + parts.size() <= N; ++first) {
        bool fits = true;
        for (std::size_t i = 0; i < parts.size() && fits; ++i) {
            const bool whole = i > 0 && i + 1 < parts.size();
            fits = fitsPiece(parts[i], pieces[first + i], whole);
        }
        if (fits) {
            return true;
        }
    }
    return false;
}

} // namespace

template <typename Test>
bool TemplateSearch::VerdictMemo::verdict(std::uint64_t value, Test test) {
    // Templates in a row often share their value (no date, no amount).
    if (value == lastValue_ && lastHit_ >= 0) {
        return lastHit_ != 0;
    }
    if (!tableTried_) {
        entries_.reset(new (std::nothrow) std::uint64_t[std::size_t{1} << kIndexBits]());
        tableTried_ = true;
    }
    bool hit = false;
    if (!entries_) {
        hit = test();
    } else {
        // Values have at most 62 bits; bit 1 marks a used entry, bit 0 holds the verdict.
        const std::uint64_t key = (value << 2) | 2U;
        std::uint64_t& entry = entries_[(key * 0x9E3779B97F4A7C15U) >> (64 - kIndexBits)];
        if ((entry & ~std::uint64_t{1}) != key) {
            entry = key | (test() ? 1U : 0U);
        }
        hit = (entry & 1U) != 0;
    }
    lastValue_ = value;
    lastHit_ = hit ? 1 : 0;
    return hit;
}

TemplateSearch::TemplateSearch(std::string_view searchText) {
    orMask_.reserve(searchText.size());
    want_.reserve(searchText.size());
    for (const char c : searchText) {
        const ByteTest test = byteTest(c);
        orMask_.push_back(static_cast<char>(test.orMask));
        want_.push_back(static_cast<char>(test.want));
    }
    inRecordTexts_ = !searchText.empty() && searchText.find('\0') == std::string_view::npos;
    couldBeDate_ = couldOccurInPieces(searchText, kDatePieces);
    couldBeAmount_ = couldOccurInPieces(searchText, kAmountPieces);
}

TemplateSearch TemplateSearch::exactText(std::string_view searchText) {
    TemplateSearch search({});
    search.orMask_.assign(searchText.size(), '\0');
    search.want_ = std::string(searchText);
    return search;
}

void TemplateSearch::allowWideBlocks(bool allowed) {
    wideBlocksAllowed = allowed;
}

bool TemplateSearch::matchesAt(const char* text) const {
    for (std::size_t i = 0; i < want_.size(); ++i) {
        if ((static_cast<std::uint8_t>(text[i]) | static_cast<std::uint8_t>(orMask_[i])) !=
            static_cast<std::uint8_t>(want_[i])) {
            return false;
        }
    }
    return true;
}

bool TemplateSearch::occursIn(std::string_view text) const {
    const std::size_t length = want_.size();
    if (length == 0 || text.size() < length) {
        return false;
    }
    const std::size_t lastStart = text.size() - length;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const Prefilter prefilter = prefilterFor(orMask_, want_);
    std::size_t at = 0;
    for (; at + kBlock + 1 <= text.size() && at <= lastStart; at += kBlock) {
        for (std::uint32_t c = prefilter.candidates(bytes + at); c != 0; c &= c - 1) {
            const std::size_t start = at + static_cast<std::size_t>(std::countr_zero(c));
            if (start <= lastStart && matchesAt(text.data() + start)) {
                return true;
            }
        }
    }
    if (at > lastStart) {
        return false;
    }
    if (text.size() >= kBlock + 1) {
        // The rest through one more block that ends with the text (it overlaps the last one);
        // only a search text of one character can start at the last byte.
        at = text.size() - (kBlock + 1);
        for (std::uint32_t c = prefilter.candidates(bytes + at); c != 0; c &= c - 1) {
            const std::size_t start = at + static_cast<std::size_t>(std::countr_zero(c));
            if (start <= lastStart && matchesAt(text.data() + start)) {
                return true;
            }
        }
        return lastStart == text.size() - 1 && matchesAt(text.data() + lastStart);
    }
    for (; at <= lastStart; ++at) {
        if (matchesAt(text.data() + at)) {
            return true;
        }
    }
    return false;
}

bool TemplateSearch::inTextFields(const TransferTemplate& record) const {
    const std::size_t length = want_.size();
    const std::uint8_t* bytes = record.bytes().data();
    StretchCandidates candidates;
#if defined(QUOR_SEARCH_AVX2)
    const bool any =
        processorHasAvx2()
            ? stretchCandidatesAvx2(byteTestAt(orMask_, want_, 0), byteTestAt(orMask_, want_, 1),
                                    bytes + kTextsBegin, candidates)
            : stretchCandidates(prefilterFor(orMask_, want_), bytes + kTextsBegin, candidates);
#else
    const bool any =
        stretchCandidates(prefilterFor(orMask_, want_), bytes + kTextsBegin, candidates);
#endif
    if (!any) {
        return false; // the common case
    }
    // Whether a candidate is a hit: inside its field, not behind the text's terminator, and
    // the whole search text there. A match that would run over the terminator fails on it,
    // for no byte of the search text is zero.
    const auto hitAt = [&](std::size_t start) {
        const int field = kFieldAt[start];
        if (field < 0) {
            return false;
        }
        const folder::FieldLayout layout =
            fieldLayout(kTextFields[static_cast<std::size_t>(field)]);
        return start + length <= layout.offset + layout.size &&
               std::memchr(bytes + layout.offset, 0, start - layout.offset) == nullptr &&
               matchesAt(reinterpret_cast<const char*>(bytes + start));
    };
    for (std::size_t b = 0; b < kWideBlocks; ++b) {
        for (std::uint32_t c = candidates[b]; c != 0; c &= c - 1) {
            const std::size_t start =
                kTextsBegin + b * kWideBlock + static_cast<std::size_t>(std::countr_zero(c));
            if (start < kTextsEnd && hitAt(start)) {
                return true;
            }
        }
    }
    return false;
}

bool TemplateSearch::matches(const TransferTemplate& record) {
    // The date and the amount are read first, so that their cache lines come in while the
    // texts are scanned.
    const std::uint8_t* bytes = record.bytes().data();
    std::uint32_t date = 0;
    std::memcpy(&date, bytes + TransferTemplate::formDateOffset, sizeof date);
    values::SixByteReal amount;
    std::memcpy(amount.bytes.data(), bytes + TransferTemplate::amountOffset, amount.bytes.size());
    if (inRecordTexts_ && inTextFields(record)) {
        return true;
    }
    if (couldBeDate_ && dates_.verdict(date, [&] {
            return occursIn(values::dateChars(record.formDate()).view());
        })) {
        return true;
    }
    if (!couldBeAmount_) {
        return false;
    }
    std::uint64_t amountKey = 0;
    std::memcpy(&amountKey, amount.bytes.data(), amount.bytes.size());
    return amounts_.verdict(amountKey,
                            [&] { return occursIn(values::quickAmountText(amount).view()); });
}

bool fieldContains(std::string_view field, std::string_view search) {
    std::string upperSearch(search);
    for (char& c : upperSearch) {
        c = static_cast<char>(upperCaseByte(static_cast<std::uint8_t>(c)));
    }
    if (upperSearch.empty() || upperSearch.size() > field.size()) {
        return false;
    }
    const std::size_t lastStart = field.size() - upperSearch.size();
    for (std::size_t start = 0; start <= lastStart; ++start) {
        std::size_t matched = 0;
        while (matched < upperSearch.size() &&
               static_cast<char>(upperCaseByte(
                   static_cast<std::uint8_t>(field[start + matched]))) == upperSearch[matched]) {
            ++matched;
        }
        if (matched == upperSearch.size()) {
            return true;
        }
    }
    return false;
}

bool templateContainsPlain(const TransferTemplate& record, std::string_view search) {
    for (const TextField field : kTextFields) {
        if (fieldContains(record.text(field), search)) {
            return true;
        }
    }
    return fieldContains(values::dateText(record.formDate()), search) ||
           fieldContains(values::amountText(record.amount()).view(), search);
}

} // namespace quor::editor
