/*
 * Checks how proposeTerms maps an invoice's discounts and due date, seen from a given day, to a
 * payment term in days and a whole discount percentage. A table of cases is turned into Invoice
 * objects by invoiceOf, and each proposal is compared by term, percentage, the flag for an exact
 * match and a fragment of the note. The day of reading is passed in, so the results do not depend
 * on the clock. A last test looks at the chosen offer and its deadline.
 */
#include "invoice/term_proposal.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quor::invoice {

using values::DateNumber;
namespace {

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. After a
// failed read the test goes on with a default Money instead of dereferencing an empty optional.
Money money(const char* text) {
    const std::optional<Money> value = readDecimal(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Money{});
}

struct Offer {
    int days;
    const char* percent;
    const char* base; // "" for none
};

struct Case {
    const char* name;
    DateNumber issue;
    DateNumber due;
    const char* amount;
    // The order is that of the invoice, not of the deadlines; one case lists the 14 day offer
    // before the 7 day one and still expects the earlier deadline to win.
    std::vector<Offer> offers;
    values::CalendarDay today;
    int term;
    int percent;
    bool exact;
    const char* note; // a part of the note; "" for none at all
};

// Fills only the dates, the amount and the discounts. The expected values and the day of reading
// stay in the case.
Invoice invoiceOf(const Case& c) {
    Invoice invoice;
    invoice.issueDate = c.issue;
    invoice.dueDate = c.due;
    invoice.amountDue = money(c.amount);
    for (const Offer& offer : c.offers) {
        Discount discount{offer.days, money(offer.percent), std::nullopt};
        // An empty text means no base at all, so the discount applies to the whole amount; passing
        // "" to money would be an attempt to read a number.
        if (*offer.base != '\0') {
            discount.base = money(offer.base);
        }
        invoice.discounts.push_back(discount);
    }
    return invoice;
}

// Issued on 14 December 2026; most cases are read on the 20th.
constexpr DateNumber kIssue = 20261214;
// Thirty days after kIssue: 17 days to 31 December and 13 more, which is why the net case expects
// a term of 30.
constexpr DateNumber kDue = 20270113;
constexpr values::CalendarDay kRead{20, 12, 2026};

TEST(TermProposal, ProposesWhatNeverPaysLaterOrDeductsMore) {
    // Terms count from the issue date, and the expected ones are 0, 10, 14 or 30 days. An offer of
    // 45 days becomes 30 and one of 7 days becomes 0, since 10 would end after its deadline.
    // Percentages are cut to whole numbers: 1.50 gives 1 and 0.50 gives 0. With a smaller base the
    // deduction is related to the whole amount: 3 % of 500.00 is 15.00, or 1.5 % of 1000.00, which
    // gives 1.
    const Case cases[] = {
        {"exact offer", kIssue, kDue, "1000.00", {{14, "2.00", ""}}, kRead, 14, 2, true, ""},
        {"three percent", kIssue, kDue, "1000.00", {{30, "3.00", ""}}, kRead, 30, 3, true, ""},
        {"free percentage", kIssue, kDue, "1000.00", {{10, "5.00", ""}}, kRead, 10, 5, true, ""},
        {"seven days pay at once",
         kIssue,
         kDue,
         "1000.00",
         {{7, "2.00", ""}},
         kRead,
         0,
         2,
         false,
         "\xE2\x80\x9Esofort\xE2\x80\x9C"},
        {"45 days take 30",
         kIssue,
         kDue,
         "1000.00",
         {{45, "2.00", ""}},
         kRead,
         30,
         2,
         false,
         "binnen 45 Tagen"},
        {"half percents round down",
         kIssue,
         kDue,
         "1000.00",
         {{10, "1.50", ""}},
         kRead,
         10,
         1,
         false,
         "1,50 % Skonto"},
        {"below one percent is net",
         kIssue,
         kDue,
         "1000.00",
         {{14, "0.50", ""}},
         kRead,
         14,
         0,
         false,
         "\xE2\x80\x9Eohne Abzug\xE2\x80\x9C"},
        {"first deadline first",
         kIssue,
         kDue,
         "1000.00",
         {{14, "2.00", ""}, {7, "3.00", ""}},
         kRead,
         0,
         3,
         false,
         "bis 21.12.2026"},
        {"past offer skipped",
         kIssue,
         kDue,
         "1000.00",
         {{7, "3.00", ""}, {14, "2.00", ""}},
         {22, 12, 2026},
         14,
         2,
         true,
         ""},
        {"deadline day itself",
         kIssue,
         kDue,
         "1000.00",
         {{14, "2.00", ""}},
         {28, 12, 2026},
         14,
         2,
         true,
         ""},
        // Ten days would date the form before today: at once keeps the deadline.
        {"no term in the past",
         kIssue,
         kDue,
         "1000.00",
         {{12, "2.00", ""}},
         {25, 12, 2026},
         0,
         2,
         false,
         "binnen 12 Tagen"},
        {"smaller base",
         kIssue,
         kDue,
         "1000.00",
         {{14, "3.00", "500.00"}},
         kRead,
         14,
         1,
         false,
         "auf 500,00 Euro"},
        {"base of the whole",
         kIssue,
         kDue,
         "1000.00",
         {{14, "2.00", "1000.00"}},
         kRead,
         14,
         2,
         true,
         ""},
        {"expired keeps the due date",
         kIssue,
         kDue,
         "1000.00",
         {{14, "2.00", ""}},
         {10, 1, 2027},
         30,
         0,
         false,
         "abgelaufen (bis 28.12.2026)"},
        {"net until the due date", kIssue, kDue, "1000.00", {}, kRead, 30, 0, true, ""},
        {"net due in 20 days", kIssue, 20270103, "1000.00", {}, kRead, 14, 0, true, ""},
        {"net without due date", kIssue, 0, "1000.00", {}, kRead, 0, 0, true, ""},
        {"overdue",
         kIssue,
         kDue,
         "1000.00",
         {},
         {20, 1, 2027},
         0,
         0,
         true,
         "war am 13.1.2027 f\xC3\xA4llig"},
        {"no issue date",
         0,
         kDue,
         "1000.00",
         {{14, "2.00", ""}},
         kRead,
         0,
         0,
         false,
         "Ohne Rechnungsdatum"},
        {"across the year",
         20261220,
         0,
         "80.00",
         {{14, "2.00", ""}},
         {2, 1, 2027},
         14,
         2,
         true,
         ""},
    };
    for (const Case& c : cases) {
        const TermProposal proposal = proposeTerms(invoiceOf(c), c.today);
        EXPECT_EQ(proposal.termDays, c.term) << c.name;
        EXPECT_EQ(proposal.discountPercent, c.percent) << c.name;
        EXPECT_EQ(proposal.expressedExactly, c.exact) << c.name;
        // An empty expectation demands an empty note, as searching for "" would succeed in every
        // text. Otherwise a fragment is enough, so the rest of the wording may change.
        if (*c.note == '\0') {
            EXPECT_EQ(proposal.note, "") << c.name;
        } else {
            EXPECT_NE(proposal.note.find(c.note), std::string::npos)
                << c.name << ": " << proposal.note;
        }
    }
}

TEST(TermProposal, NamesTheOfferAndItsDeadline) {
    // The term, percentage and flag are fillers here, because this test reads only the proposal
    // and never compares them.
    Case c{"", kIssue, kDue, "1000.00", {{7, "2.00", ""}}, kRead, 0, 0, false, ""};
    const TermProposal proposal = proposeTerms(invoiceOf(c), kRead);
    ASSERT_TRUE(proposal.offer.has_value());
    EXPECT_EQ(proposal.offer->days, 7);
    // Issue day 14 December plus 7 days, as a number in the form year, month, day.
    EXPECT_EQ(proposal.deadline, 20261221);
    EXPECT_FALSE(proposal.offersExpired);
}

} // namespace
} // namespace quor::invoice
