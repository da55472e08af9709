// The SEPA block behind the stored collection: written only when there is SEPA data, read
// back with each record's accounts at their record, and a broken block or any other bytes
// there reported as damage without losing the folder.
#include "folder/sepa_extension.h"
#include "folder_test_support.h"
#include "tests/support/sepa_damages.h"

#include <gtest/gtest.h>

namespace quor::test {

using folder::defaultHeader;
using folder::PrintLayout;
using folder::ReadFolderResult;
using folder::SepaAccounts;
using folder::SepaBlockStatus;
using folder::SepaForm;
using folder::TemplateCollection;
namespace {

// The order is recipient IBAN, BIC, payer IBAN. What is left out stays empty, so a call with one
// argument describes a record with nothing but a recipient IBAN.
SepaAccounts accounts(std::string iban, std::string bic = "", std::string payer = "") {
    return SepaAccounts{std::move(iban), std::move(bic), std::move(payer)};
}

const folder::TransferTemplate* recordNamed(const TemplateCollection& templates,
                                            std::string_view name) {
    for (int i = 0; i < templates.count(); ++i) {
        if (templates.at(i)->recipientName() == name) {
            return templates.at(i);
        }
    }
    return nullptr;
}

// Goes from the name to the record and from its pointer to the accounts. sepaAccountsAt asks by
// position instead, and the tests use both.
const SepaAccounts& accountsOfName(const TemplateCollection& templates, std::string_view name) {
    return templates.sepa().accountsOf(recordNamed(templates, name));
}

// Meier, Nagel and Zander, with SEPA data for Meier and Zander.
class SepaFolder : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Inserted out of order on purpose: the collection sorts by name, so Meier is at 0, Nagel
        // at 1 and Zander at 2. The positions used below rely on this.
        for (const char* name : {"Zander", "Meier", "Nagel"}) {
            ASSERT_TRUE(templates.insert(makeRecord(name)).ok());
        }
        // Must be taken before any SEPA data is set, since it is the folder without a block.
        plainBytes = bytesOf(defaultHeader(), PrintLayout{}, templates);
        ASSERT_TRUE(templates.setSepaAccountsAt(
            0, accounts("DE89370400440532013000", "COBADEFFXXX", "DE02120300000000202051")));
        ASSERT_TRUE(templates.setSepaAccountsAt(2, accounts("AT611904300234573201")));
        templates.sepa().setSettings({SepaForm::sepa, "DE02120300000000202051"});
    }

    Bytes bytes() const { return bytesOf(defaultHeader(), PrintLayout{}, templates); }

    static ReadFolderResult read(const Bytes& bytes) {
        return folder::readFolder(std::span<const std::uint8_t>(bytes));
    }

