// quor-batch with a folder whose bytes behind the records are no good SEPA block: the damage is
// named, and a writing command leaves the folder byte for byte as it was, since nobody can be
// asked whether the bytes may go.
#include "batch_fixture.h"
#include "tests/support/sepa_damages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {
namespace {

using SepaBlocks = BatchFixture;

TEST_F(SepaBlocks, AnImportKeepsEveryOtherTailByteForByte) {
    folder::FolderFile folder = readTestFolder(dir / "F.DAT");
    ASSERT_TRUE(folder.templates.setSepaAccountsAt(1, {"DE89370400440532013000", "", ""}));
    ASSERT_TRUE(
        folder::writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());
    const std::string good = fileBytes(dir / "F.DAT");
    writeBytes(dir / "neu.csv", "Empf\xC3\xA4nger\r\nBerger\r\n");
    const std::string note = "Die SEPA-Angaben im Ordner F.DAT sind besch\xC3\xA4"
                             "digt und werden nicht verwendet.\n";
    const std::string refusal = message("Der Ordner F.DAT bleibt unver\xC3\xA4ndert, damit die "
                                        "SEPA-Angaben nicht verloren gehen.");

    for (const quor::testing::SepaDamage& damage : quor::testing::sepaDamages(
             std::vector<std::uint8_t>(good.begin(), good.end()), folder::folderFileSize(3))) {
        SCOPED_TRACE(damage.label);
        const std::string bytes(damage.bytes.begin(), damage.bytes.end());
        writeBytes(dir / "F.DAT", bytes);
        for (const bool replace : {false, true}) {
            const ProgramRun imported = replace ? run({"import", "F.DAT", "neu.csv", "--replace"})
                                                : run({"import", "F.DAT", "neu.csv"});
            EXPECT_EQ(imported.status, 1) << replace;
            EXPECT_EQ(imported.err, note + refusal) << replace;
            EXPECT_EQ(fileBytes(dir / "F.DAT"), bytes) << replace;
        }
    }
}

} // namespace
} // namespace quor::batch::testing
