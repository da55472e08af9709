#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quor::sepa {

inline constexpr std::size_t maxIbanLength = 34;
inline constexpr std::size_t maxBicLength = 11;

// What a user typed or pasted, as it is kept: blanks and other white space dropped (as are
// control characters and bytes outside ASCII, which no IBAN or BIC holds), letters a to z
// upper-cased, every other character kept so that the check can point at it. Cut to `limit`
// characters.
[[nodiscard]] std::string normalizeAccountText(std::string_view typed, std::size_t limit);

// An IBAN for reading: groups of four separated by one blank ("DE89 3704 0044 0532 0130 00").
[[nodiscard]] std::string groupInFours(std::string_view normalized);

// Number of characters an IBAN of the country has, 0 for a country outside the SEPA area.
[[nodiscard]] std::size_t sepaIbanLength(std::string_view countryCode);

enum class IbanVerdict : std::uint8_t {
    empty,
    valid,
    invalidCharacter, // something else than A-Z and 0-9
    noCountryCode,    // does not start with two letters
    unknownCountry,   // a country outside the SEPA area
    wrongLength,      // not the length the country's IBANs have
    wrongCheckDigits, // ISO 13616: the number taken mod 97 is not 1
};

// Checks a normalised IBAN (see normalizeAccountText).
[[nodiscard]] IbanVerdict checkIban(std::string_view normalized);

// ISO 7064 mod 97-10 over the IBAN with its first four characters moved to the end, letters
// counting 10 to 35. Needs A-Z and 0-9 only and at least four characters.
[[nodiscard]] bool ibanChecksumHolds(std::string_view normalized);

enum class BicVerdict : std::uint8_t {
    empty,
    valid,
    invalidCharacter,
    wrongLength, // neither 8 nor 11 characters
    wrongForm,   // not AAAA BB CC (DDD): four letters of the bank, two of the country
};

[[nodiscard]] BicVerdict checkBic(std::string_view normalized);

// A short German note for the field, Windows-1252; empty for a valid or empty value.
[[nodiscard]] std::string ibanWarning(std::string_view normalized);
[[nodiscard]] std::string bicWarning(std::string_view normalized);

} // namespace quor::sepa