    // Rewrites the block's CRC after a test changed the block on purpose.
    void fixCrc(Bytes& bytes) const {
        const std::size_t start = plainBytes.size();
        const std::size_t end = bytes.size() - 4;
        const std::uint32_t crc =
            folder::crc32(std::span<const std::uint8_t>(bytes.data() + start, end - start));
        for (int i = 0; i < 4; ++i) {
            bytes[end + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
    }

    void expectIgnored(const Bytes& bytes, const char* label) const {
        const ReadFolderResult result = read(bytes);
        // The lines below look into result.folder, so a folder that did not open must stop here.
        // This leaves only the helper; the calling test goes on with its next variant.
        ASSERT_TRUE(result.ok()) << label;
        EXPECT_EQ(result.sepaBlock, SepaBlockStatus::damaged) << label;
        // From here on the name read means this collection and hides the fixture's function, so
        // the call has to come before it.
        const TemplateCollection& read = result.folder->templates;
        EXPECT_EQ(read.count(), 3) << label;
        EXPECT_TRUE(read.sepa().unreadableBlock()) << label;
        EXPECT_FALSE(read.sepa().anyRecordAccounts()) << label;
        EXPECT_TRUE(read.sepa().settings().empty()) << label;
        // Written again, the folder is the plain one.
        EXPECT_EQ(bytesOf(result.folder->header, result.folder->layout, read), plainBytes) << label;
    }

    TemplateCollection templates;
    // Its size also marks the offset at which the block starts in bytes().
    Bytes plainBytes;
};

TEST_F(SepaFolder, WithoutSepaDataTheFolderIsWrittenAsBefore) {
    TemplateCollection plain;
    for (const char* name : {"Zander", "Meier", "Nagel"}) {
        ASSERT_TRUE(plain.insert(makeRecord(name)).ok());
    }
    ASSERT_TRUE(plain.setSepaAccountsAt(1, accounts("DE89370400440532013000")));
    ASSERT_TRUE(plain.setSepaAccountsAt(1, SepaAccounts{})); // emptied again
    plain.sepa().setSettings({SepaForm::classic, ""});
    const Bytes written = bytesOf(defaultHeader(), PrintLayout{}, plain);
    EXPECT_EQ(written, plainBytes);
    EXPECT_EQ(written.size(), folder::folderFileSize(3));
}

TEST_F(SepaFolder, TheBlockFollowsTheUnchangedFolder) {
    const Bytes written = bytes();
    ASSERT_GT(written.size(), plainBytes.size());
    // What a reader of the old format reads is the folder without SEPA data.
    EXPECT_TRUE(std::equal(plainBytes.begin(), plainBytes.end(), written.begin()));
    EXPECT_EQ(wordAt(written, plainBytes.size()), folder::sepaExtensionTypeNumber);
    EXPECT_EQ(std::string(written.begin() + static_cast<std::ptrdiff_t>(plainBytes.size()) + 2,
                          written.begin() + static_cast<std::ptrdiff_t>(plainBytes.size()) + 6),
              "SEPA");
}

TEST_F(SepaFolder, ReadsBackEveryRecordsAccountsAndTheSettings) {
    const std::filesystem::path path = dir / "SEPA.DAT";
    ASSERT_TRUE(folder::writeFolder(path, defaultHeader(), PrintLayout{}, templates).ok());
    const ReadFolderResult result = folder::readFolder(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.sepaBlock, SepaBlockStatus::read);
    const TemplateCollection& read = result.folder->templates;
    EXPECT_EQ(accountsOfName(read, "Meier"),
              accounts("DE89370400440532013000", "COBADEFFXXX", "DE02120300000000202051"));
    EXPECT_TRUE(accountsOfName(read, "Nagel").empty());
    EXPECT_EQ(accountsOfName(read, "Zander"), accounts("AT611904300234573201"));
    EXPECT_EQ(read.sepa().settings(),
              (folder::SepaSettings{SepaForm::sepa, "DE02120300000000202051"}));
    EXPECT_FALSE(read.sepa().unreadableBlock());
    // And written again, byte for byte the same.
    EXPECT_EQ(bytesOf(result.folder->header, result.folder->layout, read), readFile(path));
}

TEST_F(SepaFolder, SettingsAloneMakeABlock) {
    TemplateCollection empty;
    empty.sepa().setSettings({SepaForm::sepa, ""});
    const Bytes written = bytesOf(defaultHeader(), PrintLayout{}, empty);
    EXPECT_GT(written.size(), folder::folderFileSize(0));
    const ReadFolderResult result = read(written);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.folder->templates.sepa().settings().form, SepaForm::sepa);
}

TEST_F(SepaFolder, AccountsStayWithTheirRecordWhateverMovesIt) {
    // A new record in front of all others moves every record one place back.
    ASSERT_TRUE(templates.insert(makeRecord("Adler")).ok());
    // The order is now Adler, Meier, Nagel, Zander. Position 0 held Meier's accounts before, and a
    // table kept by position would give them to Adler.
    EXPECT_TRUE(templates.sepaAccountsAt(0).empty());
    EXPECT_EQ(templates.sepaAccountsAt(1).recipientIban, "DE89370400440532013000");
    // Removing Meier removes its accounts; Zander's stay.
    ASSERT_TRUE(templates.removeAt(1));
    EXPECT_EQ(accountsOfName(templates, "Zander"), accounts("AT611904300234573201"));
    // Left are Adler, Nagel and Zander, so after the round trip the accounts must be at position 2
    // alone.
    const ReadFolderResult result = read(bytes());
    ASSERT_TRUE(result.ok());
    const TemplateCollection& read = result.folder->templates;
    ASSERT_EQ(read.count(), 3);
    EXPECT_TRUE(read.sepaAccountsAt(0).empty());
    EXPECT_TRUE(read.sepaAccountsAt(1).empty());
    EXPECT_EQ(read.sepaAccountsAt(2), accounts("AT611904300234573201"));
    // Moving the collection moves its SEPA data along.
    TemplateCollection moved = std::move(templates);
    EXPECT_EQ(accountsOfName(moved, "Zander"), accounts("AT611904300234573201"));
    // Removing the records drops their accounts, but the settings belong to the folder and stay.
    moved.removeAll();
    EXPECT_FALSE(moved.sepa().anyRecordAccounts());
    EXPECT_EQ(moved.sepa().settings().form, SepaForm::sepa);
}

// Whatever lies behind the records that is not one good block may be SEPA data that lost a few
// bytes: it is reported, never taken for a folder without SEPA data.
TEST_F(SepaFolder, EveryOtherTailIsDamageNotAbsence) {
    const Bytes good = bytes();
    for (const quor::testing::SepaDamage& damage :
         quor::testing::sepaDamages(good, plainBytes.size())) {
        expectIgnored(damage.bytes, damage.label.c_str());
    }
    for (std::size_t bit = 0; bit < 6 * 8; ++bit) {
        Bytes flipped = good;
        flipped[plainBytes.size() + bit / 8] ^= static_cast<std::uint8_t>(1U << (bit % 8));
        expectIgnored(flipped, ("bit " + std::to_string(bit)).c_str());
    }
    const ReadFolderResult plain = read(plainBytes);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.sepaBlock, SepaBlockStatus::absent);
    EXPECT_FALSE(plain.folder->templates.sepa().unreadableBlock());
}

