#include "fill/payment.h"

#include "values/amount_text.h"

namespace quor::fill {

InvoiceAmount readInvoiceAmount(std::string_view text) {
    const AmountParse parsed = parseAmount(text);
    return {parsed.value, parsed.valid && text.find_first_of("eE") == std::string_view::npos};
}

std::optional<SixByteReal> transferAmount(SixByteReal invoiceAmount, SixByteReal discountRate) {
    const std::optional<SixByteReal> factor = realSubtract(kOne, discountRate);
    return factor ? realMultiply(*factor, invoiceAmount) : std::nullopt;
}

std::optional<SixByteReal> customDiscountRate(int percent) {
    const auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(percent));
    if (word <= 0) {
        return std::nullopt;
    }
    return realDivide(realFromInteger(word), kPercentDivisor);
}

std::optional<DateNumber> dueDate(std::string_view invoiceDate, std::uint8_t termDays) {
    DateReading date = readDate(invoiceDate);
    if (!date.valid) {
        return std::nullopt;
    }
    advanceDate(date.day, date.month, date.year, termDays);
    return packDate(date.day, date.month, date.year);
}

DateNumber immediateDate(const Clock& clock) {
    const CalendarDay today = todayDate(clock);
    return packDate(today.day, today.month, today.year);
}

std::string invoiceDateSuffix(std::string_view invoiceDate) {
    const DateReading date = readDate(invoiceDate);
    if (!date.valid) {
        return {};
    }
    return " vom " + dateText(packDate(date.day, date.month, date.year));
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
    return fits() ? composed() : withoutNumber();
}

bool PrintedTotals::add(SixByteReal amount) {
    ++count_;
    const std::optional<SixByteReal> sum = realAdd(sum_, amount);
    if (!sum) {
        return false;
    }
    sum_ = *sum;
    return true;
}

} // namespace quor::fill
