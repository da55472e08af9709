#include "platform/windows1252.h"

#include <algorithm>
#include <iterator>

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

// The nearest text of characters the code page lacks, sorted by character: the Latin letters
// with diacritics by their canonical decomposition, the last mark taken off until what is left
// is in the code page; letters with a stroke, ligatures and others that do not decompose by
// their plain letters; and a few typographic characters.
struct NearestEntry {
    char32_t character;
    std::string_view bytes;
};

constexpr NearestEntry kNearest[] = {
    {0x0100, "A"},     // latin capital letter a with macron
    {0x0101, "a"},     // latin small letter a with macron
    {0x0102, "A"},     // latin capital letter a with breve
    {0x0103, "a"},     // latin small letter a with breve
    {0x0104, "A"},     // latin capital letter a with ogonek
    {0x0105, "a"},     // latin small letter a with ogonek
    {0x0106, "C"},     // latin capital letter c with acute
    {0x0107, "c"},     // latin small letter c with acute
    {0x0108, "C"},     // latin capital letter c with circumflex
    {0x0109, "c"},     // latin small letter c with circumflex
    {0x010A, "C"},     // latin capital letter c with dot above
    {0x010B, "c"},     // latin small letter c with dot above
    {0x010C, "C"},     // latin capital letter c with caron
    {0x010D, "c"},     // latin small letter c with caron
    {0x010E, "D"},     // latin capital letter d with caron
    {0x010F, "d"},     // latin small letter d with caron
    {0x0110, "D"},     // latin capital letter d with stroke
    {0x0111, "d"},     // latin small letter d with stroke
    {0x0112, "E"},     // latin capital letter e with macron
    {0x0113, "e"},     // latin small letter e with macron
    {0x0114, "E"},     // latin capital letter e with breve
    {0x0115, "e"},     // latin small letter e with breve
    {0x0116, "E"},     // latin capital letter e with dot above
    {0x0117, "e"},     // latin small letter e with dot above
    {0x0118, "E"},     // latin capital letter e with ogonek
    {0x0119, "e"},     // latin small letter e with ogonek
    {0x011A, "E"},     // latin capital letter e with caron
    {0x011B, "e"},     // latin small letter e with caron
    {0x011C, "G"},     // latin capital letter g with circumflex
    {0x011D, "g"},     // latin small letter g with circumflex
    {0x011E, "G"},     // latin capital letter g with breve
    {0x011F, "g"},     // latin small letter g with breve
    {0x0120, "G"},     // latin capital letter g with dot above
    {0x0121, "g"},     // latin small letter g with dot above
    {0x0122, "G"},     // latin capital letter g with cedilla
    {0x0123, "g"},     // latin small letter g with cedilla
    {0x0124, "H"},     // latin capital letter h with circumflex
    {0x0125, "h"},     // latin small letter h with circumflex
    {0x0126, "H"},     // latin capital letter h with stroke
    {0x0127, "h"},     // latin small letter h with stroke
    {0x0128, "I"},     // latin capital letter i with tilde
    {0x0129, "i"},     // latin small letter i with tilde
    {0x012A, "I"},     // latin capital letter i with macron
    {0x012B, "i"},     // latin small letter i with macron
    {0x012C, "I"},     // latin capital letter i with breve
    {0x012D, "i"},     // latin small letter i with breve
    {0x012E, "I"},     // latin capital letter i with ogonek
    {0x012F, "i"},     // latin small letter i with ogonek
    {0x0130, "I"},     // latin capital letter i with dot above
    {0x0131, "i"},     // latin small letter dotless i
    {0x0132, "IJ"},    // latin capital ligature ij
    {0x0133, "ij"},    // latin small ligature ij
    {0x0134, "J"},     // latin capital letter j with circumflex
    {0x0135, "j"},     // latin small letter j with circumflex
    {0x0136, "K"},     // latin capital letter k with cedilla
    {0x0137, "k"},     // latin small letter k with cedilla
    {0x0138, "k"},     // latin small letter kra
    {0x0139, "L"},     // latin capital letter l with acute
    {0x013A, "l"},     // latin small letter l with acute
    {0x013B, "L"},     // latin capital letter l with cedilla
    {0x013C, "l"},     // latin small letter l with cedilla
    {0x013D, "L"},     // latin capital letter l with caron
    {0x013E, "l"},     // latin small letter l with caron
    {0x013F, "L"},     // latin capital letter l with middle dot
    {0x0140, "l"},     // latin small letter l with middle dot
    {0x0141, "L"},     // latin capital letter l with stroke
    {0x0142, "l"},     // latin small letter l with stroke
    {0x0143, "N"},     // latin capital letter n with acute
    {0x0144, "n"},     // latin small letter n with acute
    {0x0145, "N"},     // latin capital letter n with cedilla
    {0x0146, "n"},     // latin small letter n with cedilla
    {0x0147, "N"},     // latin capital letter n with caron
    {0x0148, "n"},     // latin small letter n with caron
    {0x0149, "'n"},    // latin small letter n preceded by apostrophe
    {0x014A, "N"},     // latin capital letter eng
    {0x014B, "n"},     // latin small letter eng
    {0x014C, "O"},     // latin capital letter o with macron
    {0x014D, "o"},     // latin small letter o with macron
    {0x014E, "O"},     // latin capital letter o with breve
    {0x014F, "o"},     // latin small letter o with breve
    {0x0150, "O"},     // latin capital letter o with double acute
    {0x0151, "o"},     // latin small letter o with double acute
    {0x0154, "R"},     // latin capital letter r with acute
    {0x0155, "r"},     // latin small letter r with acute
    {0x0156, "R"},     // latin capital letter r with cedilla
    {0x0157, "r"},     // latin small letter r with cedilla
    {0x0158, "R"},     // latin capital letter r with caron
    {0x0159, "r"},     // latin small letter r with caron
    {0x015A, "S"},     // latin capital letter s with acute
    {0x015B, "s"},     // latin small letter s with acute
    {0x015C, "S"},     // latin capital letter s with circumflex
    {0x015D, "s"},     // latin small letter s with circumflex
    {0x015E, "S"},     // latin capital letter s with cedilla
    {0x015F, "s"},     // latin small letter s with cedilla
    {0x0162, "T"},     // latin capital letter t with cedilla
    {0x0163, "t"},     // latin small letter t with cedilla
    {0x0164, "T"},     // latin capital letter t with caron
    {0x0165, "t"},     // latin small letter t with caron
    {0x0166, "T"},     // latin capital letter t with stroke
    {0x0167, "t"},     // latin small letter t with stroke
    {0x0168, "U"},     // latin capital letter u with tilde
    {0x0169, "u"},     // latin small letter u with tilde
    {0x016A, "U"},     // latin capital letter u with macron
    {0x016B, "u"},     // latin small letter u with macron
    {0x016C, "U"},     // latin capital letter u with breve
    {0x016D, "u"},     // latin small letter u with breve
    {0x016E, "U"},     // latin capital letter u with ring above
    {0x016F, "u"},     // latin small letter u with ring above
    {0x0170, "U"},     // latin capital letter u with double acute
    {0x0171, "u"},     // latin small letter u with double acute
    {0x0172, "U"},     // latin capital letter u with ogonek
    {0x0173, "u"},     // latin small letter u with ogonek
    {0x0174, "W"},     // latin capital letter w with circumflex
    {0x0175, "w"},     // latin small letter w with circumflex
    {0x0176, "Y"},     // latin capital letter y with circumflex
    {0x0177, "y"},     // latin small letter y with circumflex
    {0x0179, "Z"},     // latin capital letter z with acute
    {0x017A, "z"},     // latin small letter z with acute
    {0x017B, "Z"},     // latin capital letter z with dot above
    {0x017C, "z"},     // latin small letter z with dot above
    {0x017F, "s"},     // latin small letter long s
    {0x0180, "b"},     // latin small letter b with stroke
    {0x0181, "B"},     // latin capital letter b with hook
    {0x0187, "C"},     // latin capital letter c with hook
    {0x0188, "c"},     // latin small letter c with hook
    {0x018A, "D"},     // latin capital letter d with hook
    {0x018B, "D"},     // latin capital letter d with topbar
    {0x018C, "d"},     // latin small letter d with topbar
    {0x0191, "F"},     // latin capital letter f with hook
    {0x0193, "G"},     // latin capital letter g with hook
    {0x0197, "I"},     // latin capital letter i with stroke
    {0x0198, "K"},     // latin capital letter k with hook
    {0x0199, "k"},     // latin small letter k with hook
    {0x019A, "l"},     // latin small letter l with bar
    {0x019D, "N"},     // latin capital letter n with left hook
    {0x019E, "n"},     // latin small letter n with long right leg
    {0x01A0, "O"},     // latin capital letter o with horn
    {0x01A1, "o"},     // latin small letter o with horn
    {0x01A4, "P"},     // latin capital letter p with hook
    {0x01A5, "p"},     // latin small letter p with hook
    {0x01AB, "t"},     // latin small letter t with palatal hook
    {0x01AC, "T"},     // latin capital letter t with hook
    {0x01AD, "t"},     // latin small letter t with hook
    {0x01AE, "T"},     // latin capital letter t with retroflex hook
    {0x01AF, "U"},     // latin capital letter u with horn
    {0x01B0, "u"},     // latin small letter u with horn
    {0x01B2, "V"},     // latin capital letter v with hook
    {0x01B3, "Y"},     // latin capital letter y with hook
    {0x01B4, "y"},     // latin small letter y with hook
    {0x01B5, "Z"},     // latin capital letter z with stroke
    {0x01B6, "z"},     // latin small letter z with stroke
    {0x01C4, "D\x8E"}, // latin capital letter dz with caron
    {0x01C5, "D\x9E"}, // latin capital letter d with small letter z with caron
    {0x01C6, "d\x9E"}, // latin small letter dz with caron
    {0x01C7, "LJ"},    // latin capital letter lj
    {0x01C8, "Lj"},    // latin capital letter l with small letter j
    {0x01C9, "lj"},    // latin small letter lj
    {0x01CA, "NJ"},    // latin capital letter nj
    {0x01CB, "Nj"},    // latin capital letter n with small letter j
    {0x01CC, "nj"},    // latin small letter nj
    {0x01CD, "A"},     // latin capital letter a with caron
    {0x01CE, "a"},     // latin small letter a with caron
    {0x01CF, "I"},     // latin capital letter i with caron
    {0x01D0, "i"},     // latin small letter i with caron
    {0x01D1, "O"},     // latin capital letter o with caron
    {0x01D2, "o"},     // latin small letter o with caron
    {0x01D3, "U"},     // latin capital letter u with caron
    {0x01D4, "u"},     // latin small letter u with caron
    {0x01D5, "\xDC"},  // latin capital letter u with diaeresis and macron
    {0x01D6, "\xFC"},  // latin small letter u with diaeresis and macron
    {0x01D7, "\xDC"},  // latin capital letter u with diaeresis and acute
    {0x01D8, "\xFC"},  // latin small letter u with diaeresis and acute
    {0x01D9, "\xDC"},  // latin capital letter u with diaeresis and caron
    {0x01DA, "\xFC"},  // latin small letter u with diaeresis and caron
    {0x01DB, "\xDC"},  // latin capital letter u with diaeresis and grave
    {0x01DC, "\xFC"},  // latin small letter u with diaeresis and grave
    {0x01DE, "\xC4"},  // latin capital letter a with diaeresis and macron
    {0x01DF, "\xE4"},  // latin small letter a with diaeresis and macron
    {0x01E0, "A"},     // latin capital letter a with dot above and macron
    {0x01E1, "a"},     // latin small letter a with dot above and macron
    {0x01E2, "\xC6"},  // latin capital letter ae with macron
    {0x01E3, "\xE6"},  // latin small letter ae with macron
    {0x01E4, "G"},     // latin capital letter g with stroke
    {0x01E5, "g"},     // latin small letter g with stroke
    {0x01E6, "G"},     // latin capital letter g with caron
    {0x01E7, "g"},     // latin small letter g with caron
    {0x01E8, "K"},     // latin capital letter k with caron
    {0x01E9, "k"},     // latin small letter k with caron
    {0x01EA, "O"},     // latin capital letter o with ogonek
    {0x01EB, "o"},     // latin small letter o with ogonek
    {0x01EC, "O"},     // latin capital letter o with ogonek and macron
    {0x01ED, "o"},     // latin small letter o with ogonek and macron
    {0x01F0, "j"},     // latin small letter j with caron
    {0x01F1, "DZ"},    // latin capital letter dz
    {0x01F2, "Dz"},    // latin capital letter d with small letter z
    {0x01F3, "dz"},    // latin small letter dz
    {0x01F4, "G"},     // latin capital letter g with acute
    {0x01F5, "g"},     // latin small letter g with acute
    {0x01F8, "N"},     // latin capital letter n with grave
    {0x01F9, "n"},     // latin small letter n with grave
    {0x01FA, "\xC5"},  // latin capital letter a with ring above and acute
    {0x01FB, "\xE5"},  // latin small letter a with ring above and acute
    {0x01FC, "\xC6"},  // latin capital letter ae with acute
    {0x01FD, "\xE6"},  // latin small letter ae with acute
    {0x01FE, "\xD8"},  // latin capital letter o with stroke and acute
    {0x01FF, "\xF8"},  // latin small letter o with stroke and acute
    {0x0200, "A"},     // latin capital letter a with double grave
    {0x0201, "a"},     // latin small letter a with double grave
    {0x0202, "A"},     // latin capital letter a with inverted breve
    {0x0203, "a"},     // latin small letter a with inverted breve
    {0x0204, "E"},     // latin capital letter e with double grave
    {0x0205, "e"},     // latin small letter e with double grave
    {0x0206, "E"},     // latin capital letter e with inverted breve
    {0x0207, "e"},     // latin small letter e with inverted breve
    {0x0208, "I"},     // latin capital letter i with double grave
    {0x0209, "i"},     // latin small letter i with double grave
    {0x020A, "I"},     // latin capital letter i with inverted breve
    {0x020B, "i"},     // latin small letter i with inverted breve
    {0x020C, "O"},     // latin capital letter o with double grave
    {0x020D, "o"},     // latin small letter o with double grave
    {0x020E, "O"},     // latin capital letter o with inverted breve
    {0x020F, "o"},     // latin small letter o with inverted breve
    {0x0210, "R"},     // latin capital letter r with double grave
    {0x0211, "r"},     // latin small letter r with double grave
    {0x0212, "R"},     // latin capital letter r with inverted breve
    {0x0213, "r"},     // latin small letter r with inverted breve
    {0x0214, "U"},     // latin capital letter u with double grave
    {0x0215, "u"},     // latin small letter u with double grave
    {0x0216, "U"},     // latin capital letter u with inverted breve
    {0x0217, "u"},     // latin small letter u with inverted breve
    {0x0218, "S"},     // latin capital letter s with comma below
    {0x0219, "s"},     // latin small letter s with comma below
    {0x021A, "T"},     // latin capital letter t with comma below
    {0x021B, "t"},     // latin small letter t with comma below
    {0x021E, "H"},     // latin capital letter h with caron
    {0x021F, "h"},     // latin small letter h with caron
    {0x0221, "d"},     // latin small letter d with curl
    {0x0224, "Z"},     // latin capital letter z with hook
    {0x0225, "z"},     // latin small letter z with hook
    {0x0226, "A"},     // latin capital letter a with dot above
    {0x0227, "a"},     // latin small letter a with dot above
    {0x0228, "E"},     // latin capital letter e with cedilla
    {0x0229, "e"},     // latin small letter e with cedilla
    {0x022A, "\xD6"},  // latin capital letter o with diaeresis and macron
    {0x022B, "\xF6"},  // latin small letter o with diaeresis and macron
    {0x022C, "\xD5"},  // latin capital letter o with tilde and macron
    {0x022D, "\xF5"},  // latin small letter o with tilde and macron
    {0x022E, "O"},     // latin capital letter o with dot above
    {0x022F, "o"},     // latin small letter o with dot above
    {0x0230, "O"},     // latin capital letter o with dot above and macron
    {0x0231, "o"},     // latin small letter o with dot above and macron
    {0x0232, "Y"},     // latin capital letter y with macron
    {0x0233, "y"},     // latin small letter y with macron
    {0x0234, "l"},     // latin small letter l with curl
    {0x0235, "n"},     // latin small letter n with curl
    {0x0236, "t"},     // latin small letter t with curl
    {0x0237, "j"},     // latin small letter dotless j
    {0x023A, "A"},     // latin capital letter a with stroke
    {0x023B, "C"},     // latin capital letter c with stroke
    {0x023C, "c"},     // latin small letter c with stroke
    {0x023D, "L"},     // latin capital letter l with bar
    {0x023E, "T"},     // latin capital letter t with diagonal stroke
    {0x023F, "s"},     // latin small letter s with swash tail
    {0x0240, "z"},     // latin small letter z with swash tail
    {0x0243, "B"},     // latin capital letter b with stroke
    {0x0244, "U"},     // latin capital letter u bar
    {0x0246, "E"},     // latin capital letter e with stroke
    {0x0247, "e"},     // latin small letter e with stroke
    {0x0248, "J"},     // latin capital letter j with stroke
    {0x0249, "j"},     // latin small letter j with stroke
    {0x024C, "R"},     // latin capital letter r with stroke
    {0x024D, "r"},     // latin small letter r with stroke
    {0x024E, "Y"},     // latin capital letter y with stroke
    {0x024F, "y"},     // latin small letter y with stroke
    {0x1D6B, "ue"},    // latin small letter ue
    {0x1E00, "A"},     // latin capital letter a with ring below
    {0x1E01, "a"},     // latin small letter a with ring below
    {0x1E02, "B"},     // latin capital letter b with dot above
    {0x1E03, "b"},     // latin small letter b with dot above
    {0x1E04, "B"},     // latin capital letter b with dot below
    {0x1E05, "b"},     // latin small letter b with dot below
    {0x1E06, "B"},     // latin capital letter b with line below
    {0x1E07, "b"},     // latin small letter b with line below
    {0x1E08, "\xC7"},  // latin capital letter c with cedilla and acute
    {0x1E09, "\xE7"},  // latin small letter c with cedilla and acute
    {0x1E0A, "D"},     // latin capital letter d with dot above
    {0x1E0B, "d"},     // latin small letter d with dot above
    {0x1E0C, "D"},     // latin capital letter d with dot below
    {0x1E0D, "d"},     // latin small letter d with dot below
    {0x1E0E, "D"},     // latin capital letter d with line below
    {0x1E0F, "d"},     // latin small letter d with line below
    {0x1E10, "D"},     // latin capital letter d with cedilla
    {0x1E11, "d"},     // latin small letter d with cedilla
    {0x1E12, "D"},     // latin capital letter d with circumflex below
    {0x1E13, "d"},     // latin small letter d with circumflex below
    {0x1E14, "E"},     // latin capital letter e with macron and grave
    {0x1E15, "e"},     // latin small letter e with macron and grave
    {0x1E16, "E"},     // latin capital letter e with macron and acute
    {0x1E17, "e"},     // latin small letter e with macron and acute
    {0x1E18, "E"},     // latin capital letter e with circumflex below
    {0x1E19, "e"},     // latin small letter e with circumflex below
    {0x1E1A, "E"},     // latin capital letter e with tilde below
    {0x1E1B, "e"},     // latin small letter e with tilde below
    {0x1E1C, "E"},     // latin capital letter e with cedilla and breve
    {0x1E1D, "e"},     // latin small letter e with cedilla and breve
    {0x1E1E, "F"},     // latin capital letter f with dot above
    {0x1E1F, "f"},     // latin small letter f with dot above
    {0x1E20, "G"},     // latin capital letter g with macron
    {0x1E21, "g"},     // latin small letter g with macron
    {0x1E22, "H"},     // latin capital letter h with dot above
    {0x1E23, "h"},     // latin small letter h with dot above
    {0x1E24, "H"},     // latin capital letter h with dot below
    {0x1E25, "h"},     // latin small letter h with dot below
    {0x1E26, "H"},     // latin capital letter h with diaeresis
    {0x1E27, "h"},     // latin small letter h with diaeresis
    {0x1E28, "H"},     // latin capital letter h with cedilla
    {0x1E29, "h"},     // latin small letter h with cedilla
    {0x1E2A, "H"},     // latin capital letter h with breve below
    {0x1E2B, "h"},     // latin small letter h with breve below
    {0x1E2C, "I"},     // latin capital letter i with tilde below
    {0x1E2D, "i"},     // latin small letter i with tilde below
    {0x1E2E, "\xCF"},  // latin capital letter i with diaeresis and acute
    {0x1E2F, "\xEF"},  // latin small letter i with diaeresis and acute
    {0x1E30, "K"},     // latin capital letter k with acute
    {0x1E31, "k"},     // latin small letter k with acute
    {0x1E32, "K"},     // latin capital letter k with dot below
    {0x1E33, "k"},     // latin small letter k with dot below
    {0x1E34, "K"},     // latin capital letter k with line below
    {0x1E35, "k"},     // latin small letter k with line below
    {0x1E36, "L"},     // latin capital letter l with dot below
    {0x1E37, "l"},     // latin small letter l with dot below
    {0x1E38, "L"},     // latin capital letter l with dot below and macron
    {0x1E39, "l"},     // latin small letter l with dot below and macron
    {0x1E3A, "L"},     // latin capital letter l with line below
    {0x1E3B, "l"},     // latin small letter l with line below
    {0x1E3C, "L"},     // latin capital letter l with circumflex below
    {0x1E3D, "l"},     // latin small letter l with circumflex below
    {0x1E3E, "M"},     // latin capital letter m with acute
    {0x1E3F, "m"},     // latin small letter m with acute
    {0x1E40, "M"},     // latin capital letter m with dot above
    {0x1E41, "m"},     // latin small letter m with dot above
    {0x1E42, "M"},     // latin capital letter m with dot below
    {0x1E43, "m"},     // latin small letter m with dot below
    {0x1E44, "N"},     // latin capital letter n with dot above
    {0x1E45, "n"},     // latin small letter n with dot above
    {0x1E46, "N"},     // latin capital letter n with dot below
    {0x1E47, "n"},     // latin small letter n with dot below
    {0x1E48, "N"},     // latin capital letter n with line below
    {0x1E49, "n"},     // latin small letter n with line below
    {0x1E4A, "N"},     // latin capital letter n with circumflex below
    {0x1E4B, "n"},     // latin small letter n with circumflex below
    {0x1E4C, "\xD5"},  // latin capital letter o with tilde and acute
    {0x1E4D, "\xF5"},  // latin small letter o with tilde and acute
    {0x1E4E, "\xD5"},  // latin capital letter o with tilde and diaeresis
    {0x1E4F, "\xF5"},  // latin small letter o with tilde and diaeresis
    {0x1E50, "O"},     // latin capital letter o with macron and grave
    {0x1E51, "o"},     // latin small letter o with macron and grave
    {0x1E52, "O"},     // latin capital letter o with macron and acute
    {0x1E53, "o"},     // latin small letter o with macron and acute
    {0x1E54, "P"},     // latin capital letter p with acute
    {0x1E55, "p"},     // latin small letter p with acute
    {0x1E56, "P"},     // latin capital letter p with dot above
    {0x1E57, "p"},     // latin small letter p with dot above
    {0x1E58, "R"},     // latin capital letter r with dot above
    {0x1E59, "r"},     // latin small letter r with dot above
    {0x1E5A, "R"},     // latin capital letter r with dot below
    {0x1E5B, "r"},     // latin small letter r with dot below
    {0x1E5C, "R"},     // latin capital letter r with dot below and macron
    {0x1E5D, "r"},     // latin small letter r with dot below and macron
    {0x1E5E, "R"},     // latin capital letter r with line below
    {0x1E5F, "r"},     // latin small letter r with line below
    {0x1E60, "S"},     // latin capital letter s with dot above
    {0x1E61, "s"},     // latin small letter s with dot above
    {0x1E62, "S"},     // latin capital letter s with dot below
    {0x1E63, "s"},     // latin small letter s with dot below
    {0x1E64, "S"},     // latin capital letter s with acute and dot above
    {0x1E65, "s"},     // latin small letter s with acute and dot above
    {0x1E66, "\x8A"},  // latin capital letter s with caron and dot above
    {0x1E67, "\x9A"},  // latin small letter s with caron and dot above
    {0x1E68, "S"},     // latin capital letter s with dot below and dot above
    {0x1E69, "s"},     // latin small letter s with dot below and dot above
    {0x1E6A, "T"},     // latin capital letter t with dot above
    {0x1E6B, "t"},     // latin small letter t with dot above
    {0x1E6C, "T"},     // latin capital letter t with dot below
    {0x1E6D, "t"},     // latin small letter t with dot below
    {0x1E6E, "T"},     // latin capital letter t with line below
    {0x1E6F, "t"},     // latin small letter t with line below
    {0x1E70, "T"},     // latin capital letter t with circumflex below
    {0x1E71, "t"},     // latin small letter t with circumflex below
    {0x1E72, "U"},     // latin capital letter u with diaeresis below
    {0x1E73, "u"},     // latin small letter u with diaeresis below
    {0x1E74, "U"},     // latin capital letter u with tilde below
    {0x1E75, "u"},     // latin small letter u with tilde below
    {0x1E76, "U"},     // latin capital letter u with circumflex below
    {0x1E77, "u"},     // latin small letter u with circumflex below
    {0x1E78, "U"},     // latin capital letter u with tilde and acute
    {0x1E79, "u"},     // latin small letter u with tilde and acute
    {0x1E7A, "U"},     // latin capital letter u with macron and diaeresis
    {0x1E7B, "u"},     // latin small letter u with macron and diaeresis
    {0x1E7C, "V"},     // latin capital letter v with tilde
    {0x1E7D, "v"},     // latin small letter v with tilde
    {0x1E7E, "V"},     // latin capital letter v with dot below
    {0x1E7F, "v"},     // latin small letter v with dot below
    {0x1E80, "W"},     // latin capital letter w with grave
    {0x1E81, "w"},     // latin small letter w with grave
    {0x1E82, "W"},     // latin capital letter w with acute
    {0x1E83, "w"},     // latin small letter w with acute
    {0x1E84, "W"},     // latin capital letter w with diaeresis
    {0x1E85, "w"},     // latin small letter w with diaeresis
    {0x1E86, "W"},     // latin capital letter w with dot above
    {0x1E87, "w"},     // latin small letter w with dot above
    {0x1E88, "W"},     // latin capital letter w with dot below
    {0x1E89, "w"},     // latin small letter w with dot below
    {0x1E8A, "X"},     // latin capital letter x with dot above
    {0x1E8B, "x"},     // latin small letter x with dot above
    {0x1E8C, "X"},     // latin capital letter x with diaeresis
    {0x1E8D, "x"},     // latin small letter x with diaeresis
    {0x1E8E, "Y"},     // latin capital letter y with dot above
    {0x1E8F, "y"},     // latin small letter y with dot above
    {0x1E90, "Z"},     // latin capital letter z with circumflex
    {0x1E91, "z"},     // latin small letter z with circumflex
    {0x1E92, "Z"},     // latin capital letter z with dot below
    {0x1E93, "z"},     // latin small letter z with dot below
    {0x1E94, "Z"},     // latin capital letter z with line below
    {0x1E95, "z"},     // latin small letter z with line below
    {0x1E96, "h"},     // latin small letter h with line below
    {0x1E97, "t"},     // latin small letter t with diaeresis
    {0x1E98, "w"},     // latin small letter w with ring above
    {0x1E99, "y"},     // latin small letter y with ring above
    {0x1E9C, "s"},     // latin small letter long s with diagonal stroke
    {0x1E9D, "s"},     // latin small letter long s with high stroke
    {0x1E9E, "\xDF"},  // latin capital letter sharp s
    {0x1EA0, "A"},     // latin capital letter a with dot below
    {0x1EA1, "a"},     // latin small letter a with dot below
    {0x1EA2, "A"},     // latin capital letter a with hook above
    {0x1EA3, "a"},     // latin small letter a with hook above
    {0x1EA4, "\xC2"},  // latin capital letter a with circumflex and acute
    {0x1EA5, "\xE2"},  // latin small letter a with circumflex and acute
    {0x1EA6, "\xC2"},  // latin capital letter a with circumflex and grave
    {0x1EA7, "\xE2"},  // latin small letter a with circumflex and grave
    {0x1EA8, "\xC2"},  // latin capital letter a with circumflex and hook above
    {0x1EA9, "\xE2"},  // latin small letter a with circumflex and hook above
    {0x1EAA, "\xC2"},  // latin capital letter a with circumflex and tilde
    {0x1EAB, "\xE2"},  // latin small letter a with circumflex and tilde
    {0x1EAC, "A"},     // latin capital letter a with circumflex and dot below
    {0x1EAD, "a"},     // latin small letter a with circumflex and dot below
    {0x1EAE, "A"},     // latin capital letter a with breve and acute
    {0x1EAF, "a"},     // latin small letter a with breve and acute
    {0x1EB0, "A"},     // latin capital letter a with breve and grave
    {0x1EB1, "a"},     // latin small letter a with breve and grave
    {0x1EB2, "A"},     // latin capital letter a with breve and hook above
    {0x1EB3, "a"},     // latin small letter a with breve and hook above
    {0x1EB4, "A"},     // latin capital letter a with breve and tilde
    {0x1EB5, "a"},     // latin small letter a with breve and tilde
    {0x1EB6, "A"},     // latin capital letter a with breve and dot below
    {0x1EB7, "a"},     // latin small letter a with breve and dot below
    {0x1EB8, "E"},     // latin capital letter e with dot below
    {0x1EB9, "e"},     // latin small letter e with dot below
    {0x1EBA, "E"},     // latin capital letter e with hook above
    {0x1EBB, "e"},     // latin small letter e with hook above
    {0x1EBC, "E"},     // latin capital letter e with tilde
    {0x1EBD, "e"},     // latin small letter e with tilde
    {0x1EBE, "\xCA"},  // latin capital letter e with circumflex and acute
    {0x1EBF, "\xEA"},  // latin small letter e with circumflex and acute
    {0x1EC0, "\xCA"},  // latin capital letter e with circumflex and grave
    {0x1EC1, "\xEA"},  // latin small letter e with circumflex and grave
    {0x1EC2, "\xCA"},  // latin capital letter e with circumflex and hook above
    {0x1EC3, "\xEA"},  // latin small letter e with circumflex and hook above
    {0x1EC4, "\xCA"},  // latin capital letter e with circumflex and tilde
    {0x1EC5, "\xEA"},  // latin small letter e with circumflex and tilde
    {0x1EC6, "E"},     // latin capital letter e with circumflex and dot below
    {0x1EC7, "e"},     // latin small letter e with circumflex and dot below
    {0x1EC8, "I"},     // latin capital letter i with hook above
    {0x1EC9, "i"},     // latin small letter i with hook above
    {0x1ECA, "I"},     // latin capital letter i with dot below
    {0x1ECB, "i"},     // latin small letter i with dot below
    {0x1ECC, "O"},     // latin capital letter o with dot below
    {0x1ECD, "o"},     // latin small letter o with dot below
    {0x1ECE, "O"},     // latin capital letter o with hook above
    {0x1ECF, "o"},     // latin small letter o with hook above
    {0x1ED0, "\xD4"},  // latin capital letter o with circumflex and acute
    {0x1ED1, "\xF4"},  // latin small letter o with circumflex and acute
    {0x1ED2, "\xD4"},  // latin capital letter o with circumflex and grave
    {0x1ED3, "\xF4"},  // latin small letter o with circumflex and grave
    {0x1ED4, "\xD4"},  // latin capital letter o with circumflex and hook above
    {0x1ED5, "\xF4"},  // latin small letter o with circumflex and hook above
    {0x1ED6, "\xD4"},  // latin capital letter o with circumflex and tilde
    {0x1ED7, "\xF4"},  // latin small letter o with circumflex and tilde
    {0x1ED8, "O"},     // latin capital letter o with circumflex and dot below
    {0x1ED9, "o"},     // latin small letter o with circumflex and dot below
    {0x1EDA, "O"},     // latin capital letter o with horn and acute
    {0x1EDB, "o"},     // latin small letter o with horn and acute
    {0x1EDC, "O"},     // latin capital letter o with horn and grave
    {0x1EDD, "o"},     // latin small letter o with horn and grave
    {0x1EDE, "O"},     // latin capital letter o with horn and hook above
    {0x1EDF, "o"},     // latin small letter o with horn and hook above
    {0x1EE0, "O"},     // latin capital letter o with horn and tilde
    {0x1EE1, "o"},     // latin small letter o with horn and tilde
    {0x1EE2, "O"},     // latin capital letter o with horn and dot below
    {0x1EE3, "o"},     // latin small letter o with horn and dot below
    {0x1EE4, "U"},     // latin capital letter u with dot below
    {0x1EE5, "u"},     // latin small letter u with dot below
    {0x1EE6, "U"},     // latin capital letter u with hook above
    {0x1EE7, "u"},     // latin small letter u with hook above
    {0x1EE8, "U"},     // latin capital letter u with horn and acute
    {0x1EE9, "u"},     // latin small letter u with horn and acute
    {0x1EEA, "U"},     // latin capital letter u with horn and grave
    {0x1EEB, "u"},     // latin small letter u with horn and grave
    {0x1EEC, "U"},     // latin capital letter u with horn and hook above
    {0x1EED, "u"},     // latin small letter u with horn and hook above
    {0x1EEE, "U"},     // latin capital letter u with horn and tilde
    {0x1EEF, "u"},     // latin small letter u with horn and tilde
    {0x1EF0, "U"},     // latin capital letter u with horn and dot below
    {0x1EF1, "u"},     // latin small letter u with horn and dot below
    {0x1EF2, "Y"},     // latin capital letter y with grave
    {0x1EF3, "y"},     // latin small letter y with grave
    {0x1EF4, "Y"},     // latin capital letter y with dot below
    {0x1EF5, "y"},     // latin small letter y with dot below
    {0x1EF6, "Y"},     // latin capital letter y with hook above
    {0x1EF7, "y"},     // latin small letter y with hook above
    {0x1EF8, "Y"},     // latin capital letter y with tilde
    {0x1EF9, "y"},     // latin small letter y with tilde
    {0x2002, " "},     // en space
    {0x2003, " "},     // em space
    {0x2004, " "},     // three-per-em space
    {0x2005, " "},     // four-per-em space
    {0x2006, " "},     // six-per-em space
    {0x2007, " "},     // figure space
    {0x2008, " "},     // punctuation space
    {0x2009, " "},     // thin space
    {0x200A, " "},     // hair space
    {0x2010, "-"},     // hyphen
    {0x2011, "-"},     // non-breaking hyphen
    {0x2012, "\x96"},  // figure dash
    {0x2015, "\x97"},  // horizontal bar
    {0x201B, "\x91"},  // single high-reversed-9 quotation mark
    {0x201F, "\x93"},  // double high-reversed-9 quotation mark
    {0x202F, "\xA0"},  // narrow no-break space
    {0x2032, "'"},     // prime
    {0x2033, "\x22"},  // double prime
    {0x205F, " "},     // medium mathematical space
    {0x2212, "-"},     // minus sign
};