TEST_F(SepaFolder, ABrokenBlockIsIgnoredAndTheFolderStillOpens) {
    const Bytes good = bytes();
    const std::size_t block = plainBytes.size();
    // The body follows twelve bytes of block head. The variants below use the version at offset 6
    // and the length from offset 8 of that head.
    const std::size_t body = block + 12;

    // Each variant starts from a new copy of the good bytes, so just one thing is wrong at a time.
    Bytes flipped = good;
    // The payer IBAN starts at body + 4, so this is its seventh character. The change turns 0 into
    // 1, which is still a valid digit.
    flipped[body + 10] ^= 0x01; // inside a text: only the CRC notices
    expectIgnored(flipped, "a changed byte");

    // The last byte belongs to the CRC, so the body is whole but the block is not.
    Bytes cut(good.begin(), good.end() - 1);
    expectIgnored(cut, "one byte short");

    Bytes newer = good;
    newer[block + 6] = 2;
    // The CRC is made right again here and in the next three variants. Otherwise the CRC check
    // would refuse the block and the check under test would prove nothing.
    fixCrc(newer);
    expectIgnored(newer, "version 2");

    Bytes fewer = good;
    // The body starts with the number of records, which must agree with the folder in front of it.
    putWord(fewer, body, 2);
    fixCrc(fewer);
    expectIgnored(fewer, "two records counted for three");

    Bytes badForm = good;
    badForm[body + 2] = 7;
    fixCrc(badForm);
    expectIgnored(badForm, "form 7");

    Bytes blank = good;
    blank[body + 4] = ' '; // first character of the default payer IBAN
    fixCrc(blank);
    expectIgnored(blank, "a blank in an IBAN");

    Bytes tooLong = good;
    // These two bytes raise the length to at least 65535. It has to be compared with the bytes at
    // hand before anything is read by it, so the CRC needs no correction.
    tooLong[block + 8] = 0xFF;
    tooLong[block + 9] = 0xFF;
    expectIgnored(tooLong, "a length beyond the file");
}

TEST_F(SepaFolder, ABlockForAnotherFolderDoesNotFit) {
    // The block of this folder behind a folder of two records.
    TemplateCollection two;
    for (const char* name : {"Meier", "Nagel"}) {
        ASSERT_TRUE(two.insert(makeRecord(name)).ok());
    }
    Bytes mixed = bytesOf(defaultHeader(), PrintLayout{}, two);
    const Bytes good = bytes();
    // The block is moved unchanged and its CRC does not cover the folder, so the CRC still fits.
    // What gives it away is its count of three records against two.
    mixed.insert(mixed.end(), good.begin() + static_cast<std::ptrdiff_t>(plainBytes.size()),
                 good.end());
    const ReadFolderResult result = read(mixed);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.sepaBlock, SepaBlockStatus::damaged);
    // Although the block is refused, both records of the folder must still be there.
    EXPECT_EQ(result.folder->templates.count(), 2);
}

TEST(Crc32, IsTheCommonOne) {
    const std::string_view text = "123456789";
    EXPECT_EQ(folder::crc32(std::span<const std::uint8_t>(
                  reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
              0xCBF43926U);
}

} // namespace
} // namespace quor::test
