#include "sepa/iban.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace quor::sepa {

namespace {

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
    return number >= 100000000000000ULL ? number % 97 : number;
}

// Eight characters that are all digits, as their number; nothing otherwise.
std::optional<std::uint64_t> eightDigits(const char* text) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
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
    // Every byte 0x30 to 0x3F, and still below 0x40 with 6 added: '0' to '9'.
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
    constexpr std::uint64_t kThrees = 0x3030303030303030ULL;
    if ((bytes & kHigh) != kThrees || ((bytes + 0x0606060606060606ULL) & kHigh) != kThrees) {
        return std::nullopt;
    }
    // The first character is the lowest byte: pairs, then fours, then all eight.
    std::uint64_t digits = bytes - kThrees;
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFULL;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFULL;
    digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFULL;
    return digits;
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
    if (countryCode.size() != 2 || !isUpper(countryCode[0]) || !isUpper(countryCode[1])) {
        return 0;
    }
    return kLengthByCode[static_cast<std::size_t>((countryCode[0] - 'A') * 26 +
                                                  (countryCode[1] - 'A'))];
}

bool ibanChecksumHolds(std::string_view normalized) {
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
    if (!allAlphanumeric(normalized)) {
        return IbanVerdict::invalidCharacter;
    }
    if (normalized.size() < 2 || !isUpper(normalized[0]) || !isUpper(normalized[1])) {
        return IbanVerdict::noCountryCode;
    }
    const std::size_t length = sepaIbanLength(normalized.substr(0, 2));
    if (length == 0) {
        return IbanVerdict::unknownCountry;
    }
    if (normalized.size() != length) {
        return IbanVerdict::wrongLength;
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
    if (normalized.size() != 8 && normalized.size() != 11) {
        return BicVerdict::wrongLength;
    }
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
        return "L\xE4nderkennzeichen " + std::string(normalized.substr(0, 2)) +
               " geh\xF6rt nicht zum SEPA-Raum";
    case IbanVerdict::wrongLength:
        return "Eine IBAN aus " + std::string(normalized.substr(0, 2)) + " hat " +
               std::to_string(sepaIbanLength(normalized.substr(0, 2))) + " Stellen, hier sind es " +
               std::to_string(normalized.size());
    case IbanVerdict::wrongCheckDigits:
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