// A base letter and a combining mark that the code page holds as one character, sorted by mark
// and then letter.
struct Composition {
    char32_t mark;
    char base;
    char composed;
};

constexpr Composition kCompositions[] = {
    {0x0300, 'A', '\xC0'}, // latin capital letter a with grave
    {0x0300, 'E', '\xC8'}, // latin capital letter e with grave
    {0x0300, 'I', '\xCC'}, // latin capital letter i with grave
    {0x0300, 'O', '\xD2'}, // latin capital letter o with grave
    {0x0300, 'U', '\xD9'}, // latin capital letter u with grave
    {0x0300, 'a', '\xE0'}, // latin small letter a with grave
    {0x0300, 'e', '\xE8'}, // latin small letter e with grave
    {0x0300, 'i', '\xEC'}, // latin small letter i with grave
    {0x0300, 'o', '\xF2'}, // latin small letter o with grave
    {0x0300, 'u', '\xF9'}, // latin small letter u with grave
    {0x0301, 'A', '\xC1'}, // latin capital letter a with acute
    {0x0301, 'E', '\xC9'}, // latin capital letter e with acute
    {0x0301, 'I', '\xCD'}, // latin capital letter i with acute
    {0x0301, 'O', '\xD3'}, // latin capital letter o with acute
    {0x0301, 'U', '\xDA'}, // latin capital letter u with acute
    {0x0301, 'Y', '\xDD'}, // latin capital letter y with acute
    {0x0301, 'a', '\xE1'}, // latin small letter a with acute
    {0x0301, 'e', '\xE9'}, // latin small letter e with acute
    {0x0301, 'i', '\xED'}, // latin small letter i with acute
    {0x0301, 'o', '\xF3'}, // latin small letter o with acute
    {0x0301, 'u', '\xFA'}, // latin small letter u with acute
    {0x0301, 'y', '\xFD'}, // latin small letter y with acute
    {0x0302, 'A', '\xC2'}, // latin capital letter a with circumflex
    {0x0302, 'E', '\xCA'}, // latin capital letter e with circumflex
    {0x0302, 'I', '\xCE'}, // latin capital letter i with circumflex
    {0x0302, 'O', '\xD4'}, // latin capital letter o with circumflex
    {0x0302, 'U', '\xDB'}, // latin capital letter u with circumflex
    {0x0302, 'a', '\xE2'}, // latin small letter a with circumflex
    {0x0302, 'e', '\xEA'}, // latin small letter e with circumflex
    {0x0302, 'i', '\xEE'}, // latin small letter i with circumflex
    {0x0302, 'o', '\xF4'}, // latin small letter o with circumflex
    {0x0302, 'u', '\xFB'}, // latin small letter u with circumflex
    {0x0303, 'A', '\xC3'}, // latin capital letter a with tilde
    {0x0303, 'N', '\xD1'}, // latin capital letter n with tilde
    {0x0303, 'O', '\xD5'}, // latin capital letter o with tilde
    {0x0303, 'a', '\xE3'}, // latin small letter a with tilde
    {0x0303, 'n', '\xF1'}, // latin small letter n with tilde
    {0x0303, 'o', '\xF5'}, // latin small letter o with tilde
    {0x0308, 'A', '\xC4'}, // latin capital letter a with diaeresis
    {0x0308, 'E', '\xCB'}, // latin capital letter e with diaeresis
    {0x0308, 'I', '\xCF'}, // latin capital letter i with diaeresis
    {0x0308, 'O', '\xD6'}, // latin capital letter o with diaeresis
    {0x0308, 'U', '\xDC'}, // latin capital letter u with diaeresis
    {0x0308, 'Y', '\x9F'}, // latin capital letter y with diaeresis
    {0x0308, 'a', '\xE4'}, // latin small letter a with diaeresis
    {0x0308, 'e', '\xEB'}, // latin small letter e with diaeresis
    {0x0308, 'i', '\xEF'}, // latin small letter i with diaeresis
    {0x0308, 'o', '\xF6'}, // latin small letter o with diaeresis
    {0x0308, 'u', '\xFC'}, // latin small letter u with diaeresis
    {0x0308, 'y', '\xFF'}, // latin small letter y with diaeresis
    {0x030A, 'A', '\xC5'}, // latin capital letter a with ring above
    {0x030A, 'a', '\xE5'}, // latin small letter a with ring above
    {0x030C, 'S', '\x8A'}, // latin capital letter s with caron
    {0x030C, 'Z', '\x8E'}, // latin capital letter z with caron
    {0x030C, 's', '\x9A'}, // latin small letter s with caron
    {0x030C, 'z', '\x9E'}, // latin small letter z with caron
    {0x0327, 'C', '\xC7'}, // latin capital letter c with cedilla
    {0x0327, 'c', '\xE7'}, // latin small letter c with cedilla
};

