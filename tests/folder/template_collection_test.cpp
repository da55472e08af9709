/*
 * Exercises a collection that owns transfer records and keeps them ordered by recipient name, with
 * a capacity that grows in steps up to a limit of 16380. Most tests fill a collection through
 * insertNamed or fill, change it, and compare names for the order or pointers for the identity of
 * the records. Refused operations are followed by checks that count, capacity or contents stayed
 * as they were. Further tests hand over a whole memory block whose records are taken in the
 * block's own order, then change the result. The last test runs thousands of random steps beside a
 * plain vector that serves as the model.
 */
#include "folder_test_support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace quor::test {

using folder::InsertResult;
using folder::InsertStatus;
using folder::TemplateCollection;
using folder::TransferTemplate;
namespace {

// The names in collection order.
std::vector<std::string> names(const TemplateCollection& templates) {
    std::vector<std::string> result;
    templates.forEach(
        [&](const TransferTemplate& record) { result.emplace_back(record.recipientName()); });
    return result;
}

// Takes the addresses in collection order. Comparing two such vectors shows that the very same
// objects stand in the same places, which comparing names could not show among records of equal
// name.
std::vector<const TransferTemplate*> pointers(const TemplateCollection& templates) {
    std::vector<const TransferTemplate*> result;
    for (int i = 0; i < templates.count(); ++i) {
        result.push_back(templates.at(i));
    }
    return result;
}

// Inserts a record and returns its address for later identity checks. The address has to be taken
// before the move, since the unique_ptr is null afterwards. The collection owns the record, so the
// pointer is good only while the record stays in it.
const TransferTemplate* insertNamed(TemplateCollection& templates, std::string_view name) {
    auto record = newRecord(name);
    const TransferTemplate* raw = record.get();
    const InsertResult result = templates.insert(std::move(record));
    EXPECT_TRUE(result.ok()) << name;
    EXPECT_EQ(templates.at(result.index), raw);
    return raw;
}

// Adds n records with rising names, so that each goes to the end and nothing has to move.
void fill(TemplateCollection& templates, int n) {
    // The counter is shared by all calls, so names keep rising across collections and tests. Tests
    // must therefore not rely on particular names from here, only on their order.
    static int serial = 0;
    for (int i = 0; i < n; ++i) {
        std::string name = std::to_string(++serial);
        // Padding to ten digits makes the text order agree with the number order: without it "10"
        // would sort in front of "9". A positive int has at most ten digits, so the subtraction
        // cannot wrap.
        name.insert(0, 10 - name.size(), '0');
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with fewer
        // records than it asked for.
        ASSERT_TRUE(templates.insert(newRecord(name)).ok()) << i;
    }
}

TEST(TemplateCollection, StartsEmptyWithCapacity500AndStep200) {
    const TemplateCollection templates;
    EXPECT_EQ(templates.count(), 0);
    EXPECT_EQ(templates.capacity(), 500);
    EXPECT_EQ(templates.growthStep(), 200);
    EXPECT_TRUE(templates.equalKeysAllowed());
}

TEST(TemplateCollection, NewRecordGoesInFrontOfEqualNames) {
    TemplateCollection templates;
    const TransferTemplate* upper = insertNamed(templates, "MEIER");
    const TransferTemplate* lower = insertNamed(templates, "meier");
    const TransferTemplate* mixed = insertNamed(templates, "Meier");
    // The three names are equal under the order, which ignores case. Each new one goes in front of
    // its equals, so they stand in reverse order of insertion.
    EXPECT_EQ(names(templates), (std::vector<std::string>{"Meier", "meier", "MEIER"}));
    EXPECT_EQ(templates.indexOf(mixed), 0);
    EXPECT_EQ(templates.indexOf(lower), 1);
    EXPECT_EQ(templates.indexOf(upper), 2);
}

TEST(TemplateCollection, UmlautsSortBehindZ) {
    TemplateCollection templates;
    // The byte 0xC4 sorts by its own value, above the ASCII letters, and not as a kind of A.
    // "apfel" is inserted before "Apfel", so the later one ends up in front.
    for (const char* name : {"Zeta", "\xC4pfel", "apfel", "Apfel"}) {
        insertNamed(templates, name);
    }
    EXPECT_EQ(names(templates), (std::vector<std::string>{"Apfel", "apfel", "Zeta", "\xC4pfel"}));
}

TEST(TemplateCollection, ShorterPrefixComesFirstInEitherInsertionOrder) {
    // Both orders are needed. If a prefix counted as equal to the longer name, the later record
    // would go in front, and inserting "Ann" before "Anna" would give the wrong result while the
    // other order still passed.
    for (const auto& order :
         {std::vector<std::string>{"Ann", "Anna"}, std::vector<std::string>{"Anna", "Ann"}}) {
        TemplateCollection templates;
        for (const auto& name : order) {
            insertNamed(templates, name);
        }
        EXPECT_EQ(names(templates), (std::vector<std::string>{"Ann", "Anna"}));
    }
}

TEST(TemplateCollection, IndexOfFindsTheVeryObject) {
    TemplateCollection templates;
    // Three records of one name make the name useless for telling them apart: the lookup has to go
    // on through the equal ones until the address matches.
    insertNamed(templates, "Meier");
    const TransferTemplate* second = insertNamed(templates, "Meier");
    const TransferTemplate* first = insertNamed(templates, "Meier");
    EXPECT_EQ(templates.indexOf(first), 0);
    EXPECT_EQ(templates.indexOf(second), 1);
    // Equal in every byte, but not one of the collection's records.
    const TransferTemplate stranger = makeRecord("Meier");
    EXPECT_EQ(templates.indexOf(&stranger), -1);
    const TransferTemplate absent = makeRecord("Otto");
    EXPECT_EQ(templates.indexOf(&absent), -1);
    EXPECT_EQ(templates.indexOf(nullptr), -1);
}

TEST(TemplateCollection, WithoutEqualKeysADuplicateIsRefused) {
    // The third argument forbids equal names. This changes both what insert accepts and how
    // indexOf compares.
    TemplateCollection templates(10, 5, false);
    insertNamed(templates, "Anna");
    const TransferTemplate* meier = insertNamed(templates, "Meier");
    // Differs from the stored name in case only and still counts as a duplicate.
    const InsertResult again = templates.insert(newRecord("MEIER"));
    EXPECT_EQ(again.status, InsertStatus::duplicateKey);
    EXPECT_EQ(again.index, -1);
    EXPECT_EQ(templates.count(), 2);
    // Here indexOf answers by name.
    const TransferTemplate sameName = makeRecord("meier");
    // The record asked for was never inserted, yet it is found at 1, behind "Anna" at 0. With
    // equal names allowed the same question gives -1.
    EXPECT_EQ(templates.indexOf(&sameName), 1);
    EXPECT_EQ(templates.indexOf(meier), 1);
}

TEST(TemplateCollection, GrowsByTheStepWhenFull) {
    TemplateCollection templates;
    fill(templates, 500);
    EXPECT_EQ(templates.capacity(), 500);
    // Taken while the collection is exactly full, so that the next insertion is the one that must
    // grow it.
    const std::vector<const TransferTemplate*> before = pointers(templates);
    fill(templates, 1);
    EXPECT_EQ(templates.count(), 501);
    EXPECT_EQ(templates.capacity(), 700);
    // 501 and 199 make 700, which fills the new capacity exactly. Only the record after that
    // brings the next step, to 900.
    fill(templates, 199);
    EXPECT_EQ(templates.capacity(), 700);
    fill(templates, 1);
    EXPECT_EQ(templates.capacity(), 900);
    // Growing moved the references, not the records.
    for (const TransferTemplate* record : before) {
        EXPECT_GE(templates.indexOf(record), 0);
    }
}

TEST(TemplateCollection, FullCollectionRefusesAndStaysAsItWas) {
    // Starts close to the limit, so that one growth reaches it: 16300 + 200 would be 16500, which
    // is cut to 16380. After 16300 + 1 + 79 insertions no place is left.
    TemplateCollection templates(16300, 200);
    fill(templates, 16300);
    fill(templates, 1);
    EXPECT_EQ(templates.capacity(), 16380); // the step is cut at the limit
    fill(templates, 79);
    ASSERT_EQ(templates.count(), 16380);
    const std::vector<const TransferTemplate*> before = pointers(templates);
    // "A" would sort behind the digit names, but the refusal must come before anything is moved or
    // grown.
    const InsertResult result = templates.insert(newRecord("A"));
    EXPECT_EQ(result.status, InsertStatus::full);
    EXPECT_EQ(result.index, -1);
    EXPECT_EQ(templates.count(), 16380);
    EXPECT_EQ(templates.capacity(), 16380);
    EXPECT_EQ(pointers(templates), before);
}

TEST(TemplateCollection, StepOfZeroCannotGrow) {
    // A negative step must act like zero. If it were added as it is, the capacity would fall from
    // 2 to -1, below the number of records held.
    for (const std::int16_t step : {std::int16_t{0}, std::int16_t{-3}}) {
        TemplateCollection templates(2, step);
        fill(templates, 2);
        EXPECT_EQ(templates.insert(makeRecord("x")).status, InsertStatus::full);
        EXPECT_EQ(templates.count(), 2);
        EXPECT_EQ(templates.capacity(), 2);
    }
}

TEST(TemplateCollection, CapacityIsHeldBetweenCountAndLimit) {
    TemplateCollection templates(20000, 200);
    EXPECT_EQ(templates.capacity(), 16380);
    EXPECT_EQ(TemplateCollection(-5, 200).capacity(), 0);

    TemplateCollection small(10, 200);
    fill(small, 6);
    // A request below the count is raised to the count and still reports success: 3 becomes 6,
    // because six records are held. In the same way 30000 is lowered to the limit.
    EXPECT_TRUE(small.setCapacity(3));
    EXPECT_EQ(small.capacity(), 6);
    EXPECT_TRUE(small.setCapacity(30000));
    EXPECT_EQ(small.capacity(), 16380);
    EXPECT_TRUE(small.setCapacity(8));
    EXPECT_EQ(small.capacity(), 8);
    EXPECT_EQ(small.count(), 6);

    // Capacity 0 holds no array; the first insertion grows by the step.
    TemplateCollection none(0, 200);
    EXPECT_EQ(none.capacity(), 0);
    insertNamed(none, "A");
    EXPECT_EQ(none.capacity(), 200);
}

TEST(TemplateCollection, OutOfMemoryWhileGrowingLeavesItAsItWas) {
    TemplateCollection templates(2, 200);
    fill(templates, 2);
    const std::vector<const TransferTemplate*> before = pointers(templates);
    {
        // Inside this scope growing is expected to fail, both when insert needs it and when
        // setCapacity asks for it. The scope ends before the last insertion, which must then
        // succeed and grow from 2 to 202.
        FailArrayNew failing;
        const InsertResult result = templates.insert(newRecord("Z"));
        EXPECT_EQ(result.status, InsertStatus::outOfMemory);
        EXPECT_FALSE(templates.setCapacity(50));
    }
    EXPECT_EQ(templates.count(), 2);
    EXPECT_EQ(templates.capacity(), 2);
    EXPECT_EQ(pointers(templates), before);
    EXPECT_TRUE(templates.insert(newRecord("Z")).ok());
    EXPECT_EQ(templates.capacity(), 202);
}

TEST(TemplateCollection, BadIndexesAreRefused) {
    TemplateCollection templates;
    EXPECT_EQ(templates.at(0), nullptr);
    EXPECT_FALSE(templates.removeAt(0));
    fill(templates, 3);
    const std::vector<const TransferTemplate*> before = pointers(templates);
    // With three records the valid indexes are 0 to 2. The list takes the neighbours on both
    // sides, the capacity limit and the lowest 16-bit value.
    for (const int index : {-1, 3, 4, 16380, -32768}) {
        EXPECT_EQ(templates.at(index), nullptr) << index;
        EXPECT_FALSE(templates.removeAt(index)) << index;
    }
    EXPECT_EQ(pointers(templates), before);
    // A null pointer is refused with a status of its own and takes up no place.
    EXPECT_EQ(templates.insert(std::unique_ptr<TransferTemplate>()).status, InsertStatus::noRecord);
    EXPECT_EQ(templates.count(), 3);
}

TEST(TemplateCollection, RemoveAtClosesTheGap) {
    TemplateCollection templates;
    for (const char* name : {"A", "B", "C", "D"}) {
        insertNamed(templates, name);
    }
    EXPECT_TRUE(templates.removeAt(1));
    EXPECT_EQ(names(templates), (std::vector<std::string>{"A", "C", "D"}));
    // Indexes refer to the closed-up order: after B is gone, 2 means D, and removing 0 then takes
    // A and leaves C.
    EXPECT_TRUE(templates.removeAt(2));
    EXPECT_TRUE(templates.removeAt(0));
    EXPECT_EQ(names(templates), (std::vector<std::string>{"C"}));
    EXPECT_EQ(templates.at(1), nullptr);
}

TEST(TemplateCollection, RemoveAllKeepsCapacityAndStep) {
    TemplateCollection templates;
    // 650 records force one growth from 500 to 700, so the test can tell a kept capacity from one
    // reset to the default.
    fill(templates, 650);
    ASSERT_EQ(templates.capacity(), 700);
    templates.removeAll();
    EXPECT_EQ(templates.count(), 0);
    EXPECT_EQ(templates.capacity(), 700);
    EXPECT_EQ(templates.growthStep(), 200);
    EXPECT_EQ(templates.at(0), nullptr);
    insertNamed(templates, "again");
    EXPECT_EQ(templates.count(), 1);
}

TEST(TemplateCollection, AdoptBlockTakesRecordsInPlace) {
    using Adopt = TemplateCollection::AdoptStatus;
    // Each record takes 366 bytes in the block, and its own data starts 2 bytes in. The calls pass
    // the block, its length in bytes, the record count, the offset of the first record and this
    // stride.
    constexpr std::size_t stride = 366;
    const auto makeBlock = [](int n) {
        auto block = std::make_unique<std::uint8_t[]>(stride * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The names fall from 'k' to 'i', the opposite of sorted order, so an adoption that
            // sorted the records would be noticed.
            const TransferTemplate record = makeRecord(std::string(1, static_cast<char>('k' - i)));
            std::memcpy(block.get() + stride * static_cast<std::size_t>(i) + 2,
                        record.bytes().data(), TransferTemplate::size);
        }
        return block;
    };
    TemplateCollection templates(3, 10);
    ASSERT_EQ(templates.adoptBlock(makeBlock(3), stride * 3, 3, 2, stride), Adopt::adopted);
    // The order of the block stays, whatever the names.
    EXPECT_EQ(names(templates), (std::vector<std::string>{"k", "j", "i"}));

    // Three refusals with nothing taken over: more records than the capacity of 2, a block one
    // byte too short for its three records, and a collection that already holds records and is
    // full.
    TemplateCollection small(2, 10);
    EXPECT_EQ(small.adoptBlock(makeBlock(3), stride * 3, 3, 2, stride), Adopt::notAdopted);
    TemplateCollection tight(3, 10);
    EXPECT_EQ(tight.adoptBlock(makeBlock(3), stride * 3 - 1, 3, 2, stride), Adopt::notAdopted);
    EXPECT_EQ(templates.adoptBlock(makeBlock(1), stride, 1, 2, stride), Adopt::notAdopted);
    EXPECT_EQ(templates.count(), 3);
    EXPECT_EQ(small.count(), 0);
}

// With leading bytes, one record without them anywhere in the block refuses the whole block.
TEST(TemplateCollection, AdoptBlockChecksTheLeadingBytesOfEveryRecord) {
    using Adopt = TemplateCollection::AdoptStatus;
    constexpr std::size_t stride = 366;
    // Static, so that the lambda below can use the array without capturing it.
    static constexpr std::array<std::uint8_t, 2> lead{0xE8, 0x03};
    constexpr int n = 7; // four records per step and a rest of three
    // Builds a block of seven records with correct leading bytes, then damages one of them. A
    // negative index leaves the block whole.
    const auto makeBlock = [](int spoilt, std::uint8_t wrong) {
        auto block = std::make_shared<std::uint8_t[]>(stride * n);
        for (int i = 0; i < n; ++i) {
            std::uint8_t* at = block.get() + stride * static_cast<std::size_t>(i);
            at[0] = lead[0];
            at[1] = lead[1];
            const TransferTemplate record = makeRecord(std::string(1, static_cast<char>('a' + i)));
            std::memcpy(at + 2, record.bytes().data(), TransferTemplate::size);
        }
        if (spoilt >= 0) {
            // The lowest bit of the mask also picks the byte to change: 0x01 turns the second byte
            // from 0x03 into 0x02, while 0x80 and 0x10 change the first, giving 0x68 and 0xF8.
            block[stride * static_cast<std::size_t>(spoilt) + (wrong & 1)] ^= wrong;
        }
        return block;
    };
    TemplateCollection whole(n, 10);
    ASSERT_EQ(whole.adoptBlock(makeBlock(-1, 0), stride * n, n, 2, stride, lead), Adopt::adopted);
    EXPECT_EQ(names(whole), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
    // Going through each position covers the records of the step of four as well as the rest of
    // three, where a check could easily stop too early.
    for (int spoilt = 0; spoilt < n; ++spoilt) {
        for (const std::uint8_t wrong : {0x01, 0x80, 0x10}) {
            TemplateCollection templates(n, 10);
            EXPECT_EQ(
                templates.adoptBlock(makeBlock(spoilt, wrong), stride * n, n, 2, stride, lead),
                Adopt::leadMismatch)
                << "record " << spoilt << ", bits " << int{wrong};
            EXPECT_EQ(templates.count(), 0);
            EXPECT_EQ(templates.at(0), nullptr);
        }
    }
    // The leading bytes of the first record must lie inside the block.
    TemplateCollection early(n, 10);
    // The first record is said to start at offset 1, but two leading bytes would have to begin one
    // byte before the block. That is refused as not adopted and not as a mismatch.
    EXPECT_EQ(early.adoptBlock(makeBlock(-1, 0), stride * n, 1, 1, stride, lead),
              Adopt::notAdopted);
}

// Adopted records stand in the block's order until the first change: every kind of first
// change must start from that order, and every record must be found where it is.
TEST(TemplateCollection, TheFirstChangeAfterAnAdoptionKeepsTheBlocksOrder) {
    constexpr std::size_t stride = 366;
    constexpr int n = 5;
    const auto adopted = [] {
        auto block = std::make_shared<std::uint8_t[]>(stride * n);
        for (int i = 0; i < n; ++i) {
            // Every second letter, b d f h j, leaves gaps so that the cases below can insert in
            // front, between and near the end.
            const TransferTemplate record =
                makeRecord(std::string(1, static_cast<char>('b' + 2 * i)));
            std::memcpy(block.get() + stride * static_cast<std::size_t>(i) + 2,
                        record.bytes().data(), TransferTemplate::size);
        }
        // The capacity equals the record count, so a single insertion already has to grow the
        // array, here from 5 to 8.
        TemplateCollection templates(n, 3);
        EXPECT_EQ(templates.adoptBlock(block, stride * n, n, 2, stride),
                  TemplateCollection::AdoptStatus::adopted);
        return templates;
    };
    using Names = std::vector<std::string>;
    // Each case names a first change and the order expected after it. The lambdas hold their own
    // checks, so a refused operation shows up even if the names happen to match.
    const struct {
        const char* title;
        std::function<void(TemplateCollection&)> change;
        Names expected;
    } cases[] = {
        {"nothing", [](TemplateCollection&) {}, {"b", "d", "f", "h", "j"}},
        {"remove the first",
         [](TemplateCollection& t) { EXPECT_TRUE(t.removeAt(0)); },
         {"d", "f", "h", "j"}},
        {"remove the last",
         [](TemplateCollection& t) { EXPECT_TRUE(t.removeAt(n - 1)); },
         {"b", "d", "f", "h"}},
        {"insert in front (grows the array)",
         [](TemplateCollection& t) { EXPECT_TRUE(t.insert(makeRecord("a")).ok()); },
         {"a", "b", "d", "f", "h", "j"}},
        {"insert between",
         [](TemplateCollection& t) { EXPECT_TRUE(t.insert(makeRecord("e")).ok()); },
         {"b", "d", "e", "f", "h", "j"}},
        {"raise the capacity, then remove",
         [](TemplateCollection& t) {
             EXPECT_TRUE(t.setCapacity(100));
             EXPECT_TRUE(t.removeAt(2));
         },
         {"b", "d", "h", "j"}},
        {"move, then insert",
         [](TemplateCollection& t) {
             // The adopted records pass to another object, are changed there and come back by move
             // assignment, so the state after adoption has to survive both kinds of move.
             TemplateCollection moved(std::move(t));
             EXPECT_TRUE(moved.insert(makeRecord("i")).ok());
             t = std::move(moved);
         },
         {"b", "d", "f", "h", "i", "j"}},
        {"remove all, then insert",
         [](TemplateCollection& t) {
             t.removeAll();
             EXPECT_TRUE(t.insert(makeRecord("x")).ok());
         },
         {"x"}},
    };
    for (const auto& c : cases) {
        TemplateCollection templates = adopted();
        // Runs before the change, so lookups are also checked on a collection that nothing has
        // altered since the adoption.
        for (int i = 0; i < templates.count(); ++i) {
            EXPECT_EQ(templates.indexOf(templates.at(i)), i) << c.title;
        }
        c.change(templates);
        EXPECT_EQ(names(templates), c.expected) << c.title;
        ASSERT_EQ(templates.count(), static_cast<int>(c.expected.size())) << c.title;
        for (int i = 0; i < templates.count(); ++i) {
            EXPECT_EQ(templates.at(i)->recipientName(), c.expected[static_cast<std::size_t>(i)])
                << c.title;
            EXPECT_EQ(templates.indexOf(templates.at(i)), i) << c.title;
        }
        // The index just behind the last record must give null after growing and shrinking alike,
        // not a leftover reference.
        EXPECT_EQ(templates.at(templates.count()), nullptr) << c.title;
    }
}

TEST(TemplateCollection, MovedFromCollectionIsEmpty) {
    TemplateCollection templates;
    fill(templates, 3);
    TemplateCollection taken(std::move(templates));
    EXPECT_EQ(taken.count(), 3);
    EXPECT_EQ(templates.count(), 0); // NOLINT(bugprone-use-after-move): the state is defined
    EXPECT_EQ(templates.at(0), nullptr);
    TemplateCollection other(1, 1);
    // Move assignment replaces the capacity too: the target started with 1 and ends with the 500
    // of the source.
    other = std::move(taken);
    EXPECT_EQ(other.count(), 3);
    EXPECT_EQ(other.capacity(), 500);
}

// Random insertions and removals against a plain model: a record goes in front of the first
// record that is not less than it.
TEST(TemplateCollection, RandomInsertAndRemoveFollowTheModel) {
    // The fixed seed makes each run take the same steps, so a failure comes back at the step it
    // names.
    std::mt19937 rng(20240501);
    // Few distinct names, many of them equal under the order.
    const std::vector<std::string> pool = {"a",    "A",    "ab",    "AB",    "aB",    "b",
                                           "\xC4", "\xE4", "Meier", "MEIER", "meier", "",
                                           "z",    "Z",    "[",     "`"};
    // A small capacity and step make the collection grow often, through 4, 7, 10 and so on, with
    // removals in between.
    TemplateCollection templates(4, 3);
    std::vector<const TransferTemplate*> model;
    for (int step = 0; step < 4000; ++step) {
        // About one step in three removes, so the collection grows slowly on the whole. An empty
        // model always inserts, which also keeps the modulo below from dividing by zero.
        const bool remove = !model.empty() && rng() % 3 == 0;
        if (remove) {
            const auto index = static_cast<int>(rng() % model.size());
            ASSERT_TRUE(templates.removeAt(index));
            model.erase(model.begin() + index);
        } else {
            TransferTemplate record = randomRecord(rng, "xyz");
            (void)record.setText(folder::TextField::recipientName, pool[rng() % pool.size()]);
            auto owned = std::make_unique<TransferTemplate>(record);
            const TransferTemplate* raw = owned.get();
            // Finds the first record that is not less than the new one, so the new one lands in
            // front of its equals. With "A" and "b" in the model, "a" gets index 0.
            const auto place = std::find_if(model.begin(), model.end(), [&](const auto* other) {
                return folder::compareTemplates(*other, record) >= 0;
            });
            // The index has to be computed before the insertion into the model, which invalidates
            // the iterator.
            const auto expected = static_cast<int>(place - model.begin());
            model.insert(place, raw);
            const InsertResult result = templates.insert(std::move(owned));
            ASSERT_TRUE(result.ok());
            ASSERT_EQ(result.index, expected) << "step " << step;
        }
        ASSERT_EQ(templates.count(), static_cast<int>(model.size()));
        // Looking up each record is costly, so the full comparison runs at every fiftieth step and
        // throughout the last 49. The count is checked at every step, and the index at every
        // insertion.
        if (step % 50 == 0 || step > 3950) {
            ASSERT_EQ(pointers(templates), model) << "step " << step;
            for (std::size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(templates.indexOf(model[i]), static_cast<int>(i));
            }
        }
    }
}

} // namespace
} // namespace quor::test
