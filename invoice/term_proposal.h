#pragma once

#include "invoice/invoice.h"
#include "values/calendar_date.h"

#include <optional>
#include <string>

namespace quor::invoice {

// Which of the transfer editor's terms (sofort, 10, 14, 30 days) and discounts (none, a whole
// percentage) to propose for an invoice's payment terms. The proposal never pays later than an
// offer's deadline and never deducts more than the offer allows: what the editor cannot say
// exactly is rounded towards paying earlier and deducting less, and the note says so.
struct TermProposal {
    int termDays = 0;        // 0 for "sofort", else 10, 14 or 30
    int discountPercent = 0; // whole percent off; 0 for none
    // The offer the proposal follows, if one is still open.
    std::optional<Discount> offer;
    values::DateNumber deadline = 0; // the last day of that offer, or the due date followed
    bool expressedExactly = true;
    bool offersExpired = false; // the invoice offers a discount, but every deadline is past
    // German (UTF-8): why the proposal differs from the invoice; empty when it does not.
    std::string note;
};

// The editor's terms, shortest first.
inline constexpr int kTermChoices[] = {10, 14, 30};

// For the invoice read on `today`: of the offers whose deadline (issue date + days) is not past,
// the one that ends first; without one, no discount and a term that keeps the due date.
[[nodiscard]] TermProposal proposeTerms(const Invoice& invoice, values::CalendarDay today);

} // namespace quor::invoice
