/*
 * Maps an invoice's payment terms onto the few terms and whole percentages the transfer editor
 * offers. proposeTerms picks the open discount that ends first and lets follow translate it;
 * without one it falls back to the due date and no discount. Dates are compared as day counts
 * since the epoch, amounts and percentages as integers in hundredths, so neither month ends nor
 * floating point matter. Rounding goes towards an earlier payment and a smaller deduction.
 */
#include "invoice/term_proposal.h"

#include "payments/banking_calendar.h"

#include <cstdint>
#include <cstdlib>

namespace quor::invoice {

using values::dateText;

namespace {

// A two-decimal amount in hundredths, read from its text so that no rounding enters.
std::int64_t hundredths(const Money& money) {
    // Digits are appended and the point is skipped: "-12.50" gives -1250. This holds only for text
    // with exactly two decimals.
    std::int64_t value = 0;
    bool negative = false;
    for (const char c : money.text()) {
        if (c == '-') {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
        }
    }
    return negative ? -value : value;
}

long dayNumber(values::DateNumber date) {
    return payments::daysSinceEpoch(payments::calendarDayOf(date));
}

values::DateNumber dateAt(long day) {
    return payments::dateNumberOf(payments::dayFromEpoch(day));
}

std::string termName(int days) {
    return days == 0 ? std::string("\xE2\x80\x9Esofort\xE2\x80\x9C")
                     : "\xE2\x80\x9E" + std::to_string(days) + " Tage\xE2\x80\x9C";
}

std::string discountName(int percent) {
    return percent == 0 ? std::string("\xE2\x80\x9Eohne Abzug\xE2\x80\x9C")
                        : std::to_string(percent) + " %";
}

// The longest of the editor's terms that ends on or before `lastDay` and not before today.
int termUntil(long issueDay, long lastDay, long today) {
    // The choices ascend, so the last match is the longest. Issued on day 100 with last day 114
    // and today 105, both 10 and 14 fit and 14 is returned; today 112 leaves only 14. If none
    // fits, 0 means paying at once.
    int chosen = 0;
    for (const int days : kTermChoices) {
        if (issueDay + days <= lastDay && issueDay + days >= today) {
            chosen = days;
        }
    }
    return chosen;
}

// Precondition: the offer has a positive percentage and its deadline is not past; proposeTerms
// filters for that.
void follow(TermProposal& proposal, const Invoice& invoice, const Discount& offer, long issueDay,
            long today) {
    proposal.offer = offer;
    proposal.deadline = dateAt(issueDay + offer.days);
    proposal.termDays = termUntil(issueDay, issueDay + offer.days, today);
    const bool termExact = proposal.termDays == offer.days;

    // The percentage the editor may take off the whole amount: on a smaller base the invoice
    // allows less of the whole.
    const std::int64_t percent = hundredths(offer.percent);
    std::int64_t allowed = percent;
    bool onBase = false;
    bool remainder = false;
    if (offer.base && invoice.amountDue && invoice.amountDue->positive()) {
        // The base may carry a minus sign; only its size counts for the share.
        const std::int64_t base = std::llabs(hundredths(*offer.base));
        const std::int64_t amount = hundredths(*invoice.amountDue);
        if (base != amount) {
            onBase = true;
            // Scales the percentage to the whole amount. 3.00 % on a base of 500.00 with 1000.00
            // due is 300 * 50000 / 100000 = 150, that is 1.50 %. The remainder is kept because the
            // division cuts off: without it 1.005 % would pass for exactly 1 %.
            allowed = percent * base / amount;
            remainder = percent * base % amount != 0;
        }
    }
    // Rounds down to whole percent, 250 to 2, and caps at 100 before the cast to int.
    proposal.discountPercent = static_cast<int>(allowed > 10000 ? 100 : allowed / 100);
    const bool discountExact = !remainder && allowed % 100 == 0 && allowed <= 10000;
    // An offer that the form can express exactly needs no note, and expressedExactly keeps its
    // default of true.
    if (termExact && discountExact) {
        return;
    }
    proposal.expressedExactly = false;
    std::string note = "Die Rechnung gew\xC3\xA4hrt " + offer.percent.germanText() +
                       " % Skonto bei Zahlung binnen " + std::to_string(offer.days) +
                       " Tagen (bis " + dateText(proposal.deadline) + ")";
    if (onBase) {
        note += " auf " + offer.base->germanText() + " Euro";
    }
    note += ". Das Formular kennt nur sofort, 10, 14 oder 30 Tage und ganze Prozent:";
    note += " vorgeschlagen sind " + termName(proposal.termDays) + " und " +
            discountName(proposal.discountPercent) + ".";
    proposal.note = note;
}

} // namespace

TermProposal proposeTerms(const Invoice& invoice, values::CalendarDay today) {
    TermProposal proposal;
    const long todayDay = payments::daysSinceEpoch(today);
    bool offered = false;
    const Discount* open = nullptr;
    if (invoice.issueDate > 0) {
        const long issueDay = dayNumber(invoice.issueDate);
        for (const Discount& offer : invoice.discounts) {
            if (!offer.percent.positive() || offer.days < 0) {
                continue;
            }
            offered = true;
            // The deadline day itself still counts as open.
            if (issueDay + offer.days < todayDay) {
                continue;
            }
            // The offer that ends first; of two ending together, the larger.
            if (open == nullptr || offer.days < open->days ||
                (offer.days == open->days &&
                 hundredths(offer.percent) > hundredths(open->percent))) {
                open = &offer;
            }
        }
        if (open != nullptr) {
            // An open offer decides alone: the due date is not looked at, since the discount's
            // deadline sets the payment day.
            follow(proposal, invoice, *open, issueDay, todayDay);
            return proposal;
        }
        if (offered) {
            // Every usable offer is past here, and the note names the latest deadline. Negative
            // days need no check: at least one offer has zero or more days and ends later.
            long last = 0;
            for (const Discount& offer : invoice.discounts) {
                if (offer.percent.positive() && issueDay + offer.days > last) {
                    last = issueDay + offer.days;
                }
            }
            proposal.offersExpired = true;
            proposal.expressedExactly = false;
            proposal.note = "Die Skontofrist ist abgelaufen (bis " + dateText(dateAt(last)) +
                            "): vorgeschlagen ist \xE2\x80\x9Eohne Abzug\xE2\x80\x9C.";
        }
        // Reached only without an open offer, so the discount stays 0. For a due date already
        // past, termUntil finds nothing that fits and returns 0, paying at once.
        if (invoice.dueDate > 0) {
            const long dueDay = dayNumber(invoice.dueDate);
            proposal.deadline = invoice.dueDate;
            proposal.termDays = termUntil(issueDay, dueDay, todayDay);
            if (dueDay < todayDay) {
                // Appended after the note on expired offers, if there is one, with a blank
                // between.
                proposal.note += std::string(proposal.note.empty() ? "" : " ") +
                                 "Die Rechnung war am " + dateText(invoice.dueDate) +
                                 " f\xC3\xA4llig.";
            }
        }
        return proposal;
    }
    // Without an issue date no deadline can be computed, so the defaults of 0 days and 0 percent
    // stand. A note is added only if there was a discount to lose.
    for (const Discount& offer : invoice.discounts) {
        offered = offered || offer.percent.positive();
    }
    if (offered) {
        proposal.expressedExactly = false;
        proposal.note = "Ohne Rechnungsdatum l\xC3\xA4sst sich die Skontofrist nicht bestimmen: "
                        "vorgeschlagen ist \xE2\x80\x9Eohne Abzug\xE2\x80\x9C.";
    }
    return proposal;
}

} // namespace quor::invoice
