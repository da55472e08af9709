#include "sepa/iban.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace quor::sepa {

namespace {

// The third character of the code holds the terminating zero of the literal.
struct CountryLength {
    char code[3];
    std::uint8_t length;
};

// The countries of the SEPA scheme and the length of their IBANs. Territories that bank with
// the IBANs of another country (the French overseas departments, Aland, the Channel Islands)
// use that country's code.
constexpr std::array<CountryLength, 41> kSepaCountries = {{
    {"AD", 24}, {"AL", 28}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28},
    {"CZ", 24}, {"DE", 22}, {"DK", 18}, {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FR", 27},
    {"GB", 22}, {"GI", 23}, {"GR", 27}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IS", 26},
    {"IT", 27}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MC", 27}, {"MD", 24},
    {"ME", 22}, {"MK", 19}, {"MT", 31}, {"NL", 18}, {"NO", 15}, {"PL", 28}, {"PT", 25},
    {"RO", 24}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"VA", 22},
}};

constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAlphanumeric(char c) {
    return isUpper(c) || isDigit(c);
}

// Lengths by the two letters, 0 where the country is not in the table.
constexpr std::array<std::uint8_t, 26 * 26> kLengthByCode = [] {
    std::array<std::uint8_t, 26 * 26> table{};
    for (const CountryLength& country : kSepaCountries) {
        // The letters act as a two-digit number in base 26: "DE" is 3 * 26 + 4 = 82, and entry 82
        // holds 22. The list must use upper-case letters, or the index leaves the table.
        table[static_cast<std::size_t>((country.code[0] - 'A') * 26 + (country.code[1] - 'A'))] =
            country.length;
    }
    return table;
}();

constexpr std::array<bool, 256> kNotAlphanumeric = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = !isAlphanumeric(static_cast<char>(c));
    }
    return table;
}();

// One lookup per character and no early way out: the texts are short.
bool allAlphanumeric(std::string_view text) {
    bool bad = false;
    for (const char c : text) {
        bad |= kNotAlphanumeric[static_cast<unsigned char>(c)];
    }
    return !bad;
}

// Appends one character to the number so far (a letter adds two digits). The remainder is
// taken only when the number grows large, which saves a division for most characters.
constexpr std::uint64_t appendDigits(std::uint64_t number, char c) {
    number = isDigit(c) ? number * 10 + static_cast<unsigned>(c - '0')
                        : number * 100 + static_cast<unsigned>(c - 'A' + 10);
    // A number left unreduced is below 10^14, so appending a letter keeps it below 10^16, well
    // inside 64 bits. Reducing early does not change the final remainder, because each step only
    // multiplies and adds.
    return number >= 100000000000000ULL ? number % 97 : number;
}

constexpr std::uint64_t kThrees = 0x3030303030303030ULL;

// Eight characters as loaded into a word, first character lowest, as their number when they are
// all digits; nothing otherwise.
std::optional<std::uint64_t> digitsOfWord(std::uint64_t bytes) {
    // Every byte 0x30 to 0x3F, and still below 0x40 with 6 added: '0' to '9'.
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
    if ((bytes & kHigh) != kThrees || ((bytes + 0x0606060606060606ULL) & kHigh) != kThrees) {
        return std::nullopt;
    }
    // Pairs, then fours, then all eight.
    std::uint64_t digits = bytes - kThrees;
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFULL;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFULL;
    digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFULL;
    return digits;
}

std::uint64_t wordAt(const char* text) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    return bytes;
}

// Eight characters that are all digits, as their number; nothing otherwise.
std::optional<std::uint64_t> eightDigits(const char* text) {
    if constexpr (std::endian::native != std::endian::little) {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            if (!isDigit(text[i])) {
                return std::nullopt;
            }
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return value;
    }
    return digitsOfWord(wordAt(text));
}

// 10 to the power of the index, mod 97.
constexpr std::array<std::uint64_t, maxIbanLength + 8> kTensMod97 = [] {
    std::array<std::uint64_t, maxIbanLength + 8> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power = power * 10 % 97;
    }
    return powers;
}();