constexpr bool isCombiningMark(char32_t character) {
    return character >= 0x0300 && character <= 0x036F;
}

std::optional<char> composed(char base, char32_t mark) {
    for (const Composition& entry : kCompositions) {
        if (entry.mark == mark && entry.base == base) {
            return entry.composed;
        }
    }
    return std::nullopt;
}

// A character as a note quotes it; a combining mark stands on a dotted circle.
std::string quoted(char32_t character) {
    std::string out = "„";
    if (isCombiningMark(character)) {
        appendUtf8(out, 0x25CC);
    }
    appendUtf8(out, character);
    out += "“";
    return out;
}

// Collects the converted text of one character after another.
class NearestBuilder {
public:
    explicit NearestBuilder(std::size_t sizeHint) { bytes_.reserve(sizeHint); }

    // False when the character has no place in the code page.
    bool add(char32_t character) {
        if (const std::optional<std::uint8_t> byte = unicodeToWindows1252(character)) {
            bytes_ += static_cast<char>(*byte);
            return true;
        }
        if (isCombiningMark(character)) {
            if (!bytes_.empty()) {
                if (const std::optional<char> letter = composed(bytes_.back(), character)) {
                    // The same text in its composed form: nothing to say.
                    bytes_.back() = *letter;
                    return true;
                }
            }
            note(character, {});
            return true;
        }
        if (const std::optional<std::string_view> nearest = nearestWindows1252(character)) {
            bytes_ += *nearest;
            note(character, *nearest);
            return true;
        }
        return false;
    }

