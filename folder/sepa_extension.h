#pragma once

#include "folder/transfer_template.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace quor::folder {

class TemplateCollection;

// The SEPA data of one template: IBAN and BIC of the recipient and the payer's IBAN, each
// normalised (upper-case letters and digits without blanks), empty when not known.
struct SepaAccounts {
    std::string recipientIban;
    std::string recipientBic;
    std::string payerIban;

    [[nodiscard]] bool empty() const {
        return recipientIban.empty() && recipientBic.empty() && payerIban.empty();
    }
    friend bool operator==(const SepaAccounts&, const SepaAccounts&) = default;
};

// Which paper form the folder prints on.
enum class SepaForm : std::uint8_t {
    classic = 0,
    sepa = 1,
};

// The folder-wide SEPA settings.
struct SepaSettings {
    SepaForm form = SepaForm::classic;
    // Taken for every template that names no payer IBAN of its own.
    std::string defaultPayerIban;

    [[nodiscard]] bool empty() const {
        return form == SepaForm::classic && defaultPayerIban.empty();
    }
    friend bool operator==(const SepaSettings&, const SepaSettings&) = default;
};

// The SEPA data of a folder, kept beside its collection: the settings and the accounts of each
// record, found by the record object so that they travel with the record however the
// collection moves it.
class SepaFolderData {
public:
    [[nodiscard]] const SepaSettings& settings() const { return settings_; }
    void setSettings(SepaSettings settings) { settings_ = std::move(settings); }

    // The accounts of the record; empty ones when it has none.
    [[nodiscard]] const SepaAccounts& accountsOf(const TransferTemplate* record) const;
    // False (and nothing changed) when memory runs out.
    [[nodiscard]] bool setAccounts(const TransferTemplate* record, const SepaAccounts& accounts);
    void forget(const TransferTemplate* record) { accounts_.erase(record); }
    void forgetAllRecords() { accounts_.clear(); }
    [[nodiscard]] bool anyRecordAccounts() const { return !accounts_.empty(); }

    // The folder file held bytes behind the collection that are no readable SEPA block. A save
    // that writes the folder without them has to ask first.
    [[nodiscard]] bool unreadableBlock() const { return unreadableBlock_; }
    void setUnreadableBlock(bool unreadable) { unreadableBlock_ = unreadable; }

private:
    SepaSettings settings_;
    std::unordered_map<const TransferTemplate*, SepaAccounts> accounts_;
    bool unreadableBlock_ = false;
};

// The block behind the stored collection. Readers of the folder format stop after the
// equal-keys byte, so it is invisible to them:
//   word 1002, "SEPA", word version 1, 32-bit length of the whole block,
//   word record count, byte form, the default payer IBAN,
//   per record in collection order: recipient IBAN, recipient BIC, payer IBAN,
//   CRC-32 over everything before it.
// Each text is a length byte followed by that many ASCII characters.
inline constexpr std::int16_t sepaExtensionTypeNumber = 1002;
inline constexpr std::uint16_t sepaExtensionVersion = 1;

// The block for the collection, or nothing when neither a record nor the settings hold SEPA
// data: such a folder is written exactly as before.
[[nodiscard]] std::vector<std::uint8_t> sepaExtensionBytes(const TemplateCollection& templates);

enum class SepaBlockStatus : std::uint8_t {
    absent, // nothing at all behind the collection
    read,   // taken over
    // Anything else behind the collection: a broken block, one of another version or for
    // another number of records, a block with bytes behind it, or bytes that are no block.
    damaged,
};

// Reads the block from the bytes behind the stored collection (all of them, to the end of the
// file) into the collection's SEPA data. A damaged block leaves the collection without SEPA
// data and marks it unreadable.
SepaBlockStatus readSepaExtension(std::span<const std::uint8_t> trailing,
                                  TemplateCollection& templates);

// The largest block a folder can have: what a reader needs to take in behind the collection.
[[nodiscard]] std::size_t maxSepaExtensionSize();

[[nodiscard]] std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace quor::folder
