/*
 * Keeps the collection of transfers waiting for a SEPA file purely as journal entries, with no
 * list of its own. An entry with an empty file name collects a transfer; a later one with the same
 * key and a file name marks it sent. Which transfers still wait is worked out by replaying the
 * journal from the start, so the order of entries matters.
 */
#include "payments/transfer_collection.h"

#include "platform/windows1252.h"

#include <deque>
#include <map>

namespace quor::payments {

bool isCollected(const PaymentRecord& entry) {
    return entry.way == PaymentWay::sepaFile && entry.sepaFile.empty();
}

// The key must leave out the file name and time, which sentTransfers changes, or a sent entry
// would not match its collected one. Fields are moved out, so no index may occur twice in
// kTransferKeyFields.
TransferKey transferKey(const PaymentRecord& record) {
    std::array<std::string, kJournalFieldCount> fields = journalFields(record);
    TransferKey key;
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = std::move(fields[kTransferKeyFields[i]]);
    }
    return key;
}

JournalWriteResult collectTransfer(const std::filesystem::path& journal, PaymentRecord record) {
    record.way = PaymentWay::sepaFile;
    record.sepaFile.clear();
    // Year 0 means no time was set; a time the caller gave is kept.
    if (record.time.day.year == 0) {
        record.time = localTimeNow();
    }
    return appendToJournal(journal, std::span(&record, 1));
}

// Equal transfers pair off one to one: collected at 0 and 1 and sent at 2 gives sent, pending,
// none.
std::vector<CollectionState> collectionStates(const JournalContent& content) {
    // Per transfer, the collected entries still waiting, oldest first.
    std::map<TransferKey, std::deque<std::size_t>> waiting;
    std::vector<CollectionState> states(content.entries.size(), CollectionState::none);
    for (std::size_t i = 0; i < content.entries.size(); ++i) {
        const PaymentRecord& entry = content.entries[i];
        if (entry.way != PaymentWay::sepaFile) {
            continue;
        }
        if (entry.sepaFile.empty()) {
            waiting[transferKey(entry)].push_back(i);
            states[i] = CollectionState::pending;
            continue;
        }
        // A sent entry without a waiting partner changes nothing.
        const auto found = waiting.find(transferKey(entry));
        if (found != waiting.end() && !found->second.empty()) {
            states[found->second.front()] = CollectionState::sent;
            found->second.pop_front();
        }
    }
    return states;
}

std::vector<PaymentRecord> pendingTransfers(const JournalContent& content) {
    const std::vector<CollectionState> states = collectionStates(content);
    std::vector<PaymentRecord> out;
    for (std::size_t i = 0; i < content.entries.size(); ++i) {
        if (states[i] == CollectionState::pending) {
            out.push_back(content.entries[i]);
        }
    }
    return out;
}

std::vector<PaymentRecord> sentTransfers(std::span<const PaymentRecord> transfers,
                                         std::string_view fileName, const JournalTime& time) {
    std::vector<PaymentRecord> out(transfers.begin(), transfers.end());
    for (PaymentRecord& record : out) {
        record.way = PaymentWay::sepaFile;
        // An empty name would make the record count as collected again.
        record.sepaFile = std::string(fileName);
        record.time = time;
    }
    return out;
}

std::string journalFileName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const platform::NearestWindows1252 converted = platform::utf8ToNearestWindows1252(name);
    std::string out;
    if (converted.conversion.ok()) {
        out = *converted.conversion.bytes;
    } else {
        // Not UTF-8 at all: what is plain ASCII stays, the rest is marked.
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            out += byte >= 0x20 && byte < 0x7F ? c : '_';
        }
    }
    for (char& c : out) {
        // Without the cast, umlaut bytes would be negative where char is signed and turn into
        // underscores.
        c = static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    }
    return out.empty() ? std::string("_") : out;
}

} // namespace quor::payments
