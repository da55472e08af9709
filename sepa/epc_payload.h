#pragma once

#include "values/six_byte_real.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quor::sepa {

// Limits of the EPC QR code (EPC069-12, version 002).
inline constexpr std::size_t maxGiroCodeNameLength = 70;        // characters
inline constexpr std::size_t maxGiroCodeRemittanceLength = 140; // characters
inline constexpr std::size_t maxGiroCodePayloadBytes = 331;     // UTF-8 bytes

// What a GiroCode carries, as the form holds it: texts in Windows-1252, the IBAN and BIC
// normalised.
struct GiroCodeForm {
    std::string_view recipientName;
    std::string_view recipientIban;
    std::string_view recipientBic;
    values::SixByteReal amount;
    std::string_view purposeLine;
    std::string_view referenceLine;
};

enum class GiroCodeField : std::uint8_t {
    none,
    recipientName,
    recipientIban,
    recipientBic,
    amount,
    remittance, // purpose and reference line together
    payload,    // the whole code
};

enum class GiroCodeProblem : std::uint8_t {
    none,
    missing,
    tooLong,
    invalid,
    negative,
};

struct GiroCodePayload {
    // The payload in UTF-8, lines separated by LF; empty when it cannot be built.
    std::string bytes;
    GiroCodeField field = GiroCodeField::none;
    GiroCodeProblem problem = GiroCodeProblem::none;
    // The amount as the code writes it, "12.34".
    std::string amountText;
    // Purpose and reference line joined, Windows-1252.
    std::string remittance;

    [[nodiscard]] bool ok() const { return problem == GiroCodeProblem::none; }
};

// Builds the payload: BCD, 002, 1 (UTF-8), SCT, BIC (may be empty), name, IBAN, EUR and the
// amount, an empty purpose code, an empty structured reference, then the remittance text.
// Empty elements at the end are left off, and there is no line break after the last one.
[[nodiscard]] GiroCodePayload buildGiroCode(const GiroCodeForm& form);

// Why the code cannot be made, in German (Windows-1252); empty when it can.
[[nodiscard]] std::string giroCodeProblemText(const GiroCodeForm& form,
                                              const GiroCodePayload& payload);

// What the code holds, for reading beside it: one line each for name, IBAN (grouped), BIC,
// amount and purpose; Windows-1252, lines separated by LF.
[[nodiscard]] std::string giroCodeSummary(const GiroCodeForm& form, const GiroCodePayload& payload);

} // namespace quor::sepa
