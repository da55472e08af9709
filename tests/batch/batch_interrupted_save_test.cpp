// quor-batch as built on a folder whose save was interrupted, under a file-size limit, and with a
// name too long for the usual temporary name.
#include "batch_fixture.h"
#include "platform/file_replace.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quor::batch::testing {
namespace {

namespace fs = std::filesystem;

// The names in the directory, without the program's own state directory.
std::vector<std::string> entriesOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename() != ".local") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// F.DAT as a killed save leaves it: the copy holds the three templates from before the save,
// the file a new beginning over the old rest.
class InterruptedSave : public BatchFixture {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        before = fileBytes(dir / "F.DAT");
        writeTestFolder(dir / "N.DAT", {{.name = "Neu"},
                                        {.name = "Adler"},
                                        {.name = "Meier"},
                                        {.name = "Nagel"},
                                        {.name = "Zander"}});
        halfWritten = fileBytes(dir / "N.DAT").substr(0, before.size() + 50);
        fs::remove(dir / "N.DAT");
        copy = platform::safetyCopyPathFor(dir / "F.DAT");
        writeBytes(copy, before);
        writeBytes(dir / "F.DAT", halfWritten);
        writeBytes(dir / "zeilen.csv", "Empf\xC3\xA4nger;Betrag\r\nNeu;1\r\n");
    }

    [[nodiscard]] std::string refusal(const fs::path& copyPath) const {
        return "Das Speichern von F.DAT wurde unterbrochen; der Stand vor dem Speichern liegt in " +
               copyPath.string() +
               ". \xE2\x80\x9E"
               "quor-batch restore F.DAT\xE2\x80\x9C stellt ihn wieder her, \xE2\x80\x9E"
               "quor-batch restore --discard F.DAT\xE2\x80\x9C beh\xC3\xA4lt den Ordner, wie er "
               "jetzt ist.";
    }

    std::string before;
    std::string halfWritten;
    fs::path copy;
};

// Nothing reads the half-written folder: every command refuses, names the copy and says how
// to settle it; nothing is written.
TEST_F(InterruptedSave, EveryCommandRefusesTheFolderAndNamesTheCopy) {
    const std::vector<std::vector<std::string>> commands = {
        {"list", "F.DAT"},
        {"show", "F.DAT"},
        {"export", "F.DAT", "-o", "aus.csv"},
        {"import", "F.DAT", "zeilen.csv"},
        {"fill", "F.DAT", "--recipient", "Adler"},
        {"print", "F.DAT", "--recipient", "Adler", "--pdf", "aus.pdf"},
    };
    for (const std::vector<std::string>& command : commands) {
        const ProgramRun refused = run(command);
        EXPECT_EQ(refused.status, 1) << command[0];
        EXPECT_EQ(refused.err, message(refusal(".F.DAT.quor-alt"))) << command[0];
        EXPECT_EQ(refused.out, "") << command[0];
    }
    const ProgramRun checked = run({"check", "F.DAT"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err, "F.DAT: " + refusal(".F.DAT.quor-alt") + "\n");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), halfWritten);
    EXPECT_EQ(fileBytes(copy), before);
    EXPECT_FALSE(fs::exists(dir / "aus.csv"));
    EXPECT_FALSE(fs::exists(dir / "aus.pdf"));
}

TEST_F(InterruptedSave, RestorePutsTheFolderFromBeforeTheSaveBack) {
    const ProgramRun restored = run({"restore", "F.DAT"});
    EXPECT_EQ(restored.status, 0);
    EXPECT_EQ(restored.err, "Der Stand vor dem Speichern von F.DAT ist wiederhergestellt.\n");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(run({"check", "F.DAT"}).out, "F.DAT: ok\n");

    const ProgramRun again = run({"restore", "F.DAT"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, message("Das Speichern von F.DAT wurde nicht unterbrochen; es gibt "
                                 "nichts wiederherzustellen."));
}

TEST_F(InterruptedSave, DiscardKeepsTheFolderAsItIsNow) {
    const ProgramRun discarded = run({"restore", "--discard", "F.DAT"});
    EXPECT_EQ(discarded.status, 0);
    EXPECT_EQ(
        discarded.err,
        "Die Kopie .F.DAT.quor-alt ist entfernt; der Ordner F.DAT bleibt, wie er jetzt ist.\n");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), halfWritten);
    EXPECT_FALSE(fs::exists(copy));
    // What is there now is read as it is: here a damaged folder.
    const ProgramRun checked = run({"check", "F.DAT"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find("besch\xC3\xA4"
                               "digt"),
              std::string::npos);
}

