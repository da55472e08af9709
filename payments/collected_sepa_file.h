#pragma once

#include "payments/journal.h"
#include "payments/sepa_file.h"

#include <filesystem>
#include <functional>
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

// What the user chose in the dialog.
struct CollectedFileChoice {
    std::vector<PaymentRecord> transfers;
    std::string executionDate; // "TT.MM.JJJJ" or empty for each transfer's due date (UTF-8)
    std::string payerName;     // UTF-8
};

// The payer's IBAN for a transfer (normalised; empty when there is none).
using PayerIbanOf = std::function<std::string(const PaymentRecord&)>;

struct PreparedFile {
    CollectedFileRequest request; // without output
    // Why no file can be made of the choice (German, UTF-8); empty when it can.
    std::vector<std::string> errors;
};

// Checks the choice and makes the request: the date read, the transfers still pending in the
// journal (another window may have sent them meanwhile), the payer's name and IBAN given to
// each transfer, and the file built once to find its errors before a name is asked for.
[[nodiscard]] PreparedFile prepareCollectedFile(const std::filesystem::path& folder,
                                                const CollectedFileChoice& choice,
                                                const PayerIbanOf& payerIbanOf,
                                                const values::CalendarDay& today,
                                                const JournalTime& now);

// "Die IBAN des Auftraggebers fehlt. …": where it is set.
[[nodiscard]] std::string_view missingPayerIbanMessage();

// What the user is told once the file is written (UTF-8): the summary, the notes of the file
// (replaced characters, names cut), and a journal that did not take the entries.
[[nodiscard]] std::string collectedFileReport(const CollectedFileResult& result,
                                              const std::filesystem::path& output);

// A message identifier of its own for each file: the time to the second, the process and
// the microsecond, in the identifier's pattern.
[[nodiscard]] std::string sepaMessageId(const JournalTime& time);

// Builds the file, writes it by the safe replace and journals the transfers with its name.
[[nodiscard]] CollectedFileResult writeCollectedFile(const CollectedFileRequest& request);

// What a written file holds: "2 Überweisungen, Summe 95,96 EUR, Ausführung am 16.12.2026, in
// NAME geschrieben." (UTF-8; the name as given).
[[nodiscard]] std::string sepaFileSummary(const SepaDocument& document, std::string_view name);

} // namespace quor::payments