// The checksum of an IBAN of two letters and then digits only, as most are; nothing for any
// other. Each run of eight digits is weighted by the power of ten of its place, so that the
// remainder is taken once instead of once a run.
std::optional<bool> digitsChecksumHolds(std::string_view iban) {
    if constexpr (std::endian::native != std::endian::little) {
        return std::nullopt;
    }
    const std::size_t size = iban.size();
    if (size < 12 || size > maxIbanLength || !isUpper(iban[0]) || !isUpper(iban[1]) ||
        !isDigit(iban[2]) || !isDigit(iban[3])) {
        return std::nullopt;
    }
    // The rearranged number: the digits after the first four, the letters as two digits each,
    // the check digits; the last six of these have the weight one.
    std::uint64_t sum = (static_cast<std::uint64_t>(iban[0] - 'A' + 10) * 100 +
                         static_cast<std::uint64_t>(iban[1] - 'A' + 10)) *
                            100 +
                        static_cast<std::uint64_t>(iban[2] - '0') * 10 +
                        static_cast<std::uint64_t>(iban[3] - '0');
    const char* const body = iban.data() + 4;
    const std::size_t bodySize = size - 4;
    std::size_t at = 0;
    for (; at + 8 <= bodySize; at += 8) {
        const std::optional<std::uint64_t> eight = digitsOfWord(wordAt(body + at));
        if (!eight) {
            return std::nullopt;
        }
        sum += *eight * kTensMod97[bodySize - at - 8 + 6];
    }
    if (at < bodySize) {
        // The last digits, fewer than eight: the eight characters ending with them, those before
        // them (counted already) taken as zeros.
        const std::size_t before = 8 - (bodySize - at);
        const std::uint64_t counted = (std::uint64_t{1} << (8 * before)) - 1;
        const std::optional<std::uint64_t> rest =
            digitsOfWord((wordAt(body + bodySize - 8) & ~counted) | (kThrees & counted));
        if (!rest) {
            return std::nullopt;
        }
        sum += *rest * kTensMod97[6];
    }
    return sum % 97 == 1;
}

// The number so far followed by the characters, eight digits at a time where they are digits.
std::uint64_t appendText(std::uint64_t number, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            if (const std::optional<std::uint64_t> eight = eightDigits(text.data() + i)) {
                number = number % 97 * 100000000ULL + *eight;
                i += 8;
                continue;
            }
        }
        number = appendDigits(number, text[i]);
        ++i;
    }
    return number;
}

} // namespace

