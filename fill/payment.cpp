/*
 * Computes the values a payment form needs in small steps over six-byte reals and packed dates.
 * Only PrintedTotals carries state from one call to the next. Failure comes back as an empty
 * optional, an empty string or false, so a caller tests the result before going on.
 */
#include "fill/payment.h"

#include "values/amount_text.h"

namespace quor::fill {

using values::packDate;
using values::SixByteReal;

InvoiceAmount readInvoiceAmount(std::string_view text) {
    const values::AmountParse parsed = values::parseAmount(text);
    return {parsed.value, parsed.valid && text.find_first_of("eE") == std::string_view::npos};
}

std::optional<SixByteReal> transferAmount(SixByteReal invoiceAmount, SixByteReal discountRate) {
    const std::optional<SixByteReal> factor = values::realSubtract(kOne, discountRate);
    return factor ? values::realMultiply(*factor, invoiceAmount) : std::nullopt;
}

std::optional<SixByteReal> customDiscountRate(int percent) {
    // Only the low sixteen bits count, read with a sign: 40000 becomes -25536 and is refused
    // below.
    const auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(percent));
    if (word <= 0) {
        return std::nullopt;
    }
    return values::realDivide(values::realFromInteger(word), kPercentDivisor);
}

std::optional<values::DateNumber> dueDate(std::string_view invoiceDate, std::uint8_t termDays) {
    values::DateReading date = values::readDate(invoiceDate);
    if (!date.valid) {
        return std::nullopt;
    }
    // Changes the three parts in place, so the packing below sees the later day.
    values::advanceDate(date.day, date.month, date.year, termDays);
    return packDate(date.day, date.month, date.year);
}

values::DateNumber immediateDate(const values::Clock& clock) {
    const values::CalendarDay today = values::todayDate(clock);
    return packDate(today.day, today.month, today.year);
}

std::string invoiceDateSuffix(std::string_view invoiceDate) {
    const values::DateReading date = values::readDate(invoiceDate);
    if (!date.valid) {
        return {};
    }
    return " vom " + values::dateText(packDate(date.day, date.month, date.year));
}

bool ReferenceParts::fits() const {
    return base.size() + invoiceNumber.size() + dateSuffix.size() <= kReferenceLineLimit;
}

std::string ReferenceParts::composed() const {
    return base + invoiceNumber + dateSuffix;
}

std::string ReferenceParts::withoutNumber() const {
    return base + dateSuffix;
}

std::string ReferenceParts::afterNumber() const {
    // With 50, 8 and 15 characters the sum is 73, above 60, so the number is dropped and 65
    // remain.
    return fits() ? composed() : withoutNumber();
}

bool PrintedTotals::add(SixByteReal amount) {
    // Counted before the addition, so a refused amount still counts; sixteen bits wrap to 0 after
    // 65535.
    ++count_;
    const std::optional<SixByteReal> sum = values::realAdd(sum_, amount);
    if (!sum) {
        return false;
    }
    sum_ = *sum;
    return true;
}

} // namespace quor::fill