// Where the folder's directory takes no new file, the copy is in the state directory, named by
// the folder's device and inode.
TEST_F(InterruptedSave, ACopyInTheStateDirectoryIsFoundAndRestored) {
    fs::remove(copy);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "F.DAT").c_str(), &info), 0);
    const fs::path stateCopy =
        dir / ".local" / "state" / "quor" /
        (std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino) + ".quor-alt");
    fs::create_directories(stateCopy.parent_path());
    writeBytes(stateCopy, before);
    EXPECT_EQ(run({"list", "F.DAT"}).err, message(refusal(stateCopy)));
    EXPECT_EQ(run({"restore", "F.DAT"}).status, 0);
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
    EXPECT_FALSE(fs::exists(stateCopy));
}

TEST_F(InterruptedSave, TheHelpOfRestoreSaysWhereTheCopyIs) {
    const ProgramRun help = run({"restore", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(
        help.out.starts_with("Aufruf: quor-batch restore ORDNER [--discard] [--trotzdem]\n"));
    EXPECT_NE(help.out.find(".NAME.quor-alt"), std::string::npos);
    EXPECT_NE(run({"--help"})
                  .out.find("  restore  den Stand vor einem unterbrochenen Speichern "
                            "wiederherstellen\n"),
              std::string::npos);
}

// A file-size limit (ulimit -f) below the new folder: the write fails with the message of a
// full disk instead of SIGXFSZ ending the program, and the folder stays as it was under every
// name, replaced or written in place; nothing is left beside it. Below even the old folder, no
// copy can be made for the overwrite in place, and the message says so.
TEST_F(BatchFixture, AFileSizeLimitFailsTheSaveWithItsMessage) {
    std::string rows = "Empf\xC3\xA4nger;Betrag\r\n";
    for (int i = 0; i < 40; ++i) {
        rows += "Neu " + std::to_string(i) + ";1\r\n";
    }
    writeBytes(dir / "zeilen.csv", rows);
    const std::string before = fileBytes(dir / "F.DAT");
    const struct {
        bool linked;
        std::uint64_t limit;
        std::string reason;
    } cases[] = {
        {false, before.size() + 2000, "die Datei w\xC3\xA4re zu gro\xC3\x9F."},
        {true, before.size() + 2000, "die Datei w\xC3\xA4re zu gro\xC3\x9F."},
        {true, before.size() - 100,
         "vor dem \xC3\x9C"
         "berschreiben ist keine Kopie des bisherigen Stands m\xC3\xB6glich (die Datei w\xC3\xA4re "
         "zu gro\xC3\x9F). Der Ordner ist unver\xC3\xA4ndert."},
    };
    for (const auto& c : cases) {
        if (c.linked && !fs::exists(dir / "G.DAT")) {
            ASSERT_EQ(::link((dir / "F.DAT").c_str(), (dir / "G.DAT").c_str()), 0);
        }
        const ProgramRun limited =
            runBatchProgram({"import", "F.DAT", "zeilen.csv"}, dir.path(), c.limit);
        EXPECT_EQ(limited.status, 2) << c.limit << " " << limited.err;
        EXPECT_EQ(limited.err,
                  message("Der Ordner F.DAT konnte nicht gespeichert werden: " + c.reason));
        EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
        const std::vector<std::string> expected =
            c.linked ? std::vector<std::string>{"F.DAT", "G.DAT", "zeilen.csv"}
                     : std::vector<std::string>{"F.DAT", "zeilen.csv"};
        EXPECT_EQ(entriesOf(dir.path()), expected);
    }
    EXPECT_EQ(fileBytes(dir / "G.DAT"), before);
}

// A name of 246 to 255 bytes leaves no room for the suffix of the usual temporary name: the
// folder is saved under a shorter one, in both ways of saving.
TEST_F(BatchFixture, AFolderWithAVeryLongNameIsSaved) {
    writeBytes(dir / "zeilen.csv", "Empf\xC3\xA4nger;Betrag\r\nNeu;1\r\n");
    for (const std::size_t length : {246U, 255U}) {
        const std::string name = std::string(length - 4, 'o') + ".DAT";
        ASSERT_EQ(run({"new", name}).status, 0) << length;
        const ProgramRun imported = run({"import", name, "zeilen.csv"});
        EXPECT_EQ(imported.status, 0) << imported.err;
        ASSERT_EQ(::link((dir / name).c_str(), (dir / "zweiter.dat").c_str()), 0);
        EXPECT_EQ(run({"import", name, "zeilen.csv"}).status, 0);
        EXPECT_EQ(readTestFolder(dir / "zweiter.dat").templates.count(), 2) << length;
        fs::remove(dir / "zweiter.dat");
        fs::remove(dir / name);
    }
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"F.DAT", "zeilen.csv"}));
}

} // namespace
} // namespace quor::batch::testing
