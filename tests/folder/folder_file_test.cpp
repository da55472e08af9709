/*
 * Checks how template folders are read, written, identified and locked. The format tests turn a
 * header, a layout and a collection into bytes, change words at fixed offsets and read the result
 * back from memory or disk. One table of damages, applied to fresh copies of a three-record
 * folder, serves both ways of reading. The later tests start from the identity that a read returns
 * and ask whether the file is still the same, who holds its lock and which files count as the open
 * folder.
 */
#include "folder/file_keys.h"
#include "folder/folder_lock.h"
#include "folder_test_support.h"
#include "tests/support/unprivileged.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quor::test {

using folder::canOpenForReadWrite;
using folder::defaultHeader;
using folder::fileIsThere;
using folder::fileKeyOf;
using folder::FolderFile;
using folder::FolderFileIdentity;
using folder::FolderLock;
using folder::FolderLockHolder;
using folder::folderLockOwner;
using folder::isUnchanged;
using folder::PrintLayout;
using folder::readFolder;
using folder::ReadFolderResult;
using folder::ReadFolderStatus;
using folder::TemplateCollection;
namespace {

// Names the span type so that the call picks the in-memory overload of readFolder and not the one
// taking a path.
ReadFolderResult readBytes(const Bytes& bytes) {
    return readFolder(std::span<const std::uint8_t>(bytes));
}

// The names go in through insert, which sorts them, so the order of the list need not be the order
// of the records. EXPECT is used because the function returns a value.
TemplateCollection namedCollection(std::initializer_list<const char*> names) {
    TemplateCollection templates;
    for (const char* name : names) {
        EXPECT_TRUE(templates.insert(makeRecord(name)).ok());
    }
    return templates;
}

// The 393 bytes are 338 of header, 46 of layout, 8 for the four words at the head of the
// collection, and one closing flag byte. With no records that flag lies at offset 392, where the
// first record would otherwise begin.
TEST(FolderFile, EmptyFolderHasThe393BytesOfTheFormat) {
    const Bytes bytes = bytesOf(defaultHeader(), PrintLayout{}, TemplateCollection{});
    ASSERT_EQ(bytes.size(), 393u);
    EXPECT_EQ(bytes, readFile(fixturePath("empty_v22.dat")));
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 12), "Version 2.2");
    EXPECT_EQ(wordAt(bytes, 256), 22);
    // The 80 bytes from 258 up to the end of the header are zero in a default header, so stray
    // memory in them would show here.
    EXPECT_TRUE(
        std::all_of(bytes.begin() + 258, bytes.begin() + 338, [](auto b) { return b == 0; }));
    EXPECT_EQ(wordAt(bytes, 338), 0);
    EXPECT_EQ(wordAt(bytes, 340), -70);
    EXPECT_EQ(wordAt(bytes, 342), 120);
    EXPECT_EQ(wordAt(bytes, 344), 880);
    // The layout has 23 words from offset 338, so 382 is its last. After it come the collection
    // type 1001, the count, the capacity and the growth step.
    EXPECT_EQ(wordAt(bytes, 382), 840);
    EXPECT_EQ(wordAt(bytes, 384), 1001);
    EXPECT_EQ(wordAt(bytes, 386), 0);
    EXPECT_EQ(wordAt(bytes, 388), 500);
    EXPECT_EQ(wordAt(bytes, 390), 200);
    EXPECT_EQ(bytes[392], 1);
}

// Pins the defaults as well as the order of the words, because the array is stored as it stands
// and a swapped pair would move printed fields in existing folders.
TEST(FolderFile, PrintLayoutDefaultsAndWordOrder) {
    const std::array<std::int16_t, 23> expected = {0,   -70,  120, 880, 100, 230, 260, 230,
                                                   340, 1180, 340, 230, 430, 990, 510, 230,
                                                   600, 230,  680, 230, 760, 240, 840};
    EXPECT_EQ(folder::defaultPrintLayout().words(), expected);
    std::array<std::int16_t, 23> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Gives 23 different values, from -1000 up to 1134, so that two exchanged members cannot
        // go unnoticed. For example offsetY must receive words[2], which is -806.
        words[i] = static_cast<std::int16_t>(-1000 + 97 * static_cast<int>(i));
    }
    const PrintLayout layout = PrintLayout::fromWords(words);
    EXPECT_EQ(layout.words(), words);
    EXPECT_EQ(layout.offsetY, words[2]);
    EXPECT_EQ(layout.datePos, (folder::LayoutPosition{words[3], words[4]}));
    EXPECT_EQ(layout.payerAccountPos, (folder::LayoutPosition{words[21], words[22]}));
    EXPECT_EQ(layout.fieldPositions()[folder::FormField::amount], layout.amountPos);
    EXPECT_EQ(PrintLayout::fromBytes(layout.toBytes()), layout);
}

