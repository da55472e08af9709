/*
 * Holds transfer records through an array of pointers, finds them by recipient name with a binary
 * search and decides how each one is freed. Records arrive singly through insert and append, which
 * both end in insertAt, or all at once through adoptBlock, which leaves them inside a shared block
 * of bytes. While that block's order is unchanged, item computes addresses from it; placeItems or
 * reallocate fills the pointer array before a slot changes. SEPA accounts are keyed by record
 * address, so they are dropped before the record itself goes.
 */
#include "folder/template_collection.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace quor::folder {

// Records taken over in a block are plain bytes at any address.
static_assert(sizeof(TransferTemplate) == TransferTemplate::size);
static_assert(alignof(TransferTemplate) == 1);
static_assert(std::is_trivially_copyable_v<TransferTemplate>);
// Records in a block are dropped by letting the block go, without a destructor call for each.
static_assert(std::is_trivially_destructible_v<TransferTemplate>);

TemplateCollection::TemplateCollection(std::int16_t capacity, std::int16_t growthStep,
                                       bool equalKeysAllowed)
    : growthStep_(growthStep), equalKeysAllowed_(equalKeysAllowed) {
    // Without memory the collection starts at capacity 0 and grows on the first insertion.
    (void)setCapacity(capacity);
}

// items_ frees only the array of pointers, so records allocated singly have to be deleted here.
TemplateCollection::~TemplateCollection() {
    removeAll();
}

// Records keep their addresses, so the SEPA accounts keyed by them stay valid in the new owner.
// The source is left empty with capacity 0 but keeps its growth step, so it can grow again on an
// insertion.
TemplateCollection::TemplateCollection(TemplateCollection&& other) noexcept
    : items_(std::move(other.items_)), count_(std::exchange(other.count_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), growthStep_(other.growthStep_),
      equalKeysAllowed_(other.equalKeysAllowed_), block_(std::move(other.block_)),
      blockSize_(std::exchange(other.blockSize_, 0)),
      blockRecords_(std::exchange(other.blockRecords_, 0)),
      blockFirst_(std::exchange(other.blockFirst_, nullptr)),
      blockStride_(std::exchange(other.blockStride_, 0)),
      itemsInBlockOrder_(std::exchange(other.itemsInBlockOrder_, false)),
      sepa_(std::exchange(other.sepa_, {})) {}

TemplateCollection& TemplateCollection::operator=(TemplateCollection&& other) noexcept {
    if (this != &other) {
        // Must come before items_ is replaced, since the old pointers are the only way to reach
        // the singly allocated records.
        removeAll();
        items_ = std::move(other.items_);
        count_ = std::exchange(other.count_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        growthStep_ = other.growthStep_;
        equalKeysAllowed_ = other.equalKeysAllowed_;
        block_ = std::move(other.block_);
        blockSize_ = std::exchange(other.blockSize_, 0);
        blockRecords_ = std::exchange(other.blockRecords_, 0);
        blockFirst_ = std::exchange(other.blockFirst_, nullptr);
        blockStride_ = std::exchange(other.blockStride_, 0);
        itemsInBlockOrder_ = std::exchange(other.itemsInBlockOrder_, false);
        sepa_ = std::exchange(other.sepa_, {});
    }
    return *this;
}

bool TemplateCollection::inBlock(const TransferTemplate* record) const {
    if (!block_) {
        return false;
    }
    const auto* address = reinterpret_cast<const std::uint8_t*>(record);
    // std::less gives a total order even for pointers into different objects.
    return !std::less<const std::uint8_t*>()(address, block_.get()) &&
           std::less<const std::uint8_t*>()(address, block_.get() + blockSize_);
}

// The flag is cleared only after the loop, because item must go on computing addresses from the
// block while the slots are being filled. The array is large enough, as adoptBlock refuses more
// records than capacity_.
void TemplateCollection::placeItems() {
    if (!itemsInBlockOrder_) {
        return;
    }
    for (int i = 0; i < count_; ++i) {
        items_[i] = item(i);
    }
    itemsInBlockOrder_ = false;
}

void TemplateCollection::destroy(TransferTemplate* record) {
    if (!inBlock(record)) {
        delete record;
        return;
    }
    // Counts the records still living in the block. Reaching 0 gives up this collection's share
    // only; other owners keep the bytes alive.
    if (--blockRecords_ == 0) {
        block_.reset();
        blockSize_ = 0;
    }
}

bool TemplateCollection::setCapacity(int requested) {
    // With 120 records, a request for 50 becomes 120 and one for 20000 becomes 16380, so
    // reallocate never gets fewer slots than there are records.
    const int wanted = std::min(std::max(requested, static_cast<int>(count_)), maxCount);
    if (wanted == capacity_) {
        return true;
    }
    return reallocate(wanted);
}

bool TemplateCollection::reallocate(int newCapacity) {
    std::unique_ptr<TransferTemplate*[]> items;
    if (newCapacity > 0) {
        // Only the slots in use are ever read: the array is not cleared first.
        items.reset(new (std::nothrow) TransferTemplate*[static_cast<std::size_t>(newCapacity)]);
        if (!items) {
            return false;
        }
        for (int i = 0; i < count_; ++i) {
            items[i] = item(i);
        }
    }
    items_ = std::move(items);
    itemsInBlockOrder_ = false;
    capacity_ = static_cast<std::int16_t>(newCapacity);
    return true;
}

const TransferTemplate* TemplateCollection::at(int index) const {
    if (index < 0 || index >= count_) {
        return nullptr;
    }
    return item(index);
}

// Returns the first position whose record is not less than the key, provided the records are in
// order. For names A, B, B, C and key B, mid 1 matches and hi drops to 0, then A moves lo to 1:
// the result is the first B. Without equal keys, setting lo to mid ends the loop at the match.
TemplateCollection::SearchResult TemplateCollection::search(const TransferTemplate& key) const {
    int lo = 0;
    int hi = count_ - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2; // both are non-negative: rounds down
        const int c = compareTemplates(*item(mid), key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (!equalKeysAllowed_) {
                    lo = mid;
                }
            }
        }
    }
    return {found, lo};
}

