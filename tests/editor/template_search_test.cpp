// The fast template search against the plain one: the same verdict for every template.
#include "editor/template_search.h"
#include "editor/transfer_editor.h"
#include "folder/transfer_template.h"
#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quor::editor {

using folder::FieldLayout;
using folder::fieldLayout;
using folder::kTextFields;
using folder::TextField;
using folder::TransferTemplate;
using values::dateText;
using values::parseAmount;
namespace {

// Bytes that make case and boundary trouble: both cases, their neighbours around the case
// bit ('@' '`' '[' '{'), umlauts in both cases, digits, point, minus, blank.
constexpr std::string_view kAlphabet = "aAzZeE@`[{\xE4\xC4\xFC\xDC\xDF"
                                       "0123456789.- ";

// Source of all random test data in this file. Every draw goes through the one engine, so adding,
// removing or reordering a call changes everything drawn after it. A fixed seed repeats a failing
// run with the same build; another standard library may turn the same engine output into different
// values.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : engine_(seed) {}

    // Gives 0 to n - 1. n must not be 0, because n - 1 would wrap round to the largest value;
    // callers with a text that may be empty check it first.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
    }
    // below(100) gives 0 to 99, so chance(10) is true for ten of a hundred values.
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

    char anyChar() { return kAlphabet[below(kAlphabet.size())]; }

    // The length is drawn from 0 to maxLength inclusive, so empty texts occur too.
    std::string text(std::size_t maxLength) {
        std::string out(below(maxLength + 1), ' ');
        for (char& c : out) {
            c = anyChar();
        }
        return out;
    }

    // A record with texts of every length, bytes left behind terminators, now and then a
    // field without terminator, dates and amounts both ordinary and odd.
    TransferTemplate record() {
        TransferTemplate::Bytes bytes{};
        for (std::uint8_t& b : bytes) {
            // Half of the bytes are taken from the alphabet, so that leftovers behind a terminator
            // could pass for real text. The rest are arbitrary, zero included.
            b = static_cast<std::uint8_t>(chance(50) ? anyChar() : below(256));
        }
        TransferTemplate r(bytes);
        for (const TextField field : kTextFields) {
            if (chance(10)) {
                continue; // no terminator at all, or whatever the bytes hold
            }
            const FieldLayout layout = fieldLayout(field);
            // One byte less than the field, which leaves room for the terminator.
            r.setText(field, text(layout.size - 1));
        }
        if (chance(70)) {
            // The day goes up to 31 in every month, so impossible dates such as 31.2. turn up.
            // Years run from 1981 to 2098. Where no date is set, the field keeps its random bytes.
            r.setFormDate(chance(10)
                              ? 0
                              : values::packDate(static_cast<std::uint16_t>(1 + below(31)),
                                                 static_cast<std::uint16_t>(1 + below(12)),
                                                 static_cast<std::uint16_t>(1981 + below(118))));
        }
        if (chance(70)) {
            // Up to seven digits with a point put in the middle: 1234567 becomes 123.4567, and a
            // single 5 becomes .5. This gives amounts with more decimals than are displayed.
            const std::string cents = std::to_string(below(10000000));
            r.setAmount(parseAmount(cents.substr(0, cents.size() / 2) + "." +
                                    cents.substr(cents.size() / 2))
                            .value);
        }
        return r;
    }

    // Mostly a piece of one of the record's texts with its case changed here and there, so
    // that there are hits; otherwise random.
    std::string searchText(const TransferTemplate& r) {
        std::string source;
        switch (below(4)) {
        case 0:
            source = std::string(r.text(kTextFields[below(kTextFields.size())]));
            break;
        case 1:
            source = dateText(r.formDate());
            break;
        case 2:
            source = values::amountString(r.amount());
            break;
        default:
            return text(6);
        }
        // An empty text offers no position to draw from, and below(0) isn't allowed.
        if (source.empty()) {
            return text(3);
        }
        // The start lies inside the text, so the piece has at least one character and piece.back()
        // below is valid. substr shortens a length that reaches past the end.
        const std::size_t from = below(source.size());
        std::string piece = source.substr(from, 1 + below(15));
        for (char& c : piece) {
            if (chance(30) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                // Bit 0x20 is the difference between the cases of a plain letter: A is 0x41, a is
                // 0x61. Other characters are left alone, since the same flip would turn @ into a
                // different character, not into its other case.
                c = static_cast<char>(c ^ 0x20);
            }
        }
        // A changed last character makes a near miss, where everything but the end agrees with the
        // record.
        if (chance(10)) {
            piece.back() = anyChar();
        }
        return piece;
    }

private:
    std::mt19937 engine_;
};

// Both ways of scanning the texts: 32 bytes at a time where the processor can, 16 otherwise.
class SearchScans : public ::testing::TestWithParam<bool> {
protected:
    // The setting is static and outlives the single test, so TearDown has to put it back for
    // whichever test runs next.
    void SetUp() override { TemplateSearch::allowWideBlocks(GetParam()); }
    void TearDown() override { TemplateSearch::allowWideBlocks(true); }
};

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, SearchScans, ::testing::Bool());

