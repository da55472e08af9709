#pragma once

#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The arithmetic of one payment: due date, transfer amount, reference line and the running
// totals of printed forms. The transfer editor and the batch tool both compute through it, so
// the two give the same bits for the same input.
namespace quor::fill {

// Rates and factors of the discount, as six-byte reals.
inline constexpr values::SixByteReal kRateTwoPercent =
    values::realFromBytes(0x7B, 0x71, 0x3D, 0x0A, 0xD7, 0x23);
inline constexpr values::SixByteReal kRateThreePercent =
    values::realFromBytes(0x7B, 0x29, 0x5C, 0x8F, 0xC2, 0x75);
inline constexpr values::SixByteReal kPercentDivisor =
    values::realFromBytes(0x87, 0x00, 0x00, 0x00, 0x00, 0x48);
inline constexpr values::SixByteReal kOne =
    values::realFromBytes(0x81, 0x00, 0x00, 0x00, 0x00, 0x00);

// The reference line never grows beyond what the record's field holds.
inline constexpr std::size_t kReferenceLineLimit = 60;

// The invoice amount as typed: the value the reader yields whatever its verdict, and whether
// a transfer amount may be computed from it (accepted, and written without an exponent).
struct InvoiceAmount {
    values::SixByteReal value;
    bool usable = false;
};
[[nodiscard]] InvoiceAmount readInvoiceAmount(std::string_view text);

// (1 - rate) first, then times the invoice amount; the operand order fixes the last bit.
// Nothing when the result leaves the range of the numbers.
[[nodiscard]] std::optional<values::SixByteReal> transferAmount(values::SixByteReal invoiceAmount,
                                                                values::SixByteReal discountRate);

// The rate of a custom percentage read as an unsigned number. Taken as a signed word, 0 and
// 32768 upwards are refused.
[[nodiscard]] std::optional<values::SixByteReal> customDiscountRate(int percent);

// The invoice date text advanced by the term; nothing when the text is no valid date.
[[nodiscard]] std::optional<values::DateNumber> dueDate(std::string_view invoiceDate,
                                                        std::uint8_t termDays);

// With "sofort" the form carries the day it is filled in.
[[nodiscard]] values::DateNumber immediateDate(const values::Clock& clock);

// " vom " and the date for a valid invoice date, otherwise empty.
[[nodiscard]] std::string invoiceDateSuffix(std::string_view invoiceDate);

// The three parts of the reference line: the template's stored line, the invoice number and
// the date suffix, joined without a separator.
struct ReferenceParts {
    std::string base;
    std::string invoiceNumber;
    std::string dateSuffix;

    [[nodiscard]] bool fits() const;
    [[nodiscard]] std::string composed() const;
    // The line with the number left out; it may still exceed the field.
    [[nodiscard]] std::string withoutNumber() const;
    // What the line reads once the number has been typed: all three parts when they fit.
    [[nodiscard]] std::string afterNumber() const;
};

// Forms printed and the sum of their amounts, since the editor opened.
class PrintedTotals {
public:
    // Counts the form; false when the sum would leave the range of the numbers, and then the
    // sum stays as it was.
    bool add(values::SixByteReal amount);

    [[nodiscard]] std::uint16_t count() const { return count_; }
    [[nodiscard]] values::SixByteReal sum() const { return sum_; }

private:
    std::uint16_t count_ = 0;
    values::SixByteReal sum_{};
};

// What is said when PrintedTotals::add refuses, Windows-1252.
inline constexpr std::string_view kSumOverflowMessage =
    "Die Summe wird zu gro\xDF. Der Betrag dieses Formulars wurde nicht hinzugez\xE4hlt.";

} // namespace quor::fill
