/*
 * Writes and reads the block of SEPA data that follows the collection in a folder file. Writing
 * gathers the settings and each record's accounts in collection order, fills in the total length
 * and ends with a CRC over everything before it. Reading checks the preamble, the length and the
 * CRC before it parses the body, and hands the data to the collection only when the whole block
 * fits. Accounts belong to records by position in the file and by record address in memory.
 */
#include "folder/sepa_extension.h"

#include "folder/template_collection.h"

#include <algorithm>
#include <array>
#include <new>

namespace quor::folder {

namespace {

constexpr std::array<std::uint8_t, 4> kSignature = {'S', 'E', 'P', 'A'};
// Type word, signature, version and length.
constexpr std::size_t kPreambleSize = 2 + 4 + 2 + 4;
// Record count, form and the default payer IBAN's length byte.
constexpr std::size_t kFixedBodySize = 2 + 1 + 1;
constexpr std::size_t kCrcSize = 4;
constexpr std::size_t kMaxIban = 34;
constexpr std::size_t kMaxBic = 11;

// The table for the common reflected CRC-32, computed at compile time: each entry is the remainder
// of one byte value after eight shifts.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Texts longer than the field are cut: the editor never hands over more.
void putText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t limit) {
    // The limits used here are 34 and 11, so the length always fits its single byte.
    const std::size_t length = std::min(text.size(), limit);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

// Reads the block's fields in order; any step past the end or off the rules marks it broken.
class BlockReader {
public:
    explicit BlockReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // A number that does not fit gives 0 and leaves the position where it was. The broken mark
    // stays set, so callers may read several fields and check once afterwards.
    std::uint32_t number(int size) {
        if (!has(static_cast<std::size_t>(size))) {
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            value |= static_cast<std::uint32_t>(bytes_[at_ + static_cast<std::size_t>(i)])
                     << (8 * i);
        }
        at_ += static_cast<std::size_t>(size);
        return value;
    }

    // A length byte and that many printable ASCII characters without blanks.
    std::string text(std::size_t limit) {
        // When the length byte itself is missing, this is 0 and the result is an empty text, with
        // the block already marked broken.
        const std::size_t length = number(1);
        if (length > limit || !has(length)) {
            broken_ = true;
            return {};
        }
        std::string out(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        for (const char c : out) {
            // Bytes from 0x80 up are refused whether char is signed or not: as negative values
            // they fail the first test, as positive ones the second.
            if (c <= 0x20 || c >= 0x7F) {
                broken_ = true;
            }
        }
        at_ += length;
        return out;
    }

    [[nodiscard]] bool broken() const { return broken_; }
    [[nodiscard]] std::size_t position() const { return at_; }

private:
    bool has(std::size_t size) {
        // The position never passes the end, so the subtraction cannot wrap, whereas adding the
        // size to the position could overflow.
        if (bytes_.size() - at_ < size) {
            broken_ = true;
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool broken_ = false;
};

// Drops whatever SEPA data the collection has and leaves only the mark that an unreadable block
// was there.
SepaBlockStatus damaged(TemplateCollection& templates) {
    templates.sepa() = SepaFolderData{};
    templates.sepa().setUnreadableBlock(true);
    return SepaBlockStatus::damaged;
}

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) {
        c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}

// A record without an entry gets a shared empty value, so the caller always has a valid reference.
const SepaAccounts& SepaFolderData::accountsOf(const TransferTemplate* record) const {
    static const SepaAccounts none;
    const auto found = accounts_.find(record);
    return found == accounts_.end() ? none : found->second;
}

// Empty accounts remove the entry instead of storing it. False means that memory ran out.
bool SepaFolderData::setAccounts(const TransferTemplate* record, const SepaAccounts& accounts) {
    try {
        if (accounts.empty()) {
            accounts_.erase(record);
        } else {
            accounts_[record] = accounts;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// 54 bytes for the fixed parts, the default IBAN and the CRC, plus 82 for each possible record:
// three length bytes, two IBANs of 34 and a BIC of 11.
std::size_t maxSepaExtensionSize() {
    return kPreambleSize + kFixedBodySize + kMaxIban +
           static_cast<std::size_t>(TemplateCollection::maxCount) * (3 + 2 * kMaxIban + kMaxBic) +
           kCrcSize;
}

std::vector<std::uint8_t> sepaExtensionBytes(const TemplateCollection& templates) {
    const SepaFolderData& sepa = templates.sepa();
    // With nothing to store there is no block at all, which reads back as absent.
    if (sepa.settings().empty() && !sepa.anyRecordAccounts()) {
        return {};
    }
    std::vector<std::uint8_t> out;
    out.reserve(kPreambleSize + kFixedBodySize + kCrcSize +
                static_cast<std::size_t>(templates.count()) * 3);
    putLittleEndian(out, static_cast<std::uint16_t>(sepaExtensionTypeNumber), 2);
    out.insert(out.end(), kSignature.begin(), kSignature.end());
    putLittleEndian(out, sepaExtensionVersion, 2);
    putLittleEndian(out, 0, 4); // the length, filled in below
    putLittleEndian(out, static_cast<std::uint16_t>(templates.count()), 2);
    out.push_back(static_cast<std::uint8_t>(sepa.settings().form));
    putText(out, sepa.settings().defaultPayerIban, kMaxIban);
    templates.forEach([&](const TransferTemplate& record) {
        const SepaAccounts& accounts = sepa.accountsOf(&record);
        putText(out, accounts.recipientIban, kMaxIban);
        putText(out, accounts.recipientBic, kMaxBic);
        putText(out, accounts.payerIban, kMaxIban);
    });
    // The length counts the whole block, including the CRC still to come. Two records without
    // accounts and a default IBAN of 22 characters give 12 + 4 + 22 + 6 + 4 = 48. It goes to
    // offset 8, behind type, signature and version.
    const auto length = static_cast<std::uint32_t>(out.size() + kCrcSize);
    for (int i = 0; i < 4; ++i) {
        out[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    // Must come after the length is filled in, because the CRC covers it too.
    putLittleEndian(out, crc32(out), 4);
    return out;
}

SepaBlockStatus readSepaExtension(std::span<const std::uint8_t> trailing,
                                  TemplateCollection& templates) {
    templates.sepa() = SepaFolderData{};
    if (trailing.empty()) {
        return SepaBlockStatus::absent;
    }
    // Quor writes nothing behind the collection but this one block, ending the file. Anything
    // else there (however little, whether or not it begins like the block, bytes behind a
    // block) may be SEPA data that lost a few bytes: damage, never nothing, so that no save
    // drops it unasked.
    BlockReader preamble(trailing);
    const auto type = static_cast<std::int16_t>(preamble.number(2));
    // The size test comes first so that the comparison never reads past a short tail.
    const bool signature = trailing.size() >= kPreambleSize &&
                           std::equal(kSignature.begin(), kSignature.end(), &trailing[2]);
    (void)preamble.number(4);
    const std::uint32_t version = preamble.number(2);
    const std::uint32_t length = preamble.number(4);
    // The minimum length also keeps the subtractions below from wrapping, and the equality with
    // the tail's size rules out both a cut block and bytes behind it.
    if (preamble.broken() || type != sepaExtensionTypeNumber || !signature ||
        version != sepaExtensionVersion || length < kPreambleSize + kFixedBodySize + kCrcSize ||
        length != trailing.size()) {
        return damaged(templates);
    }
    const std::span<const std::uint8_t> covered = trailing.first(length - kCrcSize);
    BlockReader crcField(trailing.subspan(length - kCrcSize));
    if (crcField.number(4) != crc32(covered)) {
        return damaged(templates);
    }

    BlockReader body(covered.subspan(kPreambleSize));
    const std::uint32_t count = body.number(2);
    const std::uint32_t form = body.number(1);
    SepaSettings settings;
    settings.form = form == 1 ? SepaForm::sepa : SepaForm::classic;
    settings.defaultPayerIban = body.text(kMaxIban);
    // The count must match before the loop, which pairs the stored accounts with the records by
    // index.
    if (body.broken() || form > 1 || count != static_cast<std::uint32_t>(templates.count())) {
        return damaged(templates);
    }
    // Filled separately, so the collection receives the data only after the last check.
    SepaFolderData sepa;
    sepa.setSettings(std::move(settings));
    for (int i = 0; i < templates.count(); ++i) {
        SepaAccounts accounts;
        accounts.recipientIban = body.text(kMaxIban);
        accounts.recipientBic = body.text(kMaxBic);
        accounts.payerIban = body.text(kMaxIban);
        if (body.broken() || !sepa.setAccounts(templates.at(i), accounts)) {
            return damaged(templates);
        }
    }
    // Bytes left over between the last record and the CRC are damage as well, even though the CRC
    // matched.
    if (body.position() != covered.size() - kPreambleSize) {
        return damaged(templates);
    }
    templates.sepa() = std::move(sepa);
    return SepaBlockStatus::read;
}

} // namespace quor::folder