TEST_P(SearchScans, AgreeWithThePlainSearchOverRandomFolders) {
    // 60 folders of 700 records with 8 searches each make 336000 comparisons in each of the two
    // scan modes.
    Generator gen(1993);
    int hits = 0;
    int tests = 0;
    for (int folder = 0; folder < 60; ++folder) {
        std::vector<TransferTemplate> records;
        for (int i = 0; i < 700; ++i) {
            records.push_back(gen.record());
        }
        for (int s = 0; s < 8; ++s) {
            // The text is drawn from a record of the same folder, which is what makes hits likely.
            const std::string search = gen.searchText(records[gen.below(records.size())]);
            // One search object over the whole folder, as the editor uses it: more distinct
            // dates and amounts than its memo holds.
            TemplateSearch fast(search);
            for (const TransferTemplate& r : records) {
                const bool expected = templateContainsPlain(r, search);
                ASSERT_EQ(fast.matches(r), expected)
                    << "search \"" << search << "\" in \"" << r.recipientName() << "\"";
                hits += expected ? 1 : 0;
                ++tests;
            }
        }
    }
    // Both verdicts are well represented.
    EXPECT_GT(hits, tests / 50);
    EXPECT_LT(hits, tests - tests / 50);
}

TEST(TemplateSearch, OccursInAgreesWithFieldContainsAtEveryLength) {
    Generator gen(22);
    for (int i = 0; i < 20000; ++i) {
        // Up to 40 characters, so texts fall short of, fill and run over both the 16 and the 32
        // byte blocks.
        const std::string text = gen.text(40);
        std::string search = gen.chance(50) && !text.empty()
                                 ? text.substr(gen.below(text.size()), 1 + gen.below(4))
                                 : gen.text(3);
        if (gen.chance(5)) {
            // A zero byte is a terminator in a record but an ordinary character in this string.
            // Both searches have to treat it alike.
            search.push_back('\0');
        }
        ASSERT_EQ(TemplateSearch(search).occursIn(text), fieldContains(text, search))
            << "\"" << search << "\" in \"" << text << "\"";
    }
}

// A record whose bank name (61 bytes, then the amount) and payer account (the last text) are
// set byte for byte.
TransferTemplate recordWithFields(std::string_view bankName, std::string_view payerAccount) {
    // Starts with zero bytes, so a text shorter than its field is terminated and the remaining
    // fields are empty. The bytes are copied directly, which allows zeros within a text and a
    // field filled without a terminator.
    TransferTemplate::Bytes bytes{};
    const FieldLayout bank = fieldLayout(TextField::bankName);
    const FieldLayout payer = fieldLayout(TextField::payerAccount);
    for (std::size_t i = 0; i < bankName.size() && i < bank.size; ++i) {
        bytes[bank.offset + i] = static_cast<std::uint8_t>(bankName[i]);
    }
    for (std::size_t i = 0; i < payerAccount.size() && i < payer.size; ++i) {
        bytes[payer.offset + i] = static_cast<std::uint8_t>(payerAccount[i]);
    }
    return TransferTemplate(bytes);
}

// The texts are std::string with explicit lengths where needed, because some of them contain zero
// bytes.
struct BoundaryCase {
    std::string_view what;
    std::string bankName;
    std::string payerAccount;
    std::string search;
    bool found;

    // GoogleTest calls this to print the parameter, so a failure names the case in words.
    friend void PrintTo(const BoundaryCase& c, std::ostream* out) { *out << c.what; }
};

class SearchBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(SearchBoundaries, FindWhatThePlainSearchFinds) {
    const BoundaryCase& c = GetParam();
    const TransferTemplate r = recordWithFields(c.bankName, c.payerAccount);
    // The plain search is held to the expected verdict as well. Comparing the two searches alone
    // would miss a mistake they share.
    EXPECT_EQ(templateContainsPlain(r, c.search), c.found) << c.what;
    EXPECT_EQ(TemplateSearch(c.search).matches(r), c.found) << c.what;
}

// As long as the whole bank name field, so no terminator is left and the text ends just where the
// amount begins.
const std::string kFullBank(61, 'x');
const std::string kFullPayer(15, '7');

