#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::platform {

// Texts in records, files and messages are Windows-1252 bytes. These helpers translate them to
// and from Unicode for the desktop layer. The five bytes that the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number, so that every
// byte string survives a trip to Unicode and back unchanged.

namespace detail {
// Unicode characters of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
inline constexpr std::array<char16_t, 32> kWindows1252High = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};
} // namespace detail

// The Unicode character of one Windows-1252 byte.
[[nodiscard]] constexpr char32_t windows1252ToUnicode(std::uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return detail::kWindows1252High[byte - 0x80];
    }
    return byte;
}

// The Windows-1252 byte of a Unicode character, or nothing when the code page has no byte for
// it.
[[nodiscard]] std::optional<std::uint8_t> unicodeToWindows1252(char32_t character);

[[nodiscard]] inline bool canStoreInWindows1252(char32_t character) {
    return unicodeToWindows1252(character).has_value();
}

// Outcome of a conversion to Windows-1252. On failure `bytes` is empty and the rest says where
// the input first went wrong: at `failedOffset` (in code units of the input) either a character
// the code page cannot store (`failedCharacter`) or, with `malformed` set, a broken encoding.
struct Windows1252Conversion {
    std::optional<std::string> bytes;
    std::size_t failedOffset = 0;
    char32_t failedCharacter = 0;
    bool malformed = false;

    [[nodiscard]] bool ok() const { return bytes.has_value(); }
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF).
[[nodiscard]] bool isValidUtf8(std::string_view bytes);
// The length of the longest well-formed UTF-8 start of the bytes: where the first broken
// sequence begins, or the whole length.
[[nodiscard]] std::size_t validUtf8Length(std::string_view bytes);

// Appends one character, U+0000 to U+10FFFF, as UTF-8.
void appendUtf8(std::string& out, char32_t character);

[[nodiscard]] std::string windows1252ToUtf8(std::string_view bytes);
[[nodiscard]] Windows1252Conversion utf8ToWindows1252(std::string_view utf8);

[[nodiscard]] std::u16string windows1252ToUtf16(std::string_view bytes);
[[nodiscard]] Windows1252Conversion utf16ToWindows1252(std::u16string_view utf16);

// The nearest text the code page has for a character it lacks, in Windows-1252 bytes: a Latin
// letter without the diacritic the code page does not know (Ł L, ő o, ế ê, ǆ dž), a few common
// typographic characters by their plain form (a narrow blank, a minus sign); nothing when there
// is none (Greek, Cyrillic, CJK, symbols). A character the code page holds has none either.
[[nodiscard]] std::optional<std::string_view> nearestWindows1252(char32_t character);

// One character that a conversion replaced: by its nearest text, or left off (a combining
// mark that composes with nothing the code page has) with `bytes` empty.
struct Windows1252Replacement {
    char32_t character = 0;
    std::string bytes;

    friend bool operator==(const Windows1252Replacement&, const Windows1252Replacement&) = default;
};

// A conversion that takes the nearest text for what the code page lacks. A combining mark
// composes with the letter before it where the code page has the result (e and U+0301 give é)
// and is left off otherwise. On failure the fields of `Windows1252Conversion` say where.
struct NearestWindows1252 {
    Windows1252Conversion conversion;
    // Each replaced character once, in the order of its first place.
    std::vector<Windows1252Replacement> replaced;
};

[[nodiscard]] NearestWindows1252 utf8ToNearestWindows1252(std::string_view utf8);
[[nodiscard]] NearestWindows1252 utf16ToNearestWindows1252(std::u16string_view utf16);

// A message for a window that shows Windows-1252, made from UTF-8: the nearest text for what
// the code page lacks, a question mark for what has none or is no valid UTF-8. Never fails, so
// that a message is always told.
[[nodiscard]] std::string messageWindows1252(std::string_view utf8);

// The notes of such a conversion, German, UTF-8, one sentence each: what was replaced ("„Ł“
// wurde durch „L“ ersetzt ...") and the character that cannot be stored at all.
[[nodiscard]] std::string replacementNote(const std::vector<Windows1252Replacement>& replaced);
[[nodiscard]] std::string refusedCharacterNote(char32_t character);

} // namespace quor::platform