    NearestWindows1252 finish() {
        NearestWindows1252 result;
        result.conversion.bytes = std::move(bytes_);
        result.replaced = std::move(replaced_);
        return result;
    }

private:
    void note(char32_t character, std::string_view bytes) {
        for (const Windows1252Replacement& seen : replaced_) {
            if (seen.character == character) {
                return;
            }
        }
        replaced_.push_back({character, std::string(bytes)});
    }

    std::string bytes_;
    std::vector<Windows1252Replacement> replaced_;
};

NearestWindows1252 nearestFailure(std::size_t offset, char32_t character, bool malformed) {
    NearestWindows1252 result;
    result.conversion = failure(offset, character, malformed);
    return result;
}

} // namespace

void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

std::optional<std::string_view> nearestWindows1252(char32_t character) {
    const NearestEntry* const end = std::end(kNearest);
    const NearestEntry* found = std::lower_bound(
        std::begin(kNearest), end, character,
        [](const NearestEntry& entry, char32_t wanted) { return entry.character < wanted; });
    if (found != end && found->character == character) {
        return found->bytes;
    }
    return std::nullopt;
}

NearestWindows1252 utf8ToNearestWindows1252(std::string_view utf8) {
    NearestBuilder builder(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        const std::optional<char32_t> character = decodeUtf8(utf8, at);
        if (!character) {
            return nearestFailure(start, kReplacement, true);
        }
        if (!builder.add(*character)) {
            return nearestFailure(start, *character, false);
        }
    }
    return builder.finish();
}