// @ and ` differ in the case bit alone, as do [ and {, so folding that bit for every byte would
// report false hits. The same goes for \xDC and \xFC. With 61 bytes in the field, 61 X are found
// and 62 are not. An all-zero record still has a displayed amount, 0.00, and can be found by it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchBoundaries,
    ::testing::Values(
        BoundaryCase{"letters in either case", "Stadtsparkasse", "", "SPARKASSE", true},
        BoundaryCase{"umlauts stay as they are", "M\xDCLLER", "", "m\xFCller", false},
        BoundaryCase{"umlauts as typed", "M\xDCLLER", "", "m\xDCller", true},
        BoundaryCase{"@ is no letter", "a@b", "", "A`B", false},
        BoundaryCase{"[ is no letter", "a[b", "", "a{b", false},
        BoundaryCase{"one character", "q", "", "Q", true},
        BoundaryCase{"behind the terminator", std::string("ab\0cd", 5), "", "cd", false},
        BoundaryCase{"before the terminator", std::string("ab\0cd", 5), "", "b", true},
        BoundaryCase{"a full field to its end", kFullBank, "", std::string(61, 'X'), true},
        BoundaryCase{"not into the next bytes", kFullBank, "", std::string(62, 'X'), false},
        BoundaryCase{"the last text to its end", "", kFullPayer, "777", true},
        BoundaryCase{"a zero byte is in no text", "ab", "", std::string("b\0", 2), false},
        BoundaryCase{"an empty search text", "ab", "", "", false},
        BoundaryCase{"the amount of zero", "", "", "0.00", true},
        BoundaryCase{"no date, no minus sign", "", "", "-", false}));

TEST(TemplateSearch, ExactTextAgreesWithFindAtEveryLength) {
    Generator gen(2026);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = gen.text(40);
        std::string search = gen.chance(50) && !text.empty()
                                 ? text.substr(gen.below(text.size()), 1 + gen.below(20))
                                 : gen.text(3);
        if (gen.chance(30) && !search.empty()) {
            // Any first character is flipped, not just letters. The text may still hold the
            // changed piece elsewhere, so the expected verdict is worked out after the flip.
            search[0] = static_cast<char>(search[0] ^ 0x20); // the other case is no hit
        }
        // std::string::find reports an empty text at position 0, while the search must never find
        // one, hence the extra condition.
        const bool expected = !search.empty() && text.find(search) != std::string::npos;
        ASSERT_EQ(TemplateSearch::exactText(search).occursIn(text), expected)
            << "\"" << search << "\" in \"" << text << "\"";
    }
}

struct NumberCase {
    std::string_view what;
    values::DateNumber date;
    std::string amount; // as parseAmount reads it
    std::string search;
    bool found;

    friend void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.what; }
};

class SearchNumbers : public ::testing::TestWithParam<NumberCase> {};

// Searches that reach over the points of a date or an amount text, or could not stand in one.
TEST_P(SearchNumbers, FindWhatThePlainSearchFinds) {
    const NumberCase& c = GetParam();
    // The texts of this record aren't set, so a hit has to come from the date or the amount.
    TransferTemplate r;
    r.setFormDate(c.date);
    r.setAmount(parseAmount(c.amount).value);
    EXPECT_EQ(templateContainsPlain(r, c.search), c.found) << dateText(c.date);
    EXPECT_EQ(TemplateSearch(c.search).matches(r), c.found) << dateText(c.date);
}

// Dates are split from the packed number: 2147483647 gives day 47, month 36 and year 214748, shown
// as 47.36.214748. In a negative date each part carries its sign, -1.-2.-1993, but in an amount
// the cents don't. In the last case the date ends in 2026 without a point behind it, so "2026.0"
// has to be found in the amount after the date has failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchNumbers,
    ::testing::Values(NumberCase{"a whole date", 19930201, "", "1.2.1993", true},
                      NumberCase{"over both points", 19930201, "", ".2.19", true},
                      NumberCase{"day and point", 19930201, "", "1.", true},
                      NumberCase{"no point after the year", 19930201, "", "1993.", false},
                      NumberCase{"three points", 19930201, "", "1.2.1993.", false},
                      NumberCase{"no leading zero", 19930201, "", "01.2", false},
                      NumberCase{"minus signs in a date", -19930201, "", "1.-2.-19", true},
                      NumberCase{"a six-digit year", 2147483647, "", "36.214748", true},
                      NumberCase{"units and cents", 0, "12345.25", "345.25", true},
                      NumberCase{"cents alone", 0, "12345.25", ".2", true},
                      NumberCase{"no point after the cents", 0, "12345.25", "5.25.", false},
                      NumberCase{"three decimals", 0, "12345.25", "5.250", false},
                      NumberCase{"a negative amount", 0, "-0.5", "-0.50", true},
                      NumberCase{"no minus sign before cents", 0, "-0.5", ".-5", false},
                      NumberCase{"39 digits before the point", 0, "1E38",
                                 "1" + std::string(38, '0') + ".00", true},
                      NumberCase{"the date's year as units", 20261224, "2026.00", "2026.0", true}));

TEST(TemplateSearch, TestsEachDistinctAmountOnItsOwn) {
    // Two amounts that share the memo's bytes but one; the verdict must not carry over.
    TransferTemplate a;
    TransferTemplate b;
    a.setAmount(parseAmount("12.34").value);
    b.setAmount(parseAmount("12.35").value);
    TemplateSearch search("12.34");
    // One search object sees both amounts in turn. In later rounds it has already judged each of
    // them, so a remembered verdict given to the wrong amount would show up here.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(search.matches(a));
        EXPECT_FALSE(search.matches(b));
    }
}

} // namespace
} // namespace quor::editor
