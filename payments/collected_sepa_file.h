#pragma once

#include "payments/journal.h"
#include "payments/sepa_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Writing the collected transfers into a SEPA file and marking them sent in the journal.
//
// The file comes first, the journal after it. A journal that cannot take the entries then
// leaves the transfers pending with the file written: the user is told so and may try the
// journal again, or delete the file. The other order could mark transfers sent whose file was
// never written, and they would be paid by nobody.
namespace quor::payments {

struct CollectedFileRequest {
    std::filesystem::path folder; // the open folder: never written
    std::filesystem::path output; // the SEPA file
    // The chosen pending transfers with their payers.
    std::vector<SepaTransfer> transfers;
    std::optional<values::DateNumber> executionDate;
    values::CalendarDay today;
    JournalTime now;
    std::string messageId;
};

enum class CollectedFileStage : std::uint8_t {
    refused,       // the file fails its own checks, or may not go there: nothing written
    notWritten,    // the file could not be written: nothing written, nothing journaled
    journalFailed, // the file is written; the transfers stay pending
    done,          // the file is written and the transfers marked sent
};

struct CollectedFileResult {
    CollectedFileStage stage = CollectedFileStage::refused;
    SepaDocument document;
    // The entries that mark the transfers sent (also when the journal refused them, to try
    // again).
    std::vector<PaymentRecord> marks;
    // Why it failed (German, UTF-8): the file's errors, the write's or the journal's reason.
    std::vector<std::string> errors;
};

// A message identifier of its own for each file: the time to the second, the process and
// the microsecond, in the identifier's pattern.
[[nodiscard]] std::string sepaMessageId(const JournalTime& time);

// Builds the file, writes it by the safe replace and journals the transfers with its name.
[[nodiscard]] CollectedFileResult writeCollectedFile(const CollectedFileRequest& request);

// What a written file holds: "2 Überweisungen, Summe 95,96 EUR, Ausführung am 16.12.2026, in
// NAME geschrieben." (UTF-8; the name as given).
[[nodiscard]] std::string sepaFileSummary(const SepaDocument& document, std::string_view name);

} // namespace quor::payments