InsertResult TemplateCollection::insert(std::unique_ptr<TransferTemplate> record) {
    if (!record) {
        return {InsertStatus::noRecord, -1};
    }
    const SearchResult place = search(*record);
    if (place.found && !equalKeysAllowed_) {
        return {InsertStatus::duplicateKey, -1};
    }
    return insertAt(place.lo, std::move(record));
}

// The copy is a new object at a new address, so SEPA accounts held for the source record do not
// come with it.
InsertResult TemplateCollection::insert(const TransferTemplate& record) {
    std::unique_ptr<TransferTemplate> copy;
    try {
        copy = std::make_unique<TransferTemplate>(record);
    } catch (const std::bad_alloc&) {
        return {InsertStatus::outOfMemory, -1};
    }
    return insert(std::move(copy));
}

InsertResult TemplateCollection::append(std::unique_ptr<TransferTemplate> record) {
    if (!record) {
        return {InsertStatus::noRecord, -1};
    }
    return insertAt(count_, std::move(record));
}

TemplateCollection::AdoptStatus
TemplateCollection::adoptBlock(std::shared_ptr<std::uint8_t[]> block, std::size_t blockSize,
                               int count, std::size_t firstOffset, std::size_t stride,
                               std::optional<std::array<std::uint8_t, 2>> leadingBytes) {
    // The last record must end inside the block: three records at offset 2 with stride 366 need 2
    // + 732 + 364 = 1098 bytes. Leading bytes need room before the first record, hence the lower
    // limit on firstOffset.
    if (count_ != 0 || block_ || count < 0 || count > capacity_ ||
        stride < TransferTemplate::size || (leadingBytes && firstOffset < leadingBytes->size()) ||
        (count > 0 && (!block || firstOffset + stride * static_cast<std::size_t>(count - 1) +
                                         TransferTemplate::size >
                                     blockSize))) {
        return AdoptStatus::notAdopted;
    }
    if (count == 0) {
        return AdoptStatus::adopted;
    }
    std::uint8_t* const first = block.get() + firstOffset;
    if (leadingBytes) {
        // One 16-bit load per record, and it is what this costs: each lies in a cache line of
        // its own, just written by the read of a file. Four records per step, each into its own
        // sum of differences, keep that many loads under way at once.
        std::uint16_t expected;
        std::memcpy(&expected, leadingBytes->data(), sizeof expected);
        const auto difference = [first, stride, expected](std::size_t i) {
            std::uint16_t lead;
            // Both words are loaded by memcpy in the machine's own byte order, so the comparison
            // holds on any platform and at odd addresses.
            std::memcpy(&lead, first + stride * i - sizeof lead, sizeof lead);
            return static_cast<unsigned>(lead ^ expected);
        };
        std::array<unsigned, 4> differs{};
        const auto records = static_cast<std::size_t>(count);
        std::size_t i = 0;
        for (; i + differs.size() <= records; i += differs.size()) {
            for (std::size_t lane = 0; lane < differs.size(); ++lane) {
                differs[lane] |= difference(i + lane);
            }
        }
        // Takes the remainder: of 10 records, the loop above checks 0 to 7 and this one 8 and 9.
        for (; i < records; ++i) {
            differs[0] |= difference(i);
        }
        if ((differs[0] | differs[1] | differs[2] | differs[3]) != 0) {
            return AdoptStatus::leadMismatch;
        }
    }
    // Bytes of a trivially copyable record: the storage holds the record objects.
    blockFirst_ = first;
    blockStride_ = stride;
    itemsInBlockOrder_ = true;
    block_ = std::move(block);
    blockSize_ = blockSize;
    blockRecords_ = count;
    count_ = static_cast<std::int16_t>(count);
    return AdoptStatus::adopted;
}