// A printed field is the layout member of its name, the two words stored at its offset and the
// name form descriptions give it; the order of the form is that of the stored words.
TEST(FolderFile, EachFormFieldIsItsLayoutMemberAndItsStoredWords) {
    using folder::FormField;
    using folder::LayoutPosition;
    // Ties together four ways to reach one field: the enumerator, the member pointer, the byte
    // offset and the name. The offsets start at 6, behind three single words, and rise by 4
    // because a position takes two words.
    struct Case {
        FormField field;
        LayoutPosition PrintLayout::*member;
        std::size_t offset; // in the 46 bytes of the layout
        std::string_view name;
    };
    const Case cases[] = {
        {FormField::date, &PrintLayout::datePos, 6, "date"},
        {FormField::recipientName, &PrintLayout::recipientNamePos, 10, "recipientName"},
        {FormField::recipientAccount, &PrintLayout::recipientAccountPos, 14, "recipientAccount"},
        {FormField::bankCode, &PrintLayout::bankCodePos, 18, "bankCode"},
        {FormField::bankName, &PrintLayout::bankNamePos, 22, "bankName"},
        {FormField::amount, &PrintLayout::amountPos, 26, "amount"},
        {FormField::purposeLine1, &PrintLayout::purposeLine1Pos, 30, "purposeLine1"},
        {FormField::referenceLine, &PrintLayout::referenceLinePos, 34, "referenceLine"},
        {FormField::payerName, &PrintLayout::payerNamePos, 38, "payerName"},
        {FormField::payerAccount, &PrintLayout::payerAccountPos, 42, "payerAccount"},
    };
    // Must hold before the loop, which indexes kFormFields by the row number. It also makes a
    // newly added form field fail here until it gets a row.
    ASSERT_EQ(std::size(cases), folder::kFormFields.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folder::kFormFields[i], c.field);
        EXPECT_EQ(folder::formFieldName(c.field), c.name);
        EXPECT_EQ(folder::formFieldByName(c.name), c.field);

        // The position is set through the index operator in one layout and through the member in
        // the other. Comparing whole layouts also shows that no other field was touched. The
        // negative second value checks the sign on the way through the bytes.
        PrintLayout layout;
        layout[c.field] = {1234, -4321};
        PrintLayout expected;
        expected.*c.member = {1234, -4321};
        EXPECT_EQ(layout, expected);
        EXPECT_EQ(std::as_const(layout)[c.field], (LayoutPosition{1234, -4321}));
        EXPECT_EQ(layout.fieldPositions()[c.field], (LayoutPosition{1234, -4321}));

        const PrintLayout::Bytes stored = layout.toBytes();
        const Bytes bytes(stored.begin(), stored.end());
        EXPECT_EQ(wordAt(bytes, c.offset), 1234);
        EXPECT_EQ(wordAt(bytes, c.offset + 2), -4321);
        EXPECT_EQ(PrintLayout::fromBytes(stored)[c.field], (LayoutPosition{1234, -4321}));
    }
    // The lookup wants the exact field name: the name of the layout member is refused, and so is a
    // name used elsewhere for a date.
    EXPECT_EQ(folder::formFieldByName("datePos"), std::nullopt);
    EXPECT_EQ(folder::formFieldByName("formDate"), std::nullopt);
}

// A record takes 366 bytes: the type word 1000 and 364 bytes of content. The first type word is at
// 392, so the content of record i begins at 394 + 366 * i, for example at 760 for the second.
TEST(FolderFile, RecordsFollowAtFixedOffsets) {
    std::mt19937 rng(3);
    TemplateCollection templates;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(templates.insert(randomRecord(rng, "abc")).ok());
    }
    const Bytes bytes = bytesOf(defaultHeader(), PrintLayout{}, templates);
    ASSERT_EQ(bytes.size(), 393u + 3 * 366);
    EXPECT_EQ(wordAt(bytes, 386), 3);
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = 394 + 366 * static_cast<std::size_t>(i);
        EXPECT_EQ(wordAt(bytes, start - 2), 1000);
        const auto& record = templates.at(i)->bytes();
        EXPECT_TRUE(
            std::equal(record.begin(), record.end(), bytes.begin() + static_cast<long>(start)));
    }
    // The flag for equal keys comes behind the last record, so its offset moves with the count and
    // it is reached from the end.
    EXPECT_EQ(bytes.back(), 1);
}

// Reading must neither sort the records nor renew the version, capacity or growth step. Any such
// tidying would make the last comparison with the original bytes fail.
TEST(FolderFile, OlderFolderIsReadInFileOrderAndWrittenBackUnchanged) {
    const Bytes original = readFile(fixturePath("three_records_v21.dat"));
    ASSERT_EQ(original.size(), 393u + 3 * 366);
    const ReadFolderResult read = readBytes(original);
    ASSERT_TRUE(read.ok());
    const FolderFile& folder = *read.folder;
    EXPECT_EQ(folder.header.versionText(), "Version 2.1");
    EXPECT_EQ(folder.header.versionNumber(), 21);
    EXPECT_EQ(folder.header.incompatibleVersion(1), 20);
    EXPECT_EQ(folder.layout.parkPosition, 35);
    EXPECT_EQ(folder.layout.offsetX, -12);
    EXPECT_EQ(folder.templates.count(), 3);
    EXPECT_EQ(folder.templates.capacity(), 700);
    EXPECT_EQ(folder.templates.growthStep(), 200);
    EXPECT_TRUE(folder.templates.equalKeysAllowed());
    // The file's order stays, although it is not sorted.
    EXPECT_EQ(folder.templates.at(0)->recipientName(), "Zeta GmbH");
    EXPECT_EQ(folder.templates.at(1)->recipientName(), "apfel");
    EXPECT_EQ(folder.templates.at(2)->recipientName(), "\xC4pfel");
    EXPECT_EQ(folder.templates.at(0)->formDate(), 19940315);
    EXPECT_EQ(folder.templates.at(0)->termDays(), 30);
    EXPECT_EQ(folder.templates.at(0)->text(folder::TextField::payerName), "Max M\xFCller");

    // The older version is accepted by checkFolderHeader, a step of its own that the reader does
    // not take.
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(folder::checkFolderHeader(folder.header, boxes));
    EXPECT_EQ(bytesOf(folder), original);
}

