/*
 * Turns the payment journal into the rows of a table and serves what is asked of them: search, sum
 * and export. loadPaymentList reads the file and passes its bytes on to paymentListOf, which
 * matches each entry with the state collectionStates gives at the same index. A row holds the
 * record beside its display cells: the search reads the cells, while the export writes the record,
 * so wording added for display stays out of the saved table. Sums run on strings of decimal
 * digits, where neither binary rounding nor integer overflow can occur.
 */
#include "payments/payment_list.h"

#include "payments/transfer_collection.h"
#include "values/amount_text.h"

#include <algorithm>

namespace quor::payments {

using values::SixByteReal;

namespace {

// A to Z and À to Þ (not ×) in small letters; the rest of the UTF-8 text as it is.
std::string folded(std::string_view utf8) {
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // These capitals are 0xC3 followed by 0x80 to 0x9E, with the small letter 0x20 higher:
            // Ä is C3 84, ä is C3 A4. The same step from × (0x97) would give ÷.
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                out[i + 1] = static_cast<char>(next + 0x20);
            }
            ++i;
        }
    }
    return out;
}

// Cents as decimal digits, most significant first, without leading zeros ("" for 0).
using Digits = std::string;

// Adds from the last digit backwards and reverses at the end. A carry left over keeps the loop
// going: "99" and "1" give 0, 0, 1 and so "100". Two empty strings give an empty one.
Digits addDigits(const Digits& a, const Digits& b) {
    Digits out;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int sum = x + y + carry;
        out.push_back(static_cast<char>('0' + sum % 10));
        carry = sum / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Relies on there being no leading zeros: the longer number is then the larger ("99" < "100"), and
// at equal length text order is number order.
bool lessDigits(const Digits& a, const Digits& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// a - b for a >= b.
Digits subtractDigits(const Digits& a, const Digits& b) {
    Digits out;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Can be -1 when a 0 has to lend; the ten added below brings it back into range. "100"
        // less "1" yields 9, 9, 0.
        int x = a[a.size() - 1 - i] - '0' - borrow;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        borrow = x < y ? 1 : 0;
        x += borrow * 10;
        out.push_back(static_cast<char>('0' + x - y));
    }
    // The digits are still reversed, so the back holds the leading zeros. Equal numbers end as "".
    while (!out.empty() && out.back() == '0') {
        out.pop_back();
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// "1.234,56" from cents.
std::string germanAmount(bool minus, Digits cents) {
    // Three digits leave one before the comma: "" becomes "0,00" and "5" becomes "0,05".
    while (cents.size() < 3) {
        cents.insert(cents.begin(), '0');
    }
    const std::string whole = cents.substr(0, cents.size() - 2);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A point goes in where the digits left are a multiple of three, as before the 2 of
        // "1234".
        if (i != 0 && (whole.size() - i) % 3 == 0) {
            grouped += '.';
        }
        grouped += whole[i];
    }
    return (minus ? "-" : "") + grouped + "," + cents.substr(cents.size() - 2);
}

} // namespace

std::array<std::string, kJournalFieldCount> paymentListColumns() {
    std::array<std::string, kJournalFieldCount> columns;
    const std::string_view header = journalHeader();
    std::size_t at = 0;
    for (std::string& column : columns) {
        // The last title has no semicolon after it, so the end is clamped to the header's size.
        // The header must hold at least kJournalFieldCount titles, or substr would throw.
        const std::size_t end = std::min(header.find(';', at), header.size());
        column = std::string(header.substr(at, end - at));
        at = end + 1;
    }
    return columns;
}

PaymentList paymentListOf(const std::filesystem::path& journal, const JournalContent& content) {
    PaymentList list;
    list.journal = journal;
    list.note = journalProblemsNote(journal, content.problems);
    const std::vector<CollectionState> states = collectionStates(content);
    list.rows.reserve(content.entries.size());
    // Walks the journal from its end, which puts the newest entry first; the test before the
    // decrement keeps the unsigned index from wrapping.
    for (std::size_t i = content.entries.size(); i-- > 0;) {
        // A collected transfer that was sent is one payment with its sent entry: that one
        // stands for it.
        if (states[i] == CollectionState::sent) {
            continue;
        }
        const PaymentRecord& entry = content.entries[i];
        PaymentListRow row;
        row.entry = entry;
        row.pending = states[i] == CollectionState::pending;
        const std::array<std::string, kJournalFieldCount> fields = journalFields(entry);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            row.cells[k] = journalFieldText(fields[k]);
        }
        // Must follow the loop above, since it extends one finished cell with another. Only the
        // cell changes, not row.entry.
        if (entry.way == PaymentWay::sepaFile) {
            row.cells[kWayColumn] +=
                row.pending ? " (noch nicht gesendet)" : " (" + row.cells[kFileColumn] + ")";
        }
        list.rows.push_back(std::move(row));
    }
    return list;
}

PaymentList loadPaymentList(const std::filesystem::path& folder) {
    const std::filesystem::path journal = journalPathFor(folder);
    const JournalFile file = loadJournal(journal);
    if (!file.error.empty()) {
        PaymentList list;
        list.folder = folder;
        list.journal = journal;
        list.error = file.error;
        return list;
    }
    PaymentList list = paymentListOf(journal, readJournalBytes(file.bytes));
    list.folder = folder;
    // A missing journal is not an error: the list stays empty and this note replaces the one from
    // paymentListOf.
    if (!file.exists) {
        list.note = "Noch keine Zahlungen: Das Zahlungsjournal " + journal.string() +
                    " entsteht mit der ersten Zahlung.";
    }
    return list;
}

// Both sides are folded, and each cell is searched alone, so a text running across two fields is
// not found.
bool rowMatches(const PaymentListRow& row, std::string_view search) {
    const std::string wanted = folded(search);
    if (wanted.empty()) {
        return true;
    }
    return std::any_of(row.cells.begin(), row.cells.end(), [&](const std::string& cell) {
        return folded(cell).find(wanted) != std::string::npos;
    });
}

// Adds positive and negative amounts apart and subtracts once at the end: 12.50 and -20.00 give
// "1250" and "2000", so "-7,50".
std::string sumOfAmounts(std::span<const SixByteReal> amounts) {
    Digits plus;
    Digits minus;
    for (const SixByteReal amount : amounts) {
        std::string text = values::amountString(amount);
        const bool negative = !text.empty() && text.front() == '-';
        text.erase(
            std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }),
            text.end());
        // lessDigits needs this: "0.05" leaves "005", which becomes "5". A text of zeros only is
        // erased whole.
        text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
        Digits& side = negative ? minus : plus;
        side = addDigits(side, text);
    }
    // subtractDigits needs the larger number first. Equal sides fall through to "0,00" without a
    // minus.
    if (lessDigits(plus, minus)) {
        return germanAmount(true, subtractDigits(minus, plus));
    }
    return germanAmount(false, subtractDigits(plus, minus));
}

std::string selectionSumText(std::span<const SixByteReal> amounts) {
    if (amounts.empty()) {
        return "Keine Zeile ausgew\xC3\xA4hlt.";
    }
    return "Summe der Auswahl: " + sumOfAmounts(amounts) + " EUR (" +
           std::to_string(amounts.size()) + (amounts.size() == 1 ? " Zahlung)" : " Zahlungen)");
}

// Keeps the order of the rows given; the pointers must not be null.
std::string paymentListCsv(std::span<const PaymentListRow* const> rows) {
    std::string out = journalTableHead();
    for (const PaymentListRow* row : rows) {
        out += journalLine(row->entry);
    }
    return out;
}

} // namespace quor::payments