InsertResult TemplateCollection::insertAt(int position, std::unique_ptr<TransferTemplate> record) {
    if (count_ == capacity_) {
        // From 16300 records a step of 200 is cut to 16380. A step of 0 or less yields count_
        // again, which is reported as full.
        const int grown =
            std::min(std::max(count_ + growthStep_, static_cast<int>(count_)), maxCount);
        if (grown <= count_) {
            return {InsertStatus::full, -1};
        }
        if (!reallocate(grown)) {
            return {InsertStatus::outOfMemory, -1};
        }
    }
    placeItems();
    // Shifts from the back because source and target overlap.
    std::copy_backward(items_.get() + position, items_.get() + count_, items_.get() + count_ + 1);
    // Ownership passes only here, after every step that can fail; on an earlier return the
    // unique_ptr destroys the record.
    items_[position] = record.release();
    ++count_;
    return {InsertStatus::inserted, position};
}

int TemplateCollection::indexOf(const TransferTemplate* record) const {
    if (record == nullptr) {
        return -1;
    }
    const SearchResult place = search(*record);
    if (!place.found) {
        return -1;
    }
    int i = place.lo;
    if (equalKeysAllowed_) {
        // Equal names are told apart by address. The walk does not stop at the first different
        // name, so an absent record with a known name is searched for up to the end.
        while (i < count_ && item(i) != record) {
            ++i;
        }
    }
    return i < count_ ? i : -1;
}

bool TemplateCollection::removeAt(int index) {
    if (index < 0 || index >= count_) {
        return false;
    }
    placeItems();
    // A later record could be allocated at the same address and would otherwise inherit these
    // accounts.
    sepa_.forget(items_[index]);
    destroy(items_[index]);
    std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
    --count_;
    return true;
}

void TemplateCollection::removeAll() {
    sepa_.forgetAllRecords();
    sepa_.setUnreadableBlock(false);
    if (blockRecords_ == count_) {
        // Every record lies in the block: no record to delete one by one.
        block_.reset();
        blockSize_ = 0;
        blockRecords_ = 0;
        count_ = 0;
        itemsInBlockOrder_ = false;
        return;
    }
    // Here the array is already filled, so item(i) stays usable even after destroy has let go of
    // the block with its last record.
    for (int i = 0; i < count_; ++i) {
        destroy(item(i));
    }
    count_ = 0;
    itemsInBlockOrder_ = false;
}

} // namespace quor::folder