// The capacity after reading is the stored word, raised to at least the count and cut at 16380. So
// 500 with 600 records becomes 600, -7 with 3 records becomes 3, and 20000 with 2 records becomes
// 16380.
TEST(FolderFile, StoredCapacityIsRaisedToTheCountAndHeldToTheLimit) {
    const struct {
        std::int16_t count;
        std::int16_t stored;
        std::int16_t expected;
    } cases[] = {{600, 500, 600}, {3, -7, 3}, {0, 0, 0}, {2, 20000, 16380}, {5, 900, 900}};
    for (const auto& c : cases) {
        TemplateCollection templates(c.count, 200);
        for (int i = 0; i < c.count; ++i) {
            ASSERT_TRUE(templates.append(newRecord(std::to_string(i))).ok());
        }
        Bytes bytes = bytesOf(defaultHeader(), PrintLayout{}, templates);
        // The stored word is overwritten in the bytes, since a live collection could not hold
        // values such as -7 or a capacity below its count.
        putWord(bytes, 388, c.stored);
        const ReadFolderResult read = readBytes(bytes);
        ASSERT_TRUE(read.ok()) << c.count;
        EXPECT_EQ(read.folder->templates.count(), c.count);
        EXPECT_EQ(read.folder->templates.capacity(), c.expected) << c.count << "/" << c.stored;
        // Written back, only the capacity word differs.
        Bytes again = bytesOf(*read.folder);
        EXPECT_EQ(wordAt(again, 388), c.expected);
        // Putting the first value back into the capacity word leaves the two byte sequences equal,
        // which shows that nothing else changed on the way.
        putWord(again, 388, c.stored);
        EXPECT_EQ(again, bytes);
    }
}

// Only the closing byte is cleared. It has to survive both reading and writing, or a saved folder
// would change its rule for equal names.
TEST(FolderFile, EqualKeysFlagIsTakenFromTheFile) {
    Bytes bytes = bytesOf(defaultHeader(), PrintLayout{}, namedCollection({"a", "b"}));
    bytes.back() = 0;
    const ReadFolderResult read = readBytes(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.folder->templates.equalKeysAllowed());
    EXPECT_EQ(bytesOf(*read.folder), bytes);
}

// Bytes behind the last block that are no records (an extension block with a type word of its
// own, the tail of a longer folder) are allowed: the reader says where they begin and reports
// them as a damaged SEPA block, whose data a save leaves out once the user agreed.
TEST(FolderFile, BytesBehindTheLastBlockThatAreNoRecordsAreAllowed) {
    // Reading stays successful and the folder holds just the counted records, so writing it yields
    // the exact bytes without the tail. The tails cover a foreign type word, a record cut off
    // after three bytes, and a full record length whose type word is 0xE8E8 instead of 1000.
    const Bytes exact = bytesOf(defaultHeader(), PrintLayout{}, namedCollection({"a", "b"}));
    const std::vector<Bytes> tails = {
        {0xFF, 0x00, 0x13},
        {0xEA, 0x03, 0x10, 0x00, 1, 2, 3, 4}, // type word 1002 and a block of its own
        {0xE8, 0x03, 0x00},                   // the type word of a record, but no whole record
        Bytes(366, 0xE8),                     // 366 bytes that are no record
    };
    for (const Bytes& tail : tails) {
        Bytes bytes = exact;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        const ReadFolderResult read = readBytes(bytes);
        ASSERT_TRUE(read.ok()) << tail.size();
        EXPECT_EQ(read.trailingOffset, exact.size());
        EXPECT_EQ(read.sepaBlock, folder::SepaBlockStatus::damaged) << tail.size();
        EXPECT_EQ(bytesOf(*read.folder), exact);
    }
    // Without a tail the offset equals the file size, so it can be used as the start of the rest
    // in either case.
    EXPECT_EQ(readBytes(exact).trailingOffset, exact.size());
    EXPECT_EQ(readBytes(exact).sepaBlock, folder::SepaBlockStatus::absent);
}

// A count below the records in the file would drop the rest silently: such a folder is refused,
// and the result says how many records the file holds.
TEST(FolderFile, ACountBelowTheRecordsIsRefused) {
    // The count word is lowered while the three records stay in place, so the reader has to look
    // beyond the counted ones to report 3 as recordsInFile.
    const Bytes three = bytesOf(defaultHeader(), PrintLayout{}, namedCollection({"a", "b", "c"}));
    for (const std::int16_t count : {0, 1, 2}) {
        Bytes bytes = three;
        putWord(bytes, 386, count);
        const ReadFolderResult read = readBytes(bytes);
        EXPECT_EQ(read.status, ReadFolderStatus::uncountedRecords) << count;
        EXPECT_EQ(read.recordsInFile, 3) << count;
        EXPECT_EQ(read.countedRecords, count);
        EXPECT_FALSE(read.folder.has_value());
    }
}

// One way to spoil a folder: apply changes the bytes it is given in place, so callers pass a fresh
// copy. The expected status also fixes which check wins when more than one could fail.
struct Damage {
    const char* title;
    std::function<void(Bytes&)> apply;
    ReadFolderStatus expected;
};

// A folder of three records, and the ways in which it can be damaged.
Bytes undamaged() {
    return bytesOf(defaultHeader(), PrintLayout{}, namedCollection({"a", "b", "c"}));
}

