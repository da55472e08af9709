#pragma once

#include "payments/payment_record.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The payment journal of a folder: one line per payment Quor handed over, in a table that a
// person and a spreadsheet read (';' between fields, CRLF, UTF-8 with a byte-order mark, a
// decimal comma, an apostrophe before a text a spreadsheet would take for a formula).
//
// It lives beside the folder and is named after it ("BUERO.DAT" keeps "BUERO.journal.csv"), so
// a copy of the folder can take it along. Each payment is appended as one complete line by one
// write to the file opened for appending, under an exclusive flock of the journal, and flushed
// before the append reports success; a write that fails (a full disk) is cut off again, so the
// earlier lines stay as they were. A line left unfinished by a crash is reported when the
// journal is read, and the next append starts on a line of its own.
namespace quor::payments {

// "NAME.journal.csv" beside the folder "NAME.DAT" (any extension, or none).
[[nodiscard]] std::filesystem::path journalPathFor(const std::filesystem::path& folderPath);

// The largest journal read: some 500 000 payments.
inline constexpr std::size_t kMaxJournalBytes = std::size_t{128} << 20;

inline constexpr std::size_t kJournalFieldCount = 13;

// The first line (without the byte-order mark and the line end).
[[nodiscard]] std::string_view journalHeader();
// What a journal, and every table of its lines, begins with: byte-order mark, header, CRLF.
[[nodiscard]] std::string journalTableHead();

// The line of one payment, CRLF included.
[[nodiscard]] std::string journalLine(const PaymentRecord& record);

enum class JournalWriteStatus : std::uint8_t {
    ok,
    cannotOpen,  // the journal cannot be opened or made
    cannotLock,  // its lock cannot be taken
    cannotWrite, // a write failed (for example a full disk); nothing of it stays
    cannotSync,  // the lines could not be flushed to the disk
};

struct JournalWriteResult {
    JournalWriteStatus status = JournalWriteStatus::ok;
    int errorNumber = 0;
    std::size_t written = 0; // lines appended

    [[nodiscard]] bool ok() const { return status == JournalWriteStatus::ok; }
};

// Appends the records (one line each) to the journal, making it with its header when there is
// none. Waits for another writer's lock.
[[nodiscard]] JournalWriteResult appendToJournal(const std::filesystem::path& journal,
                                                 std::span<const PaymentRecord> records);

// Why a system call on a payments file failed, German, UTF-8, without a full stop.
[[nodiscard]] std::string systemErrorReason(int errorNumber);

// What the journal's user is told when an append failed, German, UTF-8.
[[nodiscard]] std::string journalWriteMessage(const std::filesystem::path& journal,
                                              const JournalWriteResult& result);

// A line that could not be read: its number (from 1) and why, German, UTF-8.
struct JournalProblem {
    int line = 0;
    std::string text;
};

struct JournalContent {
    std::vector<PaymentRecord> entries; // in the order of the file: oldest first
    std::vector<JournalProblem> problems;
};

// Reads the bytes of a journal. Lines that are damaged are reported and left out; the others
// are taken.
[[nodiscard]] JournalContent readJournalBytes(std::string_view bytes);

struct JournalFile {
    // The bytes, under a shared lock while they are read; empty for a journal that does not
    // exist yet.
    std::string bytes;
    bool exists = false;
    // Why it could not be read, German, UTF-8; empty when it could.
    std::string error;
};

// Reads the journal's bytes, at most kMaxJournalBytes.
[[nodiscard]] JournalFile loadJournal(const std::filesystem::path& journal);

// The note for the problems of a journal: "Das Zahlungsjournal … ist beschädigt: …"; empty
// when there are none. At most a few lines are named.
[[nodiscard]] std::string journalProblemsNote(const std::filesystem::path& journal,
                                              std::span<const JournalProblem> problems);

// The split line of the file, for readers that need only a few fields: the raw fields as they
// stand (quotes included); false when the line has not the journal's number of fields or a
// quote is not closed.
[[nodiscard]] bool splitJournalLine(std::string_view line,
                                    std::array<std::string_view, kJournalFieldCount>& fields);
// Only the first fields.size() of them, for a reader that looks at those before the rest:
// each as splitJournalLine gives it when the whole line splits; false when the line ends before
// them or a quote among them is not closed.
[[nodiscard]] bool splitJournalFields(std::string_view line, std::span<std::string_view> fields);
// The text of a raw field: without its quotes and the apostrophe a formula-like text has.
[[nodiscard]] std::string journalFieldText(std::string_view raw);

// Which entries a reader shows: from and to a day, both included, 0 for no limit.
struct JournalFilter {
    values::DateNumber from = 0;
    values::DateNumber to = 0;
};
[[nodiscard]] std::vector<PaymentRecord> filteredEntries(const std::vector<PaymentRecord>& entries,
                                                         const JournalFilter& filter);

// The fields of an entry as the journal writes them, UTF-8.
[[nodiscard]] std::array<std::string, kJournalFieldCount>
journalFields(const PaymentRecord& record);

} // namespace quor::payments
