/*
 * Checks how readSkontoTerms sorts payment terms text into offers and broken lines. Each test
 * passes in a literal and looks at the two lists that come back: the offers in reading order, and
 * the lines that look like an offer but break the grammar. The cases run from accepted lines with
 * blanks and free text around them, through text with no offer, to a table of single mistakes and
 * the line break an offer needs. Sizes are asserted before elements are indexed, so a wrong count
 * ends the test instead of reading past a vector.
 */
#include "invoice/skonto.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {
namespace {

struct Offer {
    int days;
    std::string percent;
    std::string base; // empty for none
};

// Turns the amounts into text, so the tests compare the decimals too: "1.50" would not equal
// "1.5". A missing base becomes "", because the optional may only be dereferenced when it is set.
std::vector<Offer> offersOf(const SkontoTerms& terms) {
    std::vector<Offer> out;
    for (const Discount& d : terms.offers) {
        out.push_back({d.days, d.percent.text(), d.base ? d.base->text() : ""});
    }
    return out;
}

TEST(SkontoTerms, ReadsEveryOfferWithFreeTextAndBlanksAround) {
    // The leading blanks, the tab and the \r before a line break must not spoil a line. A
    // percentage of 0.00 and a negative base are valid, and the free text at both ends lands in
    // neither list.
    const SkontoTerms terms =
        readSkontoTerms("Zahlbar binnen 30 Tagen netto.\n"
                        "  #SKONTO#TAGE=7#PROZENT=2.00#\n"
                        "\t#SKONTO#TAGE=14#PROZENT=1.50#BASISBETRAG=-3.21#  \r\n"
                        "#SKONTO#TAGE=30#PROZENT=0.00#BASISBETRAG=1200.00#\n"
                        "Danke.");
    EXPECT_TRUE(terms.brokenLines.empty());
    const std::vector<Offer> offers = offersOf(terms);
    ASSERT_EQ(offers.size(), 3U);
    EXPECT_EQ(offers[0].days, 7);
    EXPECT_EQ(offers[0].percent, "2.00");
    EXPECT_EQ(offers[0].base, "");
    EXPECT_EQ(offers[1].days, 14);
    EXPECT_EQ(offers[1].percent, "1.50");
    EXPECT_EQ(offers[1].base, "-3.21");
    EXPECT_EQ(offers[2].days, 30);
    EXPECT_EQ(offers[2].base, "1200.00");
    // The largest numbers the lines may carry are read exactly.
    const SkontoTerms large =
        readSkontoTerms("#SKONTO#TAGE=99999#PROZENT=100.00#BASISBETRAG=-999999999.99#\n");
    ASSERT_EQ(large.offers.size(), 1U);
    EXPECT_EQ(large.offers[0].days, 99999);
    EXPECT_EQ(large.offers[0].percent.text(), "100.00");
    EXPECT_EQ(large.offers[0].base->text(), "-999999999.99");
}

TEST(SkontoTerms, FreeTextAloneHasNoOfferAndNothingBroken) {
    // The # in "Rechnung #123" does not turn free text into a broken offer, whereas "siehe
    // #SKONTO#..." in the table below is reported.
    for (const std::string_view text :
         {"", "\n\n", "Zahlbar sofort ohne Abzug", "Rechnung #123 bitte angeben\n"}) {
        const SkontoTerms terms = readSkontoTerms(text);
        EXPECT_TRUE(terms.offers.empty()) << text;
        EXPECT_TRUE(terms.brokenLines.empty()) << text;
    }
}

// Each line breaks the grammar in one way; the good line before it is still read.
TEST(SkontoTerms, ReportsABrokenLineAndKeepsItOut) {
    struct Case {
        std::string_view broken;
        std::string_view why;
    };
    const Case cases[] = {
        {"#SKONTO#Tage=14#PROZENT=1.00#", "keyword in small letters"},
        {"#SKoNTO#TAGE=14#PROZENT=1.00#", "keyword in small letters"},
        {"#SKONTO#TAGE=14#prozent=1.00#", "keyword in small letters"},
        {"#VERZUG#TAGE=14#PROZENT=1.00#", "another keyword"},
        {"#SKONTO#TAGE=14#PROZENT=1.000#", "three decimals"},
        {"#SKONTO#TAGE=14#PROZENT=1#", "no decimals"},
        {"#SKONTO#TAGE=14#PROZENT=1,00#", "a decimal comma"},
        {"#SKONTO#TAGE=14#PROZENT=1.00#BASISBETRAG=23#", "a base without decimals"},
        {"#SKONTO#TAGE=14#PROZENT=1.00#BASISBETRAG=2,53#", "a base with a comma"},
        {"#SKONTO#TAGE=14#PROZENT=1.00#BASISBETRAG=2.523#", "a base with three decimals"},
        {"#SKONTO#TAGE=14#PROZENT=-1.00#", "a negative percentage"},
        {"#SKONTO#TAGE = 14#PROZENT=1.00#", "blanks inside"},
        {"#SKONTO#TAGE=14 #PROZENT=1.00#", "blanks inside"},
        {"#SKONTO#TAGE=14#P ROZENT=1.00#", "blanks inside"},
        {"#SKONTO#TAGE=14#PROZENT=1.00#Text", "text after the end"},
        {"#SKONTO#TAGE=14#PROZENT=1.00# Test", "text after the end"},
        {"#SKONTO#TAGE=14#PROZENT=1.00", "no closing #"},
        {"#SKONTO#TAGE=#PROZENT=1.00#", "no days"},
        {"#SKONTO#TAGE=123456#PROZENT=1.00#", "too many days"},
        {"#SKONTO#TAGE=7#PROZENT=2.00##SKONTO#TAGE=14#PROZENT=1.00#", "two offers on one line"},
        {"siehe #SKONTO#TAGE=7#PROZENT=2.00#", "text before the keyword"},
        {"#SKONTO#TAGE=14#PROZENT=1000.00#", "a percentage beyond three digits"},
        {"#SKONTO#TAGE=14#PROZENT=1.00#BASISBETRAG=1234567890.00#", "a base beyond nine digits"},
    };
    for (const Case& c : cases) {
        // The two blanks before the broken line are absent from the expected text, so a reported
        // line comes back trimmed. The final line break keeps the listed mistake the only reason
        // for the line to fail.
        const std::string text = "#SKONTO#TAGE=7#PROZENT=2.00#\n  " + std::string(c.broken) + "\n";
        const SkontoTerms terms = readSkontoTerms(text);
        ASSERT_EQ(terms.brokenLines.size(), 1U) << c.why << ": " << c.broken;
        EXPECT_EQ(terms.brokenLines[0], c.broken) << c.why;
        // The count is needed besides the days: in the case with two offers on one line, the first
        // one also has TAGE=7 and must not be picked out of the broken line.
        ASSERT_EQ(terms.offers.size(), 1U) << c.why;
        EXPECT_EQ(terms.offers[0].days, 7) << c.why;
    }
}

TEST(SkontoTerms, AnOfferWithoutItsLineBreakIsBroken) {
    // The second line is well formed and lacks only its line break. That alone moves it to the
    // broken lines, while the offer before it stays.
    const SkontoTerms last = readSkontoTerms("#SKONTO#TAGE=7#PROZENT=2.00#\n"
                                             "#SKONTO#TAGE=30#PROZENT=0.00#");
    EXPECT_EQ(last.offers.size(), 1U);
    ASSERT_EQ(last.brokenLines.size(), 1U);
    EXPECT_EQ(last.brokenLines[0], "#SKONTO#TAGE=30#PROZENT=0.00#");

    const SkontoTerms only = readSkontoTerms("#SKONTO#TAGE=7#PROZENT=2.00#");
    EXPECT_TRUE(only.offers.empty());
    EXPECT_EQ(only.brokenLines.size(), 1U);

    // Blanks after the line break count as the next line, not as missing the break.
    EXPECT_TRUE(readSkontoTerms("#SKONTO#TAGE=7#PROZENT=2.00#\n    ").brokenLines.empty());
}

} // namespace
} // namespace quor::invoice