// The cuts fall into each section in turn: 200 lies in the header, 360 in the layout, 390 in the
// collection head and 859 in the second record. A length of 758 holds one whole record where three
// are counted. The count 16381 is one above the limit and is reported as a bad count, not as a
// short file.
std::vector<Damage> damages() {
    return {
        {"empty file", [](Bytes& b) { b.clear(); }, ReadFolderStatus::tooShort},
        {"inside the header", [](Bytes& b) { b.resize(200); }, ReadFolderStatus::tooShort},
        {"inside the layout", [](Bytes& b) { b.resize(360); }, ReadFolderStatus::tooShort},
        {"inside the collection head", [](Bytes& b) { b.resize(390); }, ReadFolderStatus::tooShort},
        {"inside a record", [](Bytes& b) { b.resize(393 + 366 + 100); },
         ReadFolderStatus::tooShort},
        {"records missing", [](Bytes& b) { b.resize(392 + 366); }, ReadFolderStatus::tooShort},
        {"flag byte missing", [](Bytes& b) { b.pop_back(); }, ReadFolderStatus::tooShort},
        {"count above the records", [](Bytes& b) { putWord(b, 386, 4); },
         ReadFolderStatus::tooShort},
        {"count 0 below the records", [](Bytes& b) { putWord(b, 386, 0); },
         ReadFolderStatus::uncountedRecords},
        {"count 2 below the records", [](Bytes& b) { putWord(b, 386, 2); },
         ReadFolderStatus::uncountedRecords},
        {"collection type 1000", [](Bytes& b) { putWord(b, 384, 1000); },
         ReadFolderStatus::badCollectionType},
        {"collection type 0", [](Bytes& b) { putWord(b, 384, 0); },
         ReadFolderStatus::badCollectionType},
        {"count -1", [](Bytes& b) { putWord(b, 386, -1); }, ReadFolderStatus::badCount},
        {"count 16381", [](Bytes& b) { putWord(b, 386, 16381); }, ReadFolderStatus::badCount},
        {"count -32768", [](Bytes& b) { putWord(b, 386, -32768); }, ReadFolderStatus::badCount},
        {"first record type", [](Bytes& b) { putWord(b, 392, 1001); },
         ReadFolderStatus::badRecordType},
        {"last record type", [](Bytes& b) { putWord(b, 392 + 2 * 366, 999); },
         ReadFolderStatus::badRecordType},
        {"bad type, then cut short",
         [](Bytes& b) {
             // The second type word, at offset 758, is still within the 858 bytes left. The wrong
             // type is reported although the file is also too short, so the types present are
             // checked before the missing length counts.
             putWord(b, 392 + 366, 7);
             b.resize(392 + 366 + 100);
         },
         ReadFolderStatus::badRecordType},
    };
}

// Besides the status, the folder must be empty after a refusal, so that no caller can go on with
// the records read before the damage was met.
TEST(FolderFile, DamagedFoldersAreRefusedAsAWhole) {
    const Bytes good = undamaged();
    ASSERT_EQ(good.size(), 393u + 3 * 366);
    for (const Damage& c : damages()) {
        Bytes bytes = good;
        c.apply(bytes);
        const ReadFolderResult read = readBytes(bytes);
        EXPECT_EQ(read.status, c.expected) << c.title;
        EXPECT_FALSE(read.folder.has_value()) << c.title;
    }
}

// The type words are checked several records at a time: a wrong one is found wherever it lies,
// for every count of records and every bit of the word.
TEST(FolderFile, AWrongRecordTypeIsFoundInEveryPlace) {
    TemplateCollection templates;
    // The collection grows by one record a round, so counts from 0 to 9 are tried. This covers
    // whole groups as well as the remainders left when the words are checked several at a time.
    for (int n = 0; n <= 9; ++n) {
        const Bytes good = bytesOf(defaultHeader(), PrintLayout{}, templates);
        ASSERT_TRUE(readBytes(good).ok()) << n;
        for (int k = 0; k < n; ++k) {
            const std::size_t at = 392 + 366 * static_cast<std::size_t>(k);
            for (int bit = 0; bit < 16; ++bit) {
                Bytes bytes = good;
                // Bits 0 to 7 fall into the low byte and 8 to 15 into the high one. The remainder
                // binds tighter than the shift, so bit 10 flips the value 4 in the second byte.
                bytes[at + static_cast<std::size_t>(bit / 8)] ^=
                    static_cast<std::uint8_t>(1 << bit % 8);
                EXPECT_EQ(readBytes(bytes).status, ReadFolderStatus::badRecordType)
                    << n << " records, record " << k << ", bit " << bit;
            }
            // Whole wrong words next to the single bits: the neighbours of 1000, its negative,
            // zero, and 1000 shifted left by four bits, which is 16000 and still fits a signed
            // word.
            for (const std::int16_t wrong : {0, 999, 1001, -1000, 0x03E8 << 4}) {
                Bytes bytes = good;
                putWord(bytes, at, wrong);
                EXPECT_EQ(readBytes(bytes).status, ReadFolderStatus::badRecordType)
                    << n << " records, record " << k << ", word " << wrong;
            }
        }
        // Inserted only after the round, so the checks above see exactly n records; the names rise
        // from a, which puts the new one last.
        ASSERT_TRUE(templates.insert(makeRecord(std::string(1, static_cast<char>('a' + n)))).ok());
    }
}

