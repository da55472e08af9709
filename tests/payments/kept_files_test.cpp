/*
 * Checks which files on disk must not be written over: the folder file and the journal beside it.
 * A file is told by device and inode, not by name, so a link counts as the file it leads to.
 * keptFileAt judges an output path, keptFileKeys gives the keys a print has to protect, and both
 * go by the journal as it is when they are called.
 */
#include "folder/file_keys.h"
#include "payments/journal.h"
#include "payments/kept_files.h"
#include "tests/payments/payments_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quor::payments {
namespace {

using testing::TempDirectory;
namespace fs = std::filesystem;

class KeptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = directory.path() / "BUERO.DAT";
        journal = journalPathFor(folder);
        testing::writeAll(folder, "folder bytes");
        testing::writeAll(journal, "journal bytes");
    }

    // Builds an identity from the folder file that SetUp wrote; key is dereferenced without a
    // check, so that file has to exist.
    [[nodiscard]] folder::FolderFileIdentity opened() const {
        folder::FolderFileIdentity identity;
        identity.path = folder;
        const std::optional<platform::FileKey> key = folder::fileKeyOf(folder);
        identity.stamp.device = key->device;
        identity.stamp.inode = key->inode;
        return identity;
    }

    TempDirectory directory;
    fs::path folder;
    fs::path journal;
};

// Links lead to the kept file; another file, or one not there, is none.
TEST_F(KeptFiles, APathNamesAKeptFileThroughAnyLink) {
    fs::create_symlink("BUERO.DAT", directory.path() / "link.xml");
    fs::create_hard_link(journal, directory.path() / "hart.xml");
    fs::create_symlink("BUERO.journal.csv", directory.path() / "jlink.csv");
    // Holds the same bytes as the journal but is a file of its own, so a comparison by content
    // would give the wrong answer here.
    testing::writeAll(directory.path() / "anders.xml", "journal bytes");
    const struct {
        const char* name;
        std::optional<fs::path> kept;
    } cases[] = {{"BUERO.DAT", folder},    {"link.xml", folder},   {"BUERO.journal.csv", journal},
                 {"hart.xml", journal},    {"jlink.csv", journal}, {"anders.xml", std::nullopt},
                 {"neu.xml", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(keptFileAt(directory.path() / c.name, folder), c.kept) << c.name;
    }
    fs::remove(journal);
    // With the journal gone, the symlink dangles and the hard link still holds the old bytes, but
    // neither leads to a journal that is there.
    EXPECT_EQ(keptFileAt(directory.path() / "jlink.csv", folder), std::nullopt);
    EXPECT_EQ(keptFileAt(directory.path() / "hart.xml", folder), std::nullopt);
    EXPECT_EQ(keptFileRefusal("Die SEPA-Datei", "x.xml"),
              "Die SEPA-Datei kann nicht in x.xml geschrieben werden: Diese Datei gehört zum "
              "Ordner.");
}

// The journal is protected once it is there, and as it is when a print asks.
TEST_F(KeptFiles, ThePrintProtectionTakesTheJournalAsItIsNow) {
    const folder::FolderFileIdentity identity = opened();
    const auto holds = [](const std::vector<platform::FileKey>& keys, const fs::path& path) {
        const std::optional<platform::FileKey> key = folder::fileKeyOf(path);
        return key && std::find(keys.begin(), keys.end(), *key) != keys.end();
    };
    EXPECT_TRUE(holds(keptFileKeys(identity), folder));
    EXPECT_TRUE(holds(keptFileKeys(identity), journal));

    fs::remove(journal);
    EXPECT_EQ(keptFileKeys(identity), folder::openFolderFiles(identity));
    // A journal written anew (another inode) is the one protected.
    testing::writeAll(directory.path() / "neu.csv", "journal bytes");
    // A rename keeps the inode of neu.csv. The identity was taken before, so a key remembered from
    // the first journal would miss this one.
    fs::rename(directory.path() / "neu.csv", journal);
    EXPECT_TRUE(holds(keptFileKeys(identity), journal));
}

} // namespace
} // namespace quor::payments