std::string normalizeAccountText(std::string_view typed, std::size_t limit) {
    std::string out;
    out.reserve(std::min(typed.size(), limit));
    for (const char c : typed) {
        // The limit counts kept characters, so the blanks in a pasted, grouped IBAN do not use it
        // up.
        if (out.size() == limit) {
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            continue;
        }
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

std::string groupInFours(std::string_view normalized) {
    std::string out;
    // Room for one blank per full group: 22 characters need 5 blanks. For a multiple of four this
    // is one more than needed, as no blank follows the last group.
    out.reserve(normalized.size() + normalized.size() / 4);
    for (std::size_t i = 0; i < normalized.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            out += ' ';
        }
        out += normalized[i];
    }
    return out;
}

std::size_t sepaIbanLength(std::string_view countryCode) {
    // This guard keeps the index below within 0 to 675; lower-case letters give 0 like an unknown
    // country.
    if (countryCode.size() != 2 || !isUpper(countryCode[0]) || !isUpper(countryCode[1])) {
        return 0;
    }
    return kLengthByCode[static_cast<std::size_t>((countryCode[0] - 'A') * 26 +
                                                  (countryCode[1] - 'A'))];
}

bool ibanChecksumHolds(std::string_view normalized) {
    if (const std::optional<bool> holds = digitsChecksumHolds(normalized)) {
        return *holds;
    }
    // The first four characters go to the end.
    const std::size_t split = std::min<std::size_t>(4, normalized.size());
    const std::uint64_t number =
        appendText(appendText(0, normalized.substr(split)), normalized.substr(0, split));
    return number % 97 == 1;
}

IbanVerdict checkIban(std::string_view normalized) {
    if (normalized.empty()) {
        return IbanVerdict::empty;
    }
    // Two letters and digits only need no test of each character.
    const std::optional<bool> digitsHold = digitsChecksumHolds(normalized);
    if (!digitsHold) {
        if (!allAlphanumeric(normalized)) {
            return IbanVerdict::invalidCharacter;
        }
        if (normalized.size() < 2 || !isUpper(normalized[0]) || !isUpper(normalized[1])) {
            return IbanVerdict::noCountryCode;
        }
    }
    const std::size_t length = sepaIbanLength(normalized.substr(0, 2));
    if (length == 0) {
        return IbanVerdict::unknownCountry;
    }
    if (normalized.size() != length) {
        return IbanVerdict::wrongLength;
    }
    if (digitsHold) {
        return *digitsHold ? IbanVerdict::valid : IbanVerdict::wrongCheckDigits;
    }
    if (!isDigit(normalized[2]) || !isDigit(normalized[3]) || !ibanChecksumHolds(normalized)) {
        return IbanVerdict::wrongCheckDigits;
    }
    return IbanVerdict::valid;
}

BicVerdict checkBic(std::string_view normalized) {
    if (normalized.empty()) {
        return BicVerdict::empty;
    }
    if (!allAlphanumeric(normalized)) {
        return BicVerdict::invalidCharacter;
    }
    // Has to precede the loop, which reads six characters without checking the size.
    if (normalized.size() != 8 && normalized.size() != 11) {
        return BicVerdict::wrongLength;
    }
    // The characters from the seventh on may be letters or digits, which the earlier test has
    // already ensured.
    for (std::size_t i = 0; i < 6; ++i) {
        if (!isUpper(normalized[i])) {
            return BicVerdict::wrongForm;
        }
    }
    return BicVerdict::valid;
}

std::string ibanWarning(std::string_view normalized) {
    switch (checkIban(normalized)) {
    case IbanVerdict::empty:
    case IbanVerdict::valid:
        return {};
    case IbanVerdict::invalidCharacter:
        return "Nur Buchstaben und Ziffern erlaubt";
    case IbanVerdict::noCountryCode:
        return "Die IBAN beginnt mit dem L\xE4nderkennzeichen, z. B. DE";
    case IbanVerdict::unknownCountry:
        // This verdict comes only after two letters were found, so the first two characters can be
        // quoted.
        return "L\xE4nderkennzeichen " + std::string(normalized.substr(0, 2)) +
               " geh\xF6rt nicht zum SEPA-Raum";
    case IbanVerdict::wrongLength:
        return "Eine IBAN aus " + std::string(normalized.substr(0, 2)) + " hat " +
               std::to_string(sepaIbanLength(normalized.substr(0, 2))) + " Stellen, hier sind es " +
               std::to_string(normalized.size());
    case IbanVerdict::wrongCheckDigits:
        // \x96 is the dash in Windows-1252. The literals are split before each "f" because it is a
        // hex digit.
        return "Pr\xFC"
               "fziffer stimmt nicht \x96 bitte Tippfehler pr\xFC"
               "fen";
    }
    return {};
}

std::string bicWarning(std::string_view normalized) {
    switch (checkBic(normalized)) {
    case BicVerdict::empty:
    case BicVerdict::valid:
        return {};
    case BicVerdict::invalidCharacter:
        return "Nur Buchstaben und Ziffern";
    case BicVerdict::wrongLength:
        return "Eine BIC hat 8 oder 11 Stellen";
    case BicVerdict::wrongForm:
        return "Form der BIC: AAAA BB CC (DDD)";
    }
    return {};
}

} // namespace quor::sepa