class FolderFileOnDisk : public TempDirTest {};

// Large folders with one type word spoilt at random: refused exactly when a word is wrong, on
// disk as in memory.
TEST_F(FolderFileOnDisk, ARandomWrongRecordTypeInALargeFolderIsFound) {
    // A fixed seed keeps the spoilt places the same from run to run, so a failure can be repeated.
    std::mt19937 rng(1412);
    TemplateCollection templates;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(templates.insert(randomRecord(rng, "abcXYZ")).ok());
    }
    const Bytes good = bytesOf(defaultHeader(), PrintLayout{}, templates);
    const std::filesystem::path path = dir / "GROSS.DAT";
    for (int round = 0; round < 40; ++round) {
        Bytes bytes = good;
        const std::size_t record = rng() % static_cast<std::size_t>(templates.count());
        // Round 0 leaves the folder intact as a control. Later rounds draw from 1 to 0xFFFF, and
        // XOR with a value other than zero is sure to change the type word.
        const auto flip = static_cast<std::uint16_t>(round == 0 ? 0 : 1 + rng() % 0xFFFF);
        const std::size_t at = 392 + 366 * record;
        bytes[at] ^= static_cast<std::uint8_t>(flip);
        bytes[at + 1] ^= static_cast<std::uint8_t>(flip >> 8);
        writeFile(path, bytes);
        const ReadFolderStatus expected =
            flip == 0 ? ReadFolderStatus::ok : ReadFolderStatus::badRecordType;
        EXPECT_EQ(readBytes(bytes).status, expected) << record << " " << flip;
        EXPECT_EQ(readFolder(path).status, expected) << record << " " << flip;
    }
}

TEST(FolderFile, RandomFoldersRoundTripByteForByte) {
    std::mt19937 rng(1994);
    for (int round = 0; round < 20; ++round) {
        // Random header bytes are accepted because readFolder does not judge the header's content;
        // they have to be carried through as they are.
        Bytes headerBytes(folder::FolderHeader::size);
        for (auto& b : headerBytes) {
            b = static_cast<std::uint8_t>(rng());
        }
        const folder::FolderHeader header(
            std::span<const std::uint8_t, 338>(headerBytes.data(), 338));
        std::array<std::int16_t, 23> words{};
        for (auto& w : words) {
            w = static_cast<std::int16_t>(rng());
        }
        // Separate statements: the order of the draws must not depend on the compiler.
        const auto capacity = static_cast<std::int16_t>(rng() % 50);
        const auto step = static_cast<std::int16_t>(1 + rng() % 300);
        TemplateCollection templates(capacity, step);
        const int n = static_cast<int>(rng() % 80);
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(templates.insert(randomRecord(rng, "aAbB\xC4\xE4 ")).ok());
        }
        const Bytes bytes = bytesOf(header, PrintLayout::fromWords(words), templates);
        ASSERT_EQ(bytes.size(), folder::folderFileSize(static_cast<std::size_t>(n)));
        const ReadFolderResult read = readBytes(bytes);
        ASSERT_TRUE(read.ok()) << round;
        EXPECT_EQ(bytesOf(*read.folder), bytes) << round;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(*read.folder->templates.at(i), *templates.at(i));
        }
    }
}

TEST_F(FolderFileOnDisk, WriteAndReadAgain) {
    std::mt19937 rng(42);
    TemplateCollection templates;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(templates.insert(randomRecord(rng, "xyzXYZ")).ok());
    }
    // One value away from its default of 0 shows that the layout given was written and not a fresh
    // one.
    PrintLayout layout;
    layout.parkPosition = 55;
    const std::filesystem::path path = dir / "ORDNER_1.DAT";
    const folder::WriteFolderResult written =
        folder::writeFolder(path, defaultHeader(), layout, templates);
    ASSERT_TRUE(written.ok()) << written.errorNumber;
    const Bytes expected = bytesOf(defaultHeader(), layout, templates);
    EXPECT_EQ(readFile(path), expected);
    // The folder file has to be alone in the directory afterwards: a helper file left behind by
    // the save would appear here.
    EXPECT_EQ(entries(), (std::vector<std::string>{"ORDNER_1.DAT"}));

    const ReadFolderResult read = readFolder(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(bytesOf(*read.folder), expected);
    EXPECT_EQ(read.folder->layout.parkPosition, 55);
}

TEST_F(FolderFileOnDisk, OlderFolderFileIsWrittenBackUnchanged) {
    const std::filesystem::path path = dir / "ALT.DAT";
    const Bytes original = readFile(fixturePath("three_records_v21.dat"));
    writeFile(path, original);
    const ReadFolderResult read = readFolder(path);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(
        folder::writeFolder(path, read.folder->header, read.folder->layout, read.folder->templates)
            .ok());
    EXPECT_EQ(readFile(path), original);
}

TEST_F(FolderFileOnDisk, DamagedFilesAreRefusedAsAWhole) {
    const Bytes good = undamaged();
    for (const Damage& c : damages()) {
        Bytes bytes = good;
        c.apply(bytes);
        // The same name is used again for each damage, so a file must also be replaced completely
        // when the next one is shorter.
        writeFile(dir / "DAMAGED.DAT", bytes);
        const ReadFolderResult read = readFolder(dir / "DAMAGED.DAT");
        EXPECT_EQ(read.status, c.expected) << c.title;
        EXPECT_FALSE(read.folder.has_value()) << c.title;
    }
}

