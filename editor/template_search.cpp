#include "editor/template_search.h"

#include "editor/transfer_editor.h"
#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quor::editor {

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

// For a search text that is not empty.
Prefilter prefilterFor(std::string_view orMask, std::string_view want) {
    const auto testAt = [&](std::size_t i) {
        return i < want.size() ? ByteTest{static_cast<std::uint8_t>(orMask[i]),
                                          static_cast<std::uint8_t>(want[i])}
                               : kAnyByte;
    };
    return {testAt(0), testAt(1)};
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
constexpr std::size_t kTextBlocks = (kTextsEnd - kTextsBegin + kBlock - 1) / kBlock;
// The prefilter's last read stays inside the record.
static_assert(kTextsBegin + kTextBlocks * kBlock + 1 <= TransferTemplate::size);

constexpr std::array<std::int8_t, TransferTemplate::size> kFieldAt = [] {
    std::array<std::int8_t, TransferTemplate::size> fieldAt{};
    fieldAt.fill(-1);
    for (std::size_t f = 0; f < kTextFields.size(); ++f) {
        const FieldLayout layout = fieldLayout(kTextFields[f]);
        for (std::size_t i = 0; i < layout.size; ++i) {
            fieldAt[layout.offset + i] = static_cast<std::int8_t>(f);
        }
    }
    return fieldAt;
}();

// Date and amount texts hold nothing but digits, points and minus signs.
bool couldBeNumberText(std::string_view search) {
    return std::all_of(search.begin(), search.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; });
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
    couldBeNumberText_ = !searchText.empty() && couldBeNumberText(searchText);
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
    const Prefilter prefilter = prefilterFor(orMask_, want_);
    // Whether a candidate is a hit: inside its field, not behind the text's terminator, and
    // the whole search text there. A match that would run over the terminator fails on it,
    // for no byte of the search text is zero.
    const auto hitAt = [&](std::size_t start) {
        const int field = kFieldAt[start];
        if (field < 0) {
            return false;
        }
        const FieldLayout layout = fieldLayout(kTextFields[static_cast<std::size_t>(field)]);
        return start + length <= layout.offset + layout.size &&
               std::memchr(bytes + layout.offset, 0, start - layout.offset) == nullptr &&
               matchesAt(reinterpret_cast<const char*>(bytes + start));
    };
    // Four blocks at a time, so that one test covers 64 places; then the blocks left over.
    const auto scan = [&](std::size_t begin, std::size_t blocks) {
        std::uint64_t candidates = 0;
        for (std::size_t i = 0; i < blocks; ++i) {
            candidates |= std::uint64_t{prefilter.candidates(bytes + begin + i * kBlock)}
                          << (i * kBlock);
        }
        for (; candidates != 0; candidates &= candidates - 1) {
            if (hitAt(begin + static_cast<std::size_t>(std::countr_zero(candidates)))) {
                return true;
            }
        }
        return false;
    };
    std::size_t begin = kTextsBegin;
    for (std::size_t group = 0; group < kTextBlocks / 4; ++group, begin += 4 * kBlock) {
        if (scan(begin, 4)) {
            return true;
        }
    }
    return scan(begin, kTextBlocks % 4);
}

bool TemplateSearch::matches(const TransferTemplate& record) {
    if (inRecordTexts_ && inTextFields(record)) {
        return true;
    }
    if (!couldBeNumberText_) {
        return false;
    }
    const std::uint8_t* bytes = record.bytes().data();
    std::uint32_t date = 0;
    std::memcpy(&date, bytes + TransferTemplate::formDateOffset, sizeof date);
    if (dates_.verdict(date, [&] { return occursIn(dateChars(record.formDate()).view()); })) {
        return true;
    }
    std::uint64_t amount = 0;
    std::memcpy(&amount, bytes + TransferTemplate::amountOffset, sizeof(SixByteReal));
    return amounts_.verdict(amount, [&] { return occursIn(amountText(record.amount()).view()); });
}

bool templateContainsPlain(const TransferTemplate& record, std::string_view search) {
    for (const TextField field : kTextFields) {
        if (fieldContains(record.text(field), search)) {
            return true;
        }
    }
    return fieldContains(dateText(record.formDate()), search) ||
           fieldContains(amountText(record.amount()).view(), search);
}

} // namespace quor::editor
