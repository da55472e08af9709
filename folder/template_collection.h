#pragma once

#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace quor::folder {

enum class InsertStatus : std::uint8_t {
    inserted,
    full,         // 16380 records, or a collection that cannot grow (growth step 0 or less)
    outOfMemory,  // a larger item array could not be had
    duplicateKey, // only without equalKeysAllowed: an equal name is already there
    noRecord,     // an empty pointer was handed over
};

struct InsertResult {
    InsertStatus status = InsertStatus::noRecord;
    int index = -1; // where the record went, -1 when it was not stored

    [[nodiscard]] bool ok() const { return status == InsertStatus::inserted; }
};

// The templates of a folder, kept in the order of compareTemplates with equal names allowed; a
// new record goes in front of the records equal to it. The collection owns its records; the
// item array holds one pointer per slot, so inserting and removing move pointers only.
// Every failing operation leaves the collection as it was. Not copyable: records are never
// shared.
class TemplateCollection {
public:
    static constexpr int maxCount = 16380;
    static constexpr std::int16_t startCapacity = 500;
    static constexpr std::int16_t startGrowthStep = 200;

    // The collection the program starts with: capacity 500, growth step 200, equal keys
    // allowed.
    TemplateCollection() : TemplateCollection(startCapacity, startGrowthStep) {}
    // The capacity is held to 0 .. 16380. Should the first item array not be had, the
    // collection starts with capacity 0 and grows on the first insertion.
    TemplateCollection(std::int16_t capacity, std::int16_t growthStep,
                       bool equalKeysAllowed = true);

    TemplateCollection(TemplateCollection&& other) noexcept;
    TemplateCollection& operator=(TemplateCollection&& other) noexcept;
    TemplateCollection(const TemplateCollection&) = delete;
    TemplateCollection& operator=(const TemplateCollection&) = delete;
    ~TemplateCollection();

    [[nodiscard]] std::int16_t count() const { return count_; }
    [[nodiscard]] std::int16_t capacity() const { return capacity_; }
    [[nodiscard]] std::int16_t growthStep() const { return growthStep_; }
    [[nodiscard]] bool equalKeysAllowed() const { return equalKeysAllowed_; }
    void setEqualKeysAllowed(bool allowed) { equalKeysAllowed_ = allowed; }

    // Requested value raised to count and lowered to 16380. False (and nothing changed) when
    // the new item array cannot be had.
    [[nodiscard]] bool setCapacity(int requested);

    // The record at index, or nullptr for an index outside 0 .. count - 1.
    [[nodiscard]] const TransferTemplate* at(int index) const;

    // Puts the record at its sorted place and takes it over. On failure the record is
    // destroyed and the collection stays as it was.
    [[nodiscard]] InsertResult insert(std::unique_ptr<TransferTemplate> record);
    // Inserts a new copy of the record.
    [[nodiscard]] InsertResult insert(const TransferTemplate& record);
    // Puts the record behind the last one without regard to the order: the folder reader keeps
    // the order of the file.
    [[nodiscard]] InsertResult append(std::unique_ptr<TransferTemplate> record);
    // Takes over `count` records that lie in one block of storage, record i at
    // firstOffset + stride * i, as the records of an empty collection in that order. This
    // spares the folder reader one allocation and one copy per record. The block may have
    // other owners (the reader keeps the file's bytes in it); the collection never writes it.
    // With `leadingBytes`, every record must have them right in front of it (the folder's
    // type word), looked at in the same pass over the block.
    enum class AdoptStatus : std::uint8_t {
        adopted,
        notAdopted,   // not empty, too small a capacity, or a block too small for the records
        leadMismatch, // a record lacks the leading bytes
    };
    // Needs a capacity of at least count. Anything but adopted leaves the block alone and the
    // collection empty.
    [[nodiscard]] AdoptStatus
    adoptBlock(std::shared_ptr<std::uint8_t[]> block, std::size_t blockSize, int count,
               std::size_t firstOffset, std::size_t stride,
               std::optional<std::array<std::uint8_t, 2>> leadingBytes = std::nullopt);

    // Position of this very record object, -1 when it is not in the collection. Without
    // equalKeysAllowed: position of the record with the same name.
    [[nodiscard]] int indexOf(const TransferTemplate* record) const;

    // Removes and destroys the record at index; false for an index outside 0 .. count - 1.
    [[nodiscard]] bool removeAt(int index);
    // Removes and destroys every record; capacity and growth step stay, and so do the SEPA
    // settings.
    void removeAll();

    // The folder's SEPA data. The accounts of a record stay with it whatever moves it and go
    // when it is removed.
    [[nodiscard]] const SepaFolderData& sepa() const { return sepa_; }
    [[nodiscard]] SepaFolderData& sepa() { return sepa_; }
    [[nodiscard]] const SepaAccounts& sepaAccountsAt(int index) const {
        return sepa_.accountsOf(at(index));
    }
    // False for an index outside 0 .. count - 1 or when memory runs out.
    [[nodiscard]] bool setSepaAccountsAt(int index, const SepaAccounts& accounts) {
        const TransferTemplate* record = at(index);
        return record != nullptr && sepa_.setAccounts(record, accounts);
    }

    // Calls action(record) for every record in collection order.
    template <class Action>
    void forEach(Action&& action) const {
        for (int i = 0; i < count_; ++i) {
            action(static_cast<const TransferTemplate&>(*item(i)));
        }
    }

private:
    struct SearchResult {
        bool found;
        int lo;
    };

    [[nodiscard]] SearchResult search(const TransferTemplate& key) const;
    [[nodiscard]] InsertResult insertAt(int position, std::unique_ptr<TransferTemplate> record);
    [[nodiscard]] bool reallocate(int newCapacity);
    [[nodiscard]] bool inBlock(const TransferTemplate* record) const;
    void destroy(TransferTemplate* record);
    [[nodiscard]] TransferTemplate* item(int index) const {
        if (itemsInBlockOrder_) {
            return reinterpret_cast<TransferTemplate*>(
                blockFirst_ + blockStride_ * static_cast<std::size_t>(index));
        }
        return items_[index];
    }
    // Writes the adopted block's order into the item array, before the first change of it.
    void placeItems();

    // The item array: capacity_ slots, the first count_ in use. Each record is owned by the
    // collection: either allocated alone (and deleted when it leaves) or kept in block_.
    std::unique_ptr<TransferTemplate*[]> items_;
    std::int16_t count_ = 0;
    std::int16_t capacity_ = 0;
    std::int16_t growthStep_ = 0;
    bool equalKeysAllowed_ = true;
    // Storage of records taken over in one piece; let go when its last record has gone.
    std::shared_ptr<std::uint8_t[]> block_;
    std::size_t blockSize_ = 0;
    int blockRecords_ = 0;
    // While the records are those of the adopted block in its order, the item array is left
    // unfilled and record i is found at blockFirst_ + blockStride_ * i: a folder that is only
    // read never pays for it, and the first change fills it.
    std::uint8_t* blockFirst_ = nullptr;
    std::size_t blockStride_ = 0;
    bool itemsInBlockOrder_ = false;
    SepaFolderData sepa_;
};

} // namespace quor::folder