// A file up to the largest folder there can be comes in with one read, a larger one head first:
// both are read alike, whatever lies behind the records.
TEST_F(FolderFileOnDisk, FilesAroundTheLargestFolderSizeAreReadAlike) {
    // The padding byte makes the type word 0x5A5A, so the filler is not taken for further records.
    // The identity must still hold the whole file, tail included, because later comparisons work
    // on its bytes.
    const Bytes exact = bytesOf(defaultHeader(), PrintLayout{}, namedCollection({"a", "b"}));
    const std::size_t largest = folder::largestFolderFileSize();
    for (const std::size_t size : {largest - 1, largest, largest + 1, largest + 100000}) {
        Bytes bytes = exact;
        bytes.resize(size, 0x5A);
        writeFile(dir / "BIG.DAT", bytes);
        const ReadFolderResult read = readFolder(dir / "BIG.DAT");
        ASSERT_TRUE(read.ok()) << size;
        EXPECT_EQ(bytesOf(*read.folder), exact) << size;
        ASSERT_TRUE(read.file.has_value());
        EXPECT_EQ(read.file->byteCount, size);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.file->bytes.get())) << size;

        for (const Damage& c : damages()) {
            Bytes damaged = undamaged();
            c.apply(damaged);
            // The second condition is needed for the wrong type that is also cut short: its
            // expected status is not tooShort, yet padding would alter where its data ends.
            if (c.expected == ReadFolderStatus::tooShort || damaged.size() < undamaged().size()) {
                continue; // about where the file ends: padding mends or changes it
            }
            damaged.resize(size, 0x5A);
            writeFile(dir / "BIG.DAT", damaged);
            EXPECT_EQ(readFolder(dir / "BIG.DAT").status, c.expected) << c.title << " " << size;
        }
    }
}

TEST_F(FolderFileOnDisk, OutOfMemoryWhileReadingYieldsNoFolder) {
    const Bytes bytes = undamaged();
    writeFile(dir / "F.DAT", bytes);
    // Declared after the file is written and the bytes are built. Only array new fails under the
    // switch, so vectors and strings, which use the plain form, keep working during the test.
    FailArrayNew failing;
    for (const ReadFolderResult& read : {readBytes(bytes), readFolder(dir / "F.DAT")}) {
        EXPECT_EQ(read.status, ReadFolderStatus::outOfMemory);
        EXPECT_FALSE(read.folder.has_value());
    }
}

// The records of a read folder share one block with records inserted later; every way out
// of the collection must release each kind once (the sanitizer build checks the memory).
TEST_F(FolderFileOnDisk, ReadRecordsMixWithInsertedOnes) {
    const std::filesystem::path path = dir / "F.DAT";
    writeFile(path, bytesOf(defaultHeader(), PrintLayout{}, namedCollection({"b", "d", "f"})));
    for (int way = 0; way < 4; ++way) {
        ReadFolderResult read = readFolder(path);
        ASSERT_TRUE(read.ok());
        // The collection is moved out of the result, so it must own all it needs, including the
        // block the records were read into.
        TemplateCollection templates = std::move(read.folder->templates);
        ASSERT_TRUE(templates.insert(makeRecord("a")).ok());
        ASSERT_TRUE(templates.insert(makeRecord("e")).ok());
        ASSERT_TRUE(templates.removeAt(1)); // b, from the block
        // After the inserts the order is a, b, d, e, f. Removing index 1 takes out b and leaves d
        // there. The pointer must still be found in the collection although its neighbour from the
        // same block is gone.
        const folder::TransferTemplate* d = templates.at(1);
        EXPECT_EQ(d->recipientName(), "d");
        EXPECT_EQ(templates.indexOf(d), 1);
        if (way == 0) {
            templates.removeAll();
            EXPECT_EQ(templates.count(), 0);
            EXPECT_TRUE(templates.insert(makeRecord("z")).ok());
        } else if (way == 1) {
            while (templates.count() > 0) {
                ASSERT_TRUE(templates.removeAt(templates.count() - 1));
            }
        } else if (way == 2) {
            // The target already owns a record of its own, which the move assignment has to
            // release before taking over the four others.
            TemplateCollection other;
            ASSERT_TRUE(other.insert(makeRecord("x")).ok());
            other = std::move(templates);
            EXPECT_EQ(other.count(), 4);
            EXPECT_EQ(other.at(1)->recipientName(), "d");
        }
        // way 3: the collection goes out of scope as it is.
    }
}

TEST_F(FolderFileOnDisk, ReadRefusesWhatCannotBeOpened) {
    const ReadFolderResult missing = readFolder(dir / "missing.dat");
    EXPECT_EQ(missing.status, ReadFolderStatus::cannotOpen);
    EXPECT_EQ(missing.errorNumber, ENOENT);
    // A directory can be opened for reading but not for writing, hence EISDIR from the open
    // itself. A pipe gets a status of its own, because a read from it could wait for data without
    // end.
    const ReadFolderResult directory = readFolder(dir);
    EXPECT_EQ(directory.status, ReadFolderStatus::cannotOpen);
    EXPECT_EQ(directory.errorNumber, EISDIR);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(readFolder(dir / "pipe").status, ReadFolderStatus::notPlainFile);

    writeFile(dir / "short.dat", Bytes(100, 0));
    EXPECT_EQ(readFolder(dir / "short.dat").status, ReadFolderStatus::tooShort);
}

