#pragma once

#include "payments/journal.h"
#include "payments/payment_record.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The payment list of a folder: its journal as a table, newest first, with a search over every
// field, the exact sum of chosen rows and the shown rows saved as a table of their own.
namespace quor::payments {

// One entry as the list shows it: the journal's fields (UTF-8, without the guards of the
// file), with "SEPA-Datei (name)" or "SEPA-Datei (noch nicht gesendet)" as its way. A
// collected transfer that was sent since is shown once, by its sent entry.
struct PaymentListRow {
    PaymentRecord entry;
    bool pending = false;
    std::array<std::string, kJournalFieldCount> cells;
};

struct PaymentList {
    std::filesystem::path folder; // where known: no table is saved over it
    std::filesystem::path journal;
    std::vector<PaymentListRow> rows; // newest first
    // A note beside the table, German, UTF-8: no journal yet, or the damaged lines passed
    // over; empty when there is nothing to say.
    std::string note;
    // Why the journal cannot be read at all, German, UTF-8; the list is then empty.
    std::string error;
};

// The column titles: the journal's header, UTF-8.
[[nodiscard]] std::array<std::string, kJournalFieldCount> paymentListColumns();

// The column of the way, and of the amount (right-aligned).
inline constexpr std::size_t kWayColumn = 2;
inline constexpr std::size_t kFileColumn = 3;
inline constexpr std::size_t kAmountColumn = 7;

// The list of the folder's journal.
[[nodiscard]] PaymentList loadPaymentList(const std::filesystem::path& folder);
// The list of a journal's content (the note names the journal).
[[nodiscard]] PaymentList paymentListOf(const std::filesystem::path& journal,
                                        const JournalContent& content);

// Whether the row holds the search text (UTF-8) in any field, A to Z and the letters with
// accents the same in either case; an empty search holds every row.
[[nodiscard]] bool rowMatches(const PaymentListRow& row, std::string_view search);

// The exact sum of the amounts ("1.234,56"), from their own texts; nothing for no amounts.
[[nodiscard]] std::string sumOfAmounts(std::span<const values::SixByteReal> amounts);
// "Summe der Auswahl: 1.234,56 EUR (3 Zahlungen)"; "Keine Zeile ausgewählt." for none.
[[nodiscard]] std::string selectionSumText(std::span<const values::SixByteReal> amounts);

// The rows as the journal's table: byte-order mark, header, one line per row, CRLF.
[[nodiscard]] std::string paymentListCsv(std::span<const PaymentListRow* const> rows);

} // namespace quor::payments
