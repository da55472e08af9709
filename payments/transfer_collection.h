#pragma once

#include "payments/journal.h"
#include "payments/payment_record.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The transfers put aside for the next SEPA file. They are kept in the folder's journal, as
// entries of way sepaFile without a file name, so that they outlive the window that collected
// them and every window and quor-batch sees the same collection. Writing a SEPA file journals
// its transfers again, with the file's name; that marks them sent.
//
// A sent entry marks one collected entry sent: the oldest one before it that is still pending
// and is the same transfer. The same transfer means the same IBAN, invoice number, amount,
// invoice date and reference line, each exactly as the journal writes it (recipient name,
// purpose, due date and BIC may have been edited since and do not count). A transfer collected
// twice therefore needs two sent entries.
namespace quor::payments {

// Whether the entry is a transfer collected and not written into a file (when it was).
[[nodiscard]] bool isCollected(const PaymentRecord& entry);

// The fields that tell one transfer from another, as the journal writes them.
using TransferKey = std::array<std::string, 5>;
[[nodiscard]] TransferKey transferKey(const PaymentRecord& record);
// Which fields of a journal line make the key, in the key's order.
inline constexpr std::array<std::size_t, 5> kTransferKeyFields = {5, 8, 7, 9, 11};

// Appends the transfer to the journal as collected (way sepaFile, no file name). A record
// without a day gets the time now.
[[nodiscard]] JournalWriteResult collectTransfer(const std::filesystem::path& journal,
                                                 PaymentRecord record);

// What became of each entry of the journal as a transfer of the collection.
enum class CollectionState : std::uint8_t {
    none,    // not collected: a form, a GiroCode, a transfer written into a file
    pending, // collected, not yet in a written file
    sent,    // collected, and marked sent by a later entry
};
[[nodiscard]] std::vector<CollectionState> collectionStates(const JournalContent& content);

// The collected transfers not yet in a written file, oldest first.
[[nodiscard]] std::vector<PaymentRecord> pendingTransfers(const JournalContent& content);

// The entries that mark the transfers sent in the file of that name (Windows-1252): each with
// the file's name and the time given, the rest as collected.
[[nodiscard]] std::vector<PaymentRecord> sentTransfers(std::span<const PaymentRecord> transfers,
                                                       std::string_view fileName,
                                                       const JournalTime& time);

// The name a file is journaled under, Windows-1252: its last part, characters the code page
// lacks replaced by their nearest form or '_', never empty (an empty name would read as not
// sent).
[[nodiscard]] std::string journalFileName(const std::filesystem::path& file);

} // namespace quor::payments