TEST_F(FolderFileOnDisk, CanOpenForReadWrite) {
    const std::filesystem::path path = dir / "F.DAT";
    writeFile(path, readFile(fixturePath("empty_v22.dat")));
    EXPECT_TRUE(canOpenForReadWrite(path));
    EXPECT_FALSE(canOpenForReadWrite(dir / "none.dat"));
    EXPECT_FALSE(canOpenForReadWrite(dir));
    EXPECT_FALSE(canOpenForReadWrite(""));
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(canOpenForReadWrite(dir / "pipe"));
}

// Reading needs writing too: a read-only file cannot be opened, and the reason is kept.
TEST_F(FolderFileOnDisk, AReadOnlyFileCannotBeOpened) {
    const std::filesystem::path path = dir / "RO.DAT";
    writeFile(path, readFile(fixturePath("empty_v22.dat")));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Root passes the permission checks, so the body runs without those rights; otherwise the open
    // would succeed. Mode 0444 still grants reading, and the EACCES therefore comes from the wish
    // to write.
    runUnprivileged(dir, [&] {
        EXPECT_FALSE(canOpenForReadWrite(path));
        const ReadFolderResult read = readFolder(path);
        EXPECT_EQ(read.status, ReadFolderStatus::cannotOpen);
        EXPECT_EQ(read.errorNumber, EACCES);
    });
}

// Whatever its permissions, a file under the path is there; a directory is not.
TEST_F(FolderFileOnDisk, FileIsThereForAnyFileButADirectory) {
    // Mode 0222 takes away the right to read, so an answer found by opening the file for reading
    // would be wrong here. Links are followed: one that leads to a file counts, a dangling one
    // does not.
    writeFile(dir / "F.DAT", Bytes(3, 0));
    ASSERT_EQ(::chmod((dir / "F.DAT").c_str(), 0222), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("F.DAT", dir / "link");
    std::filesystem::create_symlink("none", dir / "dangling");
    runUnprivileged(dir, [&] {
        EXPECT_TRUE(fileIsThere(dir / "F.DAT"));
        EXPECT_TRUE(fileIsThere(dir / "pipe"));
        EXPECT_TRUE(fileIsThere(dir / "link"));
        EXPECT_FALSE(fileIsThere(dir / "dangling"));
        EXPECT_FALSE(fileIsThere(dir / "none"));
        EXPECT_FALSE(fileIsThere(dir));
    });
}

// --- the identity of the file read, and the lock while it is open ---

class FolderIdentity : public TempDirTest {
protected:
    // The base class goes first because the path is built from its directory.
    void SetUp() override {
        TempDirTest::SetUp();
        path = dir / "F.DAT";
        original = undamaged();
        writeFile(path, original);
    }

    // Returns an empty identity when the read failed, so that the test goes on after the recorded
    // failure instead of dereferencing an empty optional.
    FolderFileIdentity readIdentity() {
        ReadFolderResult read = readFolder(path);
        EXPECT_TRUE(read.ok());
        EXPECT_TRUE(read.file.has_value());
        return read.file.value_or(FolderFileIdentity{});
    }

    // Writes new bytes into the same file and gives it its old modification time, moved by
    // `later` seconds.
    void changeBytesKeepingTheStamp(const Bytes& bytes, int later = 0) {
        // The times must be taken before the write, which sets a new modification time. They are
        // put back afterwards, leaving the content, or the time when it is moved, as the
        // difference to be noticed.
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        writeFile(path, bytes);
        timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_sec += later;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    std::filesystem::path path;
    Bytes original;
};

TEST_F(FolderIdentity, ReadingIdentifiesTheFileByItsAbsolutePath) {
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink("../F.DAT", dir / "sub" / "link.dat");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir / "sub");
    ReadFolderResult read = readFolder("link.dat");
    // The working directory is restored before the first assertion, so a failing one cannot leave
    // the process inside the temporary directory. The link's relative target counts from sub,
    // where the link lies.
    std::filesystem::current_path(before);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read.file.has_value());
    EXPECT_EQ(read.file->path, std::filesystem::canonical(path));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(read.file->stamp.inode, info.st_ino);
    EXPECT_EQ(read.file->stamp.size, static_cast<std::int64_t>(original.size()));
    ASSERT_EQ(read.file->byteCount, original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), read.file->bytes.get()));
}

TEST_F(FolderIdentity, AnUntouchedFileIsUnchanged) {
    const FolderFileIdentity file = readIdentity();
    EXPECT_TRUE(isUnchanged(file));
    // Asked twice because the first check may itself read the file, and that must not make it look
    // changed.
    EXPECT_TRUE(isUnchanged(file));
}

TEST_F(FolderIdentity, EveryKindOfChangeIsSeen) {
    Bytes flipped = original;
    // Offset 500 lies inside the first record, whose content runs from 394 to 757, so header,
    // counts and type words stay the same.
    flipped[500] ^= 1;
    Bytes longer = original;
    longer.push_back(0);
    const struct {
        const char* title;
        std::function<void()> change;
    } cases[] = {
        {"other bytes, same size and time", [&] { changeBytesKeepingTheStamp(flipped); }},
        {"longer, same time", [&] { changeBytesKeepingTheStamp(longer); }},
        {"only the time", [&] { changeBytesKeepingTheStamp(original, 1); }},
        {"replaced by a copy",
         [&] {
             // The copy has equal bytes, size and times, which leaves the inode as the difference.
             // It is created while the old file still exists, so both cannot have the same inode
             // number.
             writeFile(dir / "copy", original);
             struct stat info {};
             ASSERT_EQ(::stat(path.c_str(), &info), 0);
             const timespec times[2] = {info.st_atim, info.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "copy").c_str(), times, 0), 0);
             std::filesystem::rename(dir / "copy", path);
         }},
        {"removed", [&] { std::filesystem::remove(path); }},
    };
    for (const auto& c : cases) {
        // Restores the bytes and takes a new identity for each case, since the case before may
        // have replaced the file.
        writeFile(path, original);
        const FolderFileIdentity file = readIdentity();
        c.change();
        EXPECT_FALSE(isUnchanged(file)) << c.title;
    }
}

