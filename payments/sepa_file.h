#pragma once

#include "payments/payment_record.h"
#include "platform/file_replace.h"
#include "values/calendar_date.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The SEPA transfer file for online banking: ISO 20022 pain.001.001.09 as German banks take
// it (DFÜ-Abkommen Anlage 3). One message, one payment block per payer account and execution
// date, every amount from the six-byte amount's own text, the sums exact decimal sums.
namespace quor::payments {

// Who pays: texts in Windows-1252, IBAN and BIC normalised; the BIC may be empty.
struct SepaPayer {
    std::string name;
    std::string iban;
    std::string bic;
};

struct SepaTransfer {
    // Recipient name, IBAN and BIC, the amount, the invoice number (EndToEndId where it fits),
    // the due date, purpose and reference line.
    PaymentRecord payment;
    SepaPayer payer;
    // What a message about it starts with ("Zeile 3: "); may be empty.
    std::string where;
};

inline constexpr std::int64_t kMinSepaCents = 1;
inline constexpr std::int64_t kMaxSepaCents = 99999999999; // 999999999.99
inline constexpr std::size_t kMaxSepaNameLength = 70;
inline constexpr std::size_t kMaxSepaRemittanceLength = 140;
inline constexpr std::size_t kMaxSepaIdentifierLength = 35;

struct SepaFileRequest {
    std::vector<SepaTransfer> transfers;
    // The message identifier; it has to be unique for the payer's bank and fit
    // [A-Za-z0-9+?/:().,' -]{1,30} (the payment blocks add a number).
    std::string messageId;
    JournalTime created;
    // The day the file is made: an execution date before it is moved to the next banking day.
    values::CalendarDay today;
    // Chosen for every transfer instead of its due date.
    std::optional<values::DateNumber> executionDate;
    // The initiating party; the first transfer's payer when empty (Windows-1252).
    std::string initiatingParty;
};

struct SepaDocument {
    std::string xml; // UTF-8; empty when the file must not be written
    std::size_t count = 0;
    std::string controlSum; // "1234.56"
    // Each payment block's execution date, in the order of the file.
    std::vector<values::DateNumber> executionDates;
    // Per transfer, the date it is executed on (the order of the request).
    std::vector<values::DateNumber> transferDates;
    // What was changed to fit the bank's rules (a replaced character, a name cut), German,
    // UTF-8, each once.
    std::vector<std::string> notes;
    // Why the file cannot be made, German, UTF-8; empty when it can.
    std::vector<std::string> errors;

    [[nodiscard]] bool ok() const { return errors.empty() && !xml.empty(); }
};

// Builds the file and checks it (numbers of transfers and sums against the amounts written).
// Any error leaves `xml` empty.
[[nodiscard]] SepaDocument buildSepaFile(const SepaFileRequest& request);

// Checks a written pain.001 text: every NbOfTxs and CtrlSum against the InstdAmt elements of
// the message and of its payment blocks, each amount in range with two decimals. Nothing when
// they hold, else why (German).
[[nodiscard]] std::optional<std::string> checkSepaSums(std::string_view xml);

// The text as the bank takes it: the SEPA character set with the German umlauts, ß and &;
// any other character by its nearest Latin form. Input Windows-1252, output UTF-8.
struct SepaText {
    std::string text;
    std::vector<std::string> notes; // "„é“ wurde durch „e“ ersetzt."
    // A character that has no replacement (Windows-1252 byte); nothing when there is none.
    std::optional<std::uint8_t> refused;
};
[[nodiscard]] SepaText sepaText(std::string_view windows1252);

// Whether the text fits the identifier pattern [A-Za-z0-9+?/:().,' -]{1,35}.
[[nodiscard]] bool isSepaIdentifier(std::string_view text);

// The amount in cents from its own text; nothing for more than two decimals or a text that is
// no amount.
[[nodiscard]] std::optional<std::int64_t> centsOf(values::SixByteReal amount);
// "1234.56"
[[nodiscard]] std::string centsText(std::int64_t cents);

// The execution date: the due date, or the next banking day when that is past (or no banking
// day).
[[nodiscard]] values::DateNumber executionDateFor(values::DateNumber dueDate,
                                                  const values::CalendarDay& today);

// Writes the file by the same safe replace as folders. Nothing is written for a document that
// is not ok.
[[nodiscard]] platform::FileReplaceResult writeSepaFile(const std::filesystem::path& path,
                                                        const SepaDocument& document);

} // namespace quor::payments
