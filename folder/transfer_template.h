#pragma once

#include "values/six_byte_real.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quor::folder {

// The text fields of a template. Each is a zero-terminated Windows-1252 string that fills a
// fixed part of the record, terminator included.
enum class TextField : std::uint8_t {
    recipientName,
    recipientAccount,
    bankCode,
    bankName,
    purposeLine1,
    referenceLine,
    payerName,
    payerAccount,
};

struct FieldLayout {
    std::size_t offset;
    std::size_t size; // terminator included
};

inline constexpr std::array<TextField, 8> kTextFields = {
    TextField::recipientName, TextField::recipientAccount, TextField::bankCode,
    TextField::bankName,      TextField::purposeLine1,     TextField::referenceLine,
    TextField::payerName,     TextField::payerAccount,
};

[[nodiscard]] constexpr FieldLayout fieldLayout(TextField field) {
    switch (field) {
    case TextField::recipientName:
        return {4, 61};
    case TextField::recipientAccount:
        return {65, 15};
    case TextField::bankCode:
        return {80, 11};
    case TextField::bankName:
        return {91, 61};
    case TextField::purposeLine1:
        return {158, 61};
    case TextField::referenceLine:
        return {219, 61};
    case TextField::payerName:
        return {280, 61};
    case TextField::payerAccount:
        return {341, 15};
    }
    return {0, 0};
}

// Longest text a field can hold.
[[nodiscard]] constexpr std::size_t maxTextLength(TextField field) {
    return fieldLayout(field).size - 1;
}

// One transfer template: 364 bytes, stored in folder files exactly as held here. The bytes
// behind a text's terminator are kept as they are; they belong to the stored record.
class TransferTemplate {
public:
    static constexpr std::size_t size = 364;
    using Bytes = std::array<std::uint8_t, size>;

    static constexpr std::size_t formDateOffset = 0;
    static constexpr std::size_t amountOffset = 152;
    static constexpr std::size_t discountRateOffset = 356;
    static constexpr std::size_t termDaysOffset = 362;
    static constexpr std::size_t reservedOffset = 363;

    TransferTemplate() = default;
    explicit TransferTemplate(std::span<const std::uint8_t, size> bytes);

    [[nodiscard]] const Bytes& bytes() const { return bytes_; }

    // Signed 32-bit date number, 0 for no date.
    [[nodiscard]] std::int32_t formDate() const;
    void setFormDate(std::int32_t date);

    // The text up to its terminator (or to the end of the field when a damaged record has
    // none).
    [[nodiscard]] std::string_view text(TextField field) const;
    // Writes the text and its terminator and leaves the bytes behind alone. A text longer than
    // the field allows is cut to maxTextLength; the result says whether all of it fitted.
    bool setText(TextField field, std::string_view text);
    // The whole field, terminator and the bytes behind it included.
    [[nodiscard]] std::span<const std::uint8_t> fieldBytes(TextField field) const;

    [[nodiscard]] std::string_view recipientName() const { return text(TextField::recipientName); }

    [[nodiscard]] values::SixByteReal amount() const { return realAt(amountOffset); }
    void setAmount(const values::SixByteReal& value) { setRealAt(amountOffset, value); }
    // A fraction: 0.02 means 2 %.
    [[nodiscard]] values::SixByteReal discountRate() const { return realAt(discountRateOffset); }
    void setDiscountRate(const values::SixByteReal& value) { setRealAt(discountRateOffset, value); }

    // Payment term in days: 0, 10, 14 or 30.
    [[nodiscard]] std::uint8_t termDays() const { return bytes_[termDaysOffset]; }
    void setTermDays(std::uint8_t days) { bytes_[termDaysOffset] = days; }
    [[nodiscard]] std::uint8_t reserved() const { return bytes_[reservedOffset]; }
    void setReserved(std::uint8_t value) { bytes_[reservedOffset] = value; }

    friend bool operator==(const TransferTemplate&, const TransferTemplate&) = default;

private:
    [[nodiscard]] values::SixByteReal realAt(std::size_t offset) const;
    void setRealAt(std::size_t offset, const values::SixByteReal& value);

    Bytes bytes_{};
};

// Empties the record: no date, every text empty (only the first byte of each field is
// cleared), amount, discount, term and the reserved byte zero.
void clearTemplate(TransferTemplate& record);

// Order of recipient names: a to z count as A to Z, every other byte keeps its value, bytes
// compare unsigned, and a text that is the start of another comes first. Returns -1, 0 or 1.
[[nodiscard]] int compareNames(std::string_view a, std::string_view b);

// The collection order: by recipient name only.
[[nodiscard]] inline int compareTemplates(const TransferTemplate& a, const TransferTemplate& b) {
    return compareNames(a.recipientName(), b.recipientName());
}

} // namespace quor::folder