// A file that may no longer be read is judged by its stamp alone.
TEST_F(FolderIdentity, AFileThatCannotBeReadNowIsJudgedByItsStamp) {
    const FolderFileIdentity file = readIdentity();
    // The stamp must still match after this call. It can therefore not include the status change
    // time, which chmod renews, while size, inode and modification time stay.
    ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
    runUnprivileged(dir, [&] { EXPECT_TRUE(isUnchanged(file)); });
}

// Both locks live in one process and still shut each other out, which POSIX record locks, being
// held per process, would not do.
TEST_F(FolderIdentity, OneLockPerFile) {
    const FolderFileIdentity file = readIdentity();
    FolderLock first;
    FolderLock second;
    EXPECT_EQ(first.lock(file), FolderLock::Outcome::locked);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(second.lock(file), FolderLock::Outcome::heldElsewhere);
    EXPECT_FALSE(second.held());
    // Locking again gives up the own lock first.
    EXPECT_EQ(first.lock(file), FolderLock::Outcome::locked);
    first.release();
    EXPECT_EQ(second.lock(file), FolderLock::Outcome::locked);

    // Another file under the same name is not the one identified.
    second.release();
    writeFile(dir / "copy", original);
    std::filesystem::rename(dir / "copy", path);
    // The lock by identity compares the file now under the path with the one that was read. Nobody
    // holds a lock at this point, so the refusal comes from the replaced file alone.
    EXPECT_EQ(first.lock(file), FolderLock::Outcome::notLocked);
}

TEST_F(FolderIdentity, TheLockTellsWhoHoldsIt) {
    const FolderFileIdentity file = readIdentity();
    // Without a holder there is no owner to report, both before the first lock and after the
    // release.
    EXPECT_FALSE(folderLockOwner(path).has_value());
    // The holder defaults to window; the batch kind has to be named, as further down.
    FolderLock window;
    ASSERT_EQ(window.lock(file), FolderLock::Outcome::locked);
    std::optional<folder::FolderLockOwner> owner = folderLockOwner(path);
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->holder, FolderLockHolder::window);
    EXPECT_EQ(owner->processId, ::getpid());
    window.release();
    EXPECT_FALSE(folderLockOwner(path).has_value());

    FolderLock batch(FolderLockHolder::batch);
    ASSERT_EQ(batch.lock(path), FolderLock::Outcome::locked);
    // Asks through another spelling of the path, so the owner must be found by the file and not by
    // comparing names.
    owner = folderLockOwner(dir / "." / "F.DAT");
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->holder, FolderLockHolder::batch);
    // Both kinds shut each other out.
    EXPECT_EQ(window.lock(file), FolderLock::Outcome::heldElsewhere);
}

// A print may write neither the file read nor the one under its name now.
TEST_F(FolderIdentity, TheOpenFolderIsTheFileReadAndTheFileUnderItsName) {
    const FolderFileIdentity file = readIdentity();
    const std::vector<platform::FileKey> read = folder::openFolderFiles(file);
    // While both are the same file it is listed once. After the rename the list has two keys, the
    // file read first and the one now under the name second.
    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(read.front(), (platform::FileKey{file.stamp.device, file.stamp.inode}));
    EXPECT_EQ(fileKeyOf(dir / "." / "F.DAT"), read.front());
    writeFile(dir / "copy", original);
    std::filesystem::rename(dir / "copy", path);
    const std::vector<platform::FileKey> both = folder::openFolderFiles(file);
    ASSERT_EQ(both.size(), 2U);
    EXPECT_EQ(both.front(), read.front());
    EXPECT_EQ(both.back(), fileKeyOf(path));
    EXPECT_NE(both.back(), read.front());
    EXPECT_FALSE(fileKeyOf(dir / "missing").has_value());
}

// Who waited for the lock of a file that a save replaced meanwhile locks the new file.
TEST_F(FolderIdentity, ALockByPathTakesTheFileThatIsThereNow) {
    FolderLock first(FolderLockHolder::batch);
    FolderLock second(FolderLockHolder::batch);
    ASSERT_EQ(first.lock(path), FolderLock::Outcome::locked);
    EXPECT_EQ(second.lock(path), FolderLock::Outcome::heldElsewhere);
    writeFile(dir / "copy", original);
    std::filesystem::rename(dir / "copy", path);
    EXPECT_EQ(second.lock(path), FolderLock::Outcome::locked);
    // The first lock was on the replaced file and does not help for the new one, which the second
    // now holds.
    EXPECT_EQ(first.lock(path), FolderLock::Outcome::heldElsewhere);
    EXPECT_EQ(second.lock(dir / "missing.dat"), FolderLock::Outcome::notLocked);
    // The failed attempt on the missing file has also given up the lock held before, so a caller
    // may not count on keeping the old one.
    EXPECT_FALSE(second.held());
}

} // namespace
} // namespace quor::test
