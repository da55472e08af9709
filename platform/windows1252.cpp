/*
 * Translates text between Windows-1252 bytes and UTF-8 or UTF-16. The way to Unicode cannot fail,
 * since each byte has a character, so those functions size their result up front and fill it. The
 * way back takes one character at a time, asks unicodeToWindows1252 for its byte and stops at the
 * first one that is broken or has none. The reverse table is derived at compile time from the
 * header's forward table, so the two directions agree. Nothing here keeps state between calls.
 */
#include "platform/windows1252.h"

namespace quor::platform {

namespace {

// Bytes 0x80 to 0x9F of the code page that carry a character of their own, as (character,
// byte) pairs sorted by character for a binary search.
struct HighEntry {
    char16_t character;
    std::uint8_t byte;
};

// Pairs entry i with byte 0x80 + i, then sorts by character, because the forward table is in byte
// order and lookUpHigh needs ascending characters. U+20AC for byte 0x80 starts at the front; after
// the sort U+0081 for byte 0x81 leads and U+2122 for byte 0x99 comes last.
constexpr std::array<HighEntry, 32> makeHighEntries() {
    std::array<HighEntry, 32> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = {detail::kWindows1252High[i], static_cast<std::uint8_t>(0x80 + i)};
    }
    // Insertion sort: constexpr and only 32 entries.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        for (std::size_t j = i; j > 0 && entries[j - 1].character > entries[j].character; --j) {
            const HighEntry swap = entries[j - 1];
            entries[j - 1] = entries[j];
            entries[j] = swap;
        }
    }
    return entries;
}

constexpr std::array<HighEntry, 32> kHighEntries = makeHighEntries();

// Lower-bound search over the half-open range [lo, hi): it ends with lo at the first entry not
// below the wanted character. The comparison is done in 32 bits, so a character above U+FFFF is
// not cut down to a false match.
std::optional<std::uint8_t> lookUpHigh(char32_t character) {
    std::size_t lo = 0;
    std::size_t hi = kHighEntries.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (kHighEntries[mid].character < character) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // A character above the whole table leaves lo at the table's size, so the bound has to be
    // tested before the entry is read.
    if (lo < kHighEntries.size() && kHighEntries[lo].character == character) {
        return kHighEntries[lo].byte;
    }
    return std::nullopt;
}

// Length of the UTF-8 form of one Windows-1252 byte.
constexpr std::size_t utf8Length(std::uint8_t byte) {
    if (byte < 0x80) {
        return 1;
    }
    // Table characters are 16-bit, so three bytes are the most one can need: 0x80 (U+20AC) takes
    // three, 0x83 (U+0192) takes two.
    return windows1252ToUnicode(byte) < 0x800 ? 2 : 3;
}

// Leaves `bytes` without a value, which makes ok() false; the part converted so far is dropped.
Windows1252Conversion failure(std::size_t offset, char32_t character, bool malformed) {
    Windows1252Conversion result;
    result.failedOffset = offset;
    result.failedCharacter = character;
    result.malformed = malformed;
    return result;
}

// Reported as the failed character of malformed input, where no real character could be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `at`; returns the character and advances `at`, or nothing for
// a malformed sequence (overlong forms, surrogates and values above U+10FFFF included).
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at) {
    const auto unit = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // The caller must pass `at` below the text's size; the lead byte is read without a check.
    const std::uint8_t lead = unit(at);
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes. A smaller result is an overlong form: C0 80
    // decodes to 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or 0xF8 and above cannot start a sequence.
        return std::nullopt;
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead.
    if (text.size() - at < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = unit(at + i);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    // `at` moves only on success; after a refusal it still points at the lead byte.
    at += length;
    return value;
}

} // namespace

// Outside 0x80 to 0x9F the Latin-1 numbers are the bytes themselves. Characters within that gap go
// to the table too: U+0081 is found there, while U+0080 gets nothing because byte 0x80 belongs to
// U+20AC.
std::optional<std::uint8_t> unicodeToWindows1252(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<std::uint8_t>(character);
    }
    return lookUpHigh(character);
}

// Works in two passes: the first adds up the exact length, the second writes by index. The limits
// 0x80 and 0x800 below must match those of utf8Length, or the writes would run past the end or
// leave zero bytes behind.
std::string windows1252ToUtf8(std::string_view bytes) {
    std::size_t length = 0;
    for (const char c : bytes) {
        length += utf8Length(static_cast<std::uint8_t>(c));
    }
    std::string out(length, '\0');
    std::size_t at = 0;
    for (const char c : bytes) {
        const char32_t u = windows1252ToUnicode(static_cast<std::uint8_t>(c));
        if (u < 0x80) {
            out[at++] = static_cast<char>(u);
        } else if (u < 0x800) {
            out[at++] = static_cast<char>(0xC0 | (u >> 6));
            out[at++] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out[at++] = static_cast<char>(0xE0 | (u >> 12));
            out[at++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out[at++] = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Empty input counts as valid. The loop ends because each successful decode moves `at` forward by
// at least one byte.
bool isValidUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (!decodeUtf8(bytes, at)) {
            return false;
        }
    }
    return true;
}

Windows1252Conversion utf8ToWindows1252(std::string_view utf8) {
    // The result is never longer than the input, so one allocation will do.
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        // Kept because decodeUtf8 has already moved `at` past a character that turns out to have
        // no byte; the failure must name where that character begins.
        const std::size_t start = at;
        const std::optional<char32_t> character = decodeUtf8(utf8, at);
        if (!character) {
            return failure(start, kReplacement, true);
        }
        const std::optional<std::uint8_t> byte = unicodeToWindows1252(*character);
        if (!byte) {
            return failure(start, *character, false);
        }
        out.push_back(static_cast<char>(*byte));
    }
    // Empty input arrives here too and yields an empty string that is present, so ok() is true.
    Windows1252Conversion result;
    result.bytes = std::move(out);
    return result;
}

// One unit per byte is enough: no character of the code page lies above U+FFFF, so the cast loses
// nothing.
std::u16string windows1252ToUtf16(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[i] = static_cast<char16_t>(windows1252ToUnicode(static_cast<std::uint8_t>(bytes[i])));
    }
    return out;
}

// Input and output share the index i, since a unit either becomes one byte or ends the conversion.
Windows1252Conversion utf16ToWindows1252(std::u16string_view utf16) {
    std::string out(utf16.size(), '\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate pair stands for a character beyond the code page; a lone surrogate is
            // a broken string.
            const bool pair = unit < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                              utf16[i + 1] <= 0xDFFF;
            if (!pair) {
                return failure(i, kReplacement, true);
            }
            // Joins the ten low bits of each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            const char32_t character =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            return failure(i, character, false);
        }
        const std::optional<std::uint8_t> byte = unicodeToWindows1252(unit);
        if (!byte) {
            return failure(i, unit, false);
        }
        out[i] = static_cast<char>(*byte);
    }
    Windows1252Conversion result;
    result.bytes = std::move(out);
    return result;
}

} // namespace quor::platform