std::string messageWindows1252(std::string_view utf8) {
    NearestBuilder builder(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        const std::optional<char32_t> character = decodeUtf8(utf8, at);
        if (!character) {
            at = start + 1;
        }
        if (!character || !builder.add(*character)) {
            (void)builder.add(U'?');
        }
    }
    return *builder.finish().conversion.bytes;
}

NearestWindows1252 utf16ToNearestWindows1252(std::u16string_view utf16) {
    NearestBuilder builder(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const std::size_t start = i;
        char32_t character = utf16[i];
        if (character >= 0xD800 && character <= 0xDFFF) {
            const bool pair = character < 0xDC00 && i + 1 < utf16.size() &&
                              utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
            if (!pair) {
                return nearestFailure(start, kReplacement, true);
            }
            character = 0x10000 + ((character - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        if (!builder.add(character)) {
            return nearestFailure(start, character, false);
        }
    }
    return builder.finish();
}

std::string replacementNote(const std::vector<Windows1252Replacement>& replaced) {
    if (replaced.empty()) {
        return {};
    }
    std::string note = replaced.size() == 1
                           ? "Ein Quor-Ordner kann dieses Zeichen nicht speichern: "
                           : "Ein Quor-Ordner kann diese Zeichen nicht speichern: ";
    for (std::size_t i = 0; i < replaced.size(); ++i) {
        if (i > 0) {
            note += ", ";
        }
        note += quoted(replaced[i].character);
        if (replaced[i].bytes.empty()) {
            note += " weggelassen";
        } else {
            note += " durch „" + windows1252ToUtf8(replaced[i].bytes) + "“ ersetzt";
        }
    }
    note += ".";
    return note;
}

std::string refusedCharacterNote(char32_t character) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string number;
    for (int shift = character > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) {
        number += kDigits[(character >> shift) & 0xF];
    }
    return "Das Zeichen " + quoted(character) + " (U+" + number +
           ") kann ein Quor-Ordner nicht speichern.";
}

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

bool isValidUtf8(std::string_view bytes) {
    return validUtf8Length(bytes) == bytes.size();
}

std::size_t validUtf8Length(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t start = at;
        if (!decodeUtf8(bytes, at)) {
            return start;
        }
    }
    return at;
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
