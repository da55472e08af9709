/*
 * Checks that the demonstration folder named by QUOR_DEMO_FOLDER can be read and holds sorted,
 * plausible records. The first test reads the folder, compares its header and layout with the
 * defaults and walks through the templates once, checking the order and the fields of each. The
 * second reads the folder again and compares single bytes to settle the text encoding.
 */
#include "folder/folder_file.h"
#include "folder/folder_header.h"
#include "shell_test_support.h"

#include <cctype>

namespace quor::shell::testing {

using folder::TextField;
using folder::TransferTemplate;
namespace {

// Empty text does not count as digits, so callers also get a check for presence. The cast matters
// because isdigit() is undefined for negative char values, which bytes above 0x7F can be.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The demonstration folder built from resources/demo: a sound folder the program opens as is.
TEST(DemoFolderTest, IsAValidSortedFolderOfPlausiblePayees) {
    folder::ReadFolderResult read = folder::readFolder(fs::path(QUOR_DEMO_FOLDER));
    ASSERT_TRUE(read.ok()) << QUOR_DEMO_FOLDER;
    const folder::FolderFile& folder = *read.folder;
    EXPECT_EQ(folder.header, folder::defaultHeader());
    EXPECT_EQ(folder.layout, folder::defaultPrintLayout());
    const folder::TemplateCollection& templates = folder.templates;
    EXPECT_GE(templates.count(), 10);
    EXPECT_TRUE(templates.equalKeysAllowed());

    CallLog log;
    ScriptedMessageBoxes boxes(log);
    EXPECT_TRUE(folder::checkFolderHeader(folder.header, boxes));

    const TransferTemplate* previous = nullptr;
    templates.forEach([&](const TransferTemplate& record) {
        SCOPED_TRACE(std::string(record.recipientName()));
        if (previous != nullptr) {
            // Zero is accepted because the collection allows equal keys, so neighbours may compare
            // as the same.
            EXPECT_LE(folder::compareTemplates(*previous, record), 0);
        }
        previous = &record;
        EXPECT_FALSE(record.recipientName().empty());
        const std::string_view account = record.text(TextField::recipientAccount);
        // Together the two conditions demand one to ten digits.
        EXPECT_TRUE(allDigits(account) && account.size() <= 10) << account;
        const std::string_view bankCode = record.text(TextField::bankCode);
        EXPECT_TRUE(allDigits(bankCode) && bankCode.size() == 8) << bankCode;
        EXPECT_FALSE(record.text(TextField::bankName).empty());
        EXPECT_FALSE(record.text(TextField::purposeLine1).empty());
        // The invoice number follows the reference line directly.
        const std::string_view reference = record.text(TextField::referenceLine);
        // back() on an empty view is undefined, hence the ASSERT. It leaves only the lambda, so
        // the walk goes on with the next record.
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(reference.back(), ' ');
        EXPECT_FALSE(record.text(TextField::payerName).empty());
        EXPECT_TRUE(allDigits(record.text(TextField::payerAccount)));
        EXPECT_EQ(record.formDate(), 0);
        EXPECT_TRUE(values::realIsZero(record.amount()));
        const int term = record.termDays();
        EXPECT_TRUE(term == 0 || term == 10 || term == 14 || term == 30) << term;
    });
}

TEST(DemoFolderTest, TextsAreWindows1252) {
    folder::ReadFolderResult read = folder::readFolder(fs::path(QUOR_DEMO_FOLDER));
    ASSERT_TRUE(read.ok());
    const TransferTemplate* last = read.folder->templates.at(read.folder->templates.count() - 1);
    ASSERT_NE(last, nullptr);
    // A name with an umlaut at its start sorts behind Z, by its byte.
    EXPECT_EQ(static_cast<unsigned char>(last->recipientName().front()), 0xDC);
    // Each hex escape ends by itself here, since r and h are not hex digits.
    EXPECT_EQ(last->text(TextField::payerName), "Steuerb\xFCro Albrecht & K\xFChn");
}

} // namespace
} // namespace quor::shell::testing
