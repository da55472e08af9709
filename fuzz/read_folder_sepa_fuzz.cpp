// Feeds arbitrary bytes as the SEPA block behind a small valid folder. The first byte gives
// the number of records (0 to 7); with bit 0 of the second byte set, the rest is taken as the
// block's body and given a true preamble, length and CRC, so that the body's rules are reached.
// Whatever the bytes, the folder itself reads; only nothing at all behind the records counts as
// no block; a block taken over writes back to the same data, and a damaged one leaves no SEPA
// data behind.
#include "folder/folder_file.h"
#include "folder/sepa_extension.h"
#include "fuzz/fuzz_check.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

using quor::fuzz::check;

namespace {

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

bool sameSepaData(const quor::folder::TemplateCollection& a,
                  const quor::folder::TemplateCollection& b) {
    if (a.count() != b.count() || !(a.sepa().settings() == b.sepa().settings())) {
        return false;
    }
    for (int i = 0; i < a.count(); ++i) {
        if (!(a.sepaAccountsAt(i) == b.sepaAccountsAt(i))) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int records = data[0] % 8;
    const bool framed = (data[1] & 1) != 0;
    const std::span<const std::uint8_t> rest(data + 2, size - 2);

    quor::folder::TemplateCollection templates;
    for (int i = 0; i < records; ++i) {
        quor::folder::TransferTemplate record;
        (void)record.setText(quor::folder::TextField::recipientName, "R" + std::to_string(i));
        check(templates.insert(record).ok());
    }
    const std::optional<std::vector<std::uint8_t>> plain = quor::folder::folderBytes(
        quor::folder::defaultHeader(), quor::folder::PrintLayout{}, templates);
    check(plain.has_value());
    std::vector<std::uint8_t> bytes = *plain;
    if (framed) {
        std::vector<std::uint8_t> block;
        putLittleEndian(block, static_cast<std::uint16_t>(quor::folder::sepaExtensionTypeNumber),
                        2);
        block.insert(block.end(), {'S', 'E', 'P', 'A'});
        putLittleEndian(block, quor::folder::sepaExtensionVersion, 2);
        putLittleEndian(block, static_cast<std::uint32_t>(12 + rest.size() + 4), 4);
        block.insert(block.end(), rest.begin(), rest.end());
        putLittleEndian(block, quor::folder::crc32(block), 4);
        bytes.insert(bytes.end(), block.begin(), block.end());
    } else {
        bytes.insert(bytes.end(), rest.begin(), rest.end());
    }

    const quor::folder::ReadFolderResult read =
        quor::folder::readFolder(std::span<const std::uint8_t>(bytes));
    check(read.ok());
    const quor::folder::TemplateCollection& folder = read.folder->templates;
    check(folder.count() == records);
    // Only a folder with nothing behind its records is one without a block.
    check((read.sepaBlock == quor::folder::SepaBlockStatus::absent) ==
          (bytes.size() == plain->size()));
    switch (read.sepaBlock) {
    case quor::folder::SepaBlockStatus::absent:
        check(!folder.sepa().unreadableBlock() && !folder.sepa().anyRecordAccounts());
        break;
    case quor::folder::SepaBlockStatus::damaged:
        check(folder.sepa().unreadableBlock() && !folder.sepa().anyRecordAccounts() &&
              folder.sepa().settings().empty());
        break;
    case quor::folder::SepaBlockStatus::read: {
        check(!folder.sepa().unreadableBlock());
        for (int i = 0; i < folder.count(); ++i) {
            const quor::folder::SepaAccounts& accounts = folder.sepaAccountsAt(i);
            check(accounts.recipientIban.size() <= 34 && accounts.recipientBic.size() <= 11 &&
                  accounts.payerIban.size() <= 34);
        }
        const std::optional<std::vector<std::uint8_t>> again =
            quor::folder::folderBytes(read.folder->header, read.folder->layout, folder);
        check(again.has_value());
        const quor::folder::ReadFolderResult reread =
            quor::folder::readFolder(std::span<const std::uint8_t>(*again));
        check(reread.ok() && sameSepaData(folder, reread.folder->templates));
        // Without SEPA data (all accounts empty, classic form) nothing is written behind it.
        check((again->size() == plain->size()) ==
              (folder.sepa().settings().empty() && !folder.sepa().anyRecordAccounts()));
        break;
    }
    }
    return 0;
}
