// The editor's safeguards in the built program: the folder's lock against Quor and against a
// second quor-batch, the check that the file is still the one read, no print into the folder's
// own file, texts too long for their boxes, and check on files that are no sound folder.
#include "../printing/pdf_readback.h"
#include "batch/folder_access.h"
#include "batch_fixture.h"
#include "folder/folder_lock.h"
#include "payments/journal.h"
#include "tests/support/sepa_damages.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quor::batch::testing {

using folder::FolderFile;
using folder::FolderLock;
using folder::FolderLockHolder;
namespace {

using Safeguards = BatchFixture;

// A table of `count` templates named "Name<prefix><number>".
std::string templateTable(const std::string& prefix, int count) {
    // Each row has the amount 1 and its own name. Tables with different prefixes share no name, so
    // importing both has to add both counts in full.
    std::string table = "Empf\xC3\xA4nger;Betrag\r\n";
    for (int i = 0; i < count; ++i) {
        table += "Name" + prefix + std::to_string(i) + ";1\r\n";
    }
    return table;
}

// Reads the folder anew from disk, so the count shows what the program wrote and not what the test
// holds in memory.
int templateCount(const std::filesystem::path& folder) {
    return readTestFolder(folder).templates.count();
}

// The literal is split after \xB6 and \x9F because the letters that follow, f and e, are hex
// digits and would be drawn into the escape.
const std::string kWindowMessage =
    "quor-batch: Der Ordner F.DAT ist in einem Quor-Fenster ge\xC3\xB6"
    "ffnet. Bitte dort "
    "schlie\xC3\x9F"
    "en oder --trotzdem angeben.\n";

TEST_F(Safeguards, AFolderOpenInQuorIsNotChangedWithoutTrotzdem) {
    writeBytes(dir / "neu.csv", templateTable("A", 1));
    const std::string before = fileBytes(dir / "F.DAT");
    // The test process takes the lock in the role of a Quor window and keeps it to the end of the
    // test, so the last import, with --trotzdem, also meets a locked folder.
    FolderLock window(FolderLockHolder::window);
    ASSERT_EQ(window.lock(dir / "F.DAT"), FolderLock::Outcome::locked);

    const auto started = std::chrono::steady_clock::now();
    // import would add to the folder and new --force would replace it. Both have to be refused
    // with the same message and leave every byte as it was.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"import", "F.DAT", "neu.csv"},
          std::vector<std::string>{"new", "F.DAT", "--force"}}) {
        const ProgramRun refused = run(command);
        EXPECT_EQ(refused.status, 1) << command.front();
        EXPECT_EQ(refused.err, kWindowMessage);
        EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
    }
    // Quor keeps its folder open: there is nothing to wait for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kLockWait);
    // A dry run writes nothing and needs no lock.
    EXPECT_EQ(run({"import", "F.DAT", "neu.csv", "--dry-run"}).status, 0);

    const ProgramRun anyway = run({"import", "F.DAT", "neu.csv", "--trotzdem"});
    EXPECT_EQ(anyway.status, 0) << anyway.err;
    EXPECT_EQ(anyway.err, "Der Ordner F.DAT ist in einem Quor-Fenster ge\xC3\xB6"
                          "ffnet; er wird mit --trotzdem dennoch ge\xC3\xA4ndert.\n"
                          "1 Vordruck eingef\xC3\xBCgt; der Ordner hat jetzt 4.\n");
    // The three templates of the fixture and the one imported make 4. The refused commands and the
    // dry run added nothing.
    EXPECT_EQ(templateCount(dir / "F.DAT"), 4);
}

TEST_F(Safeguards, AnotherQuorBatchIsWaitedForAndThenNamed) {
    writeBytes(dir / "neu.csv", templateTable("A", 1));
    const std::string before = fileBytes(dir / "F.DAT");
    // The same lock as in the window test but held as batch, and that alone changes what the
    // program does: it waits before it refuses.
    FolderLock other(FolderLockHolder::batch);
    ASSERT_EQ(other.lock(dir / "F.DAT"), FolderLock::Outcome::locked);

    const auto started = std::chrono::steady_clock::now();
    const ProgramRun refused = run({"import", "F.DAT", "neu.csv"});
    // The lock isn't released while the import runs, so the program has to use up the whole
    // waiting time before it gives up.
    EXPECT_GE(std::chrono::steady_clock::now() - started, kLockWait);
    EXPECT_EQ(refused.status, 1);
    // The process number in the message is that of this test, since the test holds the lock. It
    // shows that the program names the holder and not itself.
    EXPECT_EQ(refused.err, "quor-batch: Der Ordner F.DAT wird gerade von einem anderen "
                           "quor-batch ge\xC3\xA4ndert (Prozess " +
                               std::to_string(::getpid()) +
                               "). Bitte sp\xC3\xA4ter noch einmal versuchen oder --trotzdem "
                               "angeben.\n");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
}

// A lock without a mark (another program's flock) is waited for as long, and then the folder is
// changed only with --trotzdem.
TEST_F(Safeguards, AFolderLockedByAnotherProgramIsWaitedForAndThenNamedSo) {
    writeBytes(dir / "neu.csv", templateTable("A", 1));
    const std::string before = fileBytes(dir / "F.DAT");
    // A read-only descriptor is enough for flock. O_CLOEXEC keeps the descriptor, and with it the
    // lock, from passing to the programs started below.
    const int fd = ::open((dir / "F.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const ProgramRun refused = run({"import", "F.DAT", "neu.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quor-batch: Der Ordner F.DAT ist von einem anderen Programm "
                           "gesperrt. Bitte sp\xC3\xA4ter noch einmal versuchen oder --trotzdem "
                           "angeben.\n");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);

    // The descriptor is still open and the file still locked. As the holder is unknown, the notice
    // says only that the folder is locked.
    const ProgramRun anyway = run({"import", "F.DAT", "neu.csv", "--trotzdem"});
    EXPECT_EQ(anyway.status, 0);
    EXPECT_EQ(anyway.err, "Der Ordner F.DAT ist gesperrt; er wird mit --trotzdem dennoch "
                          "ge\xC3\xA4ndert.\n"
                          "1 Vordruck eingef\xC3\xBCgt; der Ordner hat jetzt 4.\n");
    ::close(fd);
}

// The holder of the lock writes its folder by putting a new file in place of the old one and
// lets go; the waiting import then reads and changes what the holder wrote.
TEST_F(Safeguards, TheWaitingImportChangesWhatTheHolderWrote) {
    writeBytes(dir / "neu.csv", templateTable("B", 1));
    FolderLock other(FolderLockHolder::batch);
    ASSERT_EQ(other.lock(dir / "F.DAT"), FolderLock::Outcome::locked);
    StartedProgram import = startBatchProgram({"import", "F.DAT", "neu.csv"}, dir.path());
    // The pause gives the import time to start and reach the lock. It has to stay shorter than
    // kLockWait, or the import would give up before the release.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<TemplateFields> records = threeTemplates();
    records.push_back({.name = "Zander"});
    // The new content has to be in place before the lock is released. An import that used what it
    // read before the wait would lose Zander and report 4 templates instead of 5.
    writeTestFolder(dir / "F.DAT", records);
    other.release();

    const ProgramRun imported = finishBatchProgram(import);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "1 Vordruck eingef\xC3\xBCgt; der Ordner hat jetzt 5.\n");
    const FolderFile folder = readTestFolder(dir / "F.DAT");
    ASSERT_EQ(folder.templates.count(), 5);
    // The import puts the new template in its place by name, after Nagel and before Zander, and so
    // at index 3.
    EXPECT_EQ(folder.templates.at(3)->recipientName(), "NameB0");
    EXPECT_EQ(folder.templates.at(4)->recipientName(), "Zander");
}

// Two imports of 3000 rows at once, in several rounds: each keeps what the other inserted.
TEST_F(Safeguards, TwoImportsAtOnceBothArrive) {
    writeBytes(dir / "a.csv", templateTable("A", 3000));
    writeBytes(dir / "b.csv", templateTable("B", 3000));
    // How far the two programs overlap depends on the scheduler, so one round proves little. Each
    // round starts again from three templates, which keeps the expected count the same.
    for (int round = 0; round < 10; ++round) {
        writeTestFolder(dir / "F.DAT", threeTemplates());
        StartedProgram first = startBatchProgram({"import", "F.DAT", "a.csv"}, dir.path());
        // Both programs are started before either is waited for; finishing the first one earlier
        // would leave nothing to compete for.
        StartedProgram second = startBatchProgram({"import", "F.DAT", "b.csv"}, dir.path());
        const ProgramRun a = finishBatchProgram(first);
        const ProgramRun b = finishBatchProgram(second);
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        // 3 + 3000 + 3000 are 6003. If one import wrote over the other's work, 3003 would be left.
        // The assertion ends the test at the first round that goes wrong.
        ASSERT_EQ(templateCount(dir / "F.DAT"), 6003) << "round " << round;
    }
}

// What another program writes between the read and the write is not written over.
TEST_F(Safeguards, AFileChangedSinceTheReadIsLeftAlone) {
    folder::ReadFolderResult read = folder::readFolder(dir / "F.DAT");
    ASSERT_TRUE(read.ok() && read.file);
    writeTestFolder(dir / "F.DAT", {{.name = "Anders"}});
    const std::string changed = fileBytes(dir / "F.DAT");
    // An empty optional means that nothing was written because the file isn't the one read. It
    // differs from a WriteFolderResult, which tells how a write went.
    EXPECT_FALSE(writeFolderBack(*read.file, *read.folder).has_value());
    EXPECT_EQ(fileBytes(dir / "F.DAT"), changed);

    // Reading again takes up the file as it now is, so the next write is allowed. Anders and the
    // inserted Berger make the 2 templates expected at the end.
    read = folder::readFolder(dir / "F.DAT");
    ASSERT_TRUE(read.ok() && read.file);
    ASSERT_TRUE(read.folder->templates.insert(makeTemplate({.name = "Berger"})).ok());
    const std::optional<folder::WriteFolderResult> written =
        writeFolderBack(*read.file, *read.folder);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->ok());
    EXPECT_EQ(templateCount(dir / "F.DAT"), 2);
}

// Every file a print would write is compared with the folder's own file, by device and inode.
TEST_F(Safeguards, NoPrintGoesIntoTheFoldersOwnFile) {
    // With two payments, --pdf BUERO.DAT stands for BUERO-1.DAT and BUERO-2.DAT. The name given is
    // harmless, but the first numbered one is the folder itself.
    writeTestFolder(dir / "BUERO-1.DAT", threeTemplates());
    writeBytes(dir / "zwei.csv", "Empf\xC3\xA4nger;Betrag\r\nAdler;1\r\nNagel;2\r\n");
    // The link's target is relative and so resolves in the directory of the link. It is the file
    // of the second form that leads to the folder here; the first, out-1.pdf, would be free.
    std::filesystem::create_symlink("F.DAT", dir / "out-2.pdf");
    // A hard link has no target that could be resolved, so comparing paths would miss it; device
    // and inode are the same.
    std::filesystem::create_hard_link(dir / "F.DAT", dir / "hart.pdf");
    std::filesystem::create_directories(dir / ".config/quor");
    const std::string self = "quor-batch: Das Formular kann nicht in den Ordner ";
    // The message adds the file in brackets where it is known by another name than the folder's:
    // the link, the hard link, or the full path from the desktop entry.
    const struct {
        std::vector<std::string> arguments;
        std::string desktopEntry;
        std::string message;
    } cases[] = {
        {{"print", "BUERO-1.DAT", "--payments", "zwei.csv", "--pdf", "BUERO.DAT"},
         "",
         self + "BUERO-1.DAT selbst gedruckt werden.\n"},
        {{"print", "F.DAT", "--payments", "zwei.csv", "--pdf", "out.pdf"},
         "",
         self + "F.DAT selbst gedruckt werden (out-2.pdf).\n"},
        {{"print", "F.DAT", "--recipient", "Adler", "--pdf", "hart.pdf"},
         "",
         self + "F.DAT selbst gedruckt werden (hart.pdf).\n"},
        {{"print", "F.DAT", "--recipient", "Adler", "--printer", "x,PDF,F.DAT"},
         "",
         self + "F.DAT selbst gedruckt werden.\n"},
        {{"print", "F.DAT", "--recipient", "Adler"},
         "Datei,PDF," + (dir / "F.DAT").string(),
         self + "F.DAT selbst gedruckt werden (" + (dir / "F.DAT").string() + ").\n"},
    };
    for (const auto& c : cases) {
        // The file is written anew for every case, so a default printer set for one can't act on
        // another. The last case names no target on the command line and gets it from this entry.
        writeBytes(dir / ".config/quor/desktop.ini",
                   c.desktopEntry.empty() ? "" : "[windows]\ndevice=" + c.desktopEntry + "\n");
        const std::string folder = fileBytes(dir / c.arguments[1]);
        const ProgramRun refused = run(c.arguments);
        EXPECT_EQ(refused.status, 1) << c.arguments.back();
        EXPECT_EQ(refused.err, c.message);
        EXPECT_EQ(fileBytes(dir / c.arguments[1]), folder);
        EXPECT_FALSE(std::filesystem::exists(dir / "BUERO-2.DAT"));
        // out-1.pdf and BUERO-2.DAT are the targets that aren't the folder. Their absence shows
        // that every target is checked before the first form is printed.
        EXPECT_FALSE(std::filesystem::exists(dir / "out-1.pdf"));
    }
}

// Nor does a print or a table go over the folder's journal, under its name or a link's.
TEST_F(Safeguards, NoPrintOrTableGoesOverTheJournal) {
    // A journal with its header line and no payments is enough: the file is refused as a target
    // because it belongs to the folder, however little it holds.
    const std::string journal = std::string(payments::journalHeader()) + "\r\n";
    writeBytes(dir / "F.journal.csv", journal);
    std::filesystem::create_symlink("F.journal.csv", dir / "link.pdf");
    std::filesystem::create_hard_link(dir / "F.journal.csv", dir / "hart.csv");
    std::filesystem::create_directories(dir / ".config/quor");
    const std::string rest = " werden: Diese Datei geh\xC3\xB6rt zum Ordner.\n";
    // The cases reach the journal by its own name, by a symbolic link and by a hard link, through
    // --pdf, a printer entry and export -o. The message repeats the name the user gave.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"print", "F.DAT", "--recipient", "Adler", "--pdf", "F.journal.csv"},
         "quor-batch: Das Formular kann nicht in F.journal.csv gedruckt" + rest},
        {{"print", "F.DAT", "--recipient", "Adler", "--printer", "x,PDF,link.pdf"},
         "quor-batch: Das Formular kann nicht in link.pdf gedruckt" + rest},
        {{"export", "F.DAT", "-o", "F.journal.csv"},
         "quor-batch: Die Tabelle kann nicht in F.journal.csv geschrieben" + rest},
        {{"export", "F.DAT", "-o", "hart.csv"},
         "quor-batch: Die Tabelle kann nicht in hart.csv geschrieben" + rest},
    };
    for (const auto& c : cases) {
        const ProgramRun refused = run(c.arguments);
        EXPECT_EQ(refused.status, 1) << c.arguments.back();
        EXPECT_EQ(refused.err, c.message);
        EXPECT_EQ(fileBytes(dir / "F.journal.csv"), journal) << c.arguments.back();
    }
}

TEST_F(Safeguards, TextsTooLongForTheirBoxesAreNotPrintedWithoutTrotzdem) {
    // Safeguards is the plain BatchFixture, without the check that Printing makes in its SetUp, so
    // the one test here that reads a PDF checks for pdftotext itself.
    ASSERT_TRUE(printing::testing::popplerAvailable()) << "pdftotext (poppler-utils) needed";
    // 55 characters against the 27 of the box. Without a blank in it, the text comes back from
    // pdftotext as one word, which the comparison at the end relies on.
    const std::string reference(55, 'R');
    std::vector<TemplateFields> records = threeTemplates();
    records[0].reference = reference;
    writeTestFolder(dir / "F.DAT", records);
    FolderFile sepa = readTestFolder(dir / "F.DAT");
    // S.DAT holds the same templates on the SEPA form, so the limit is tested on both forms.
    sepa.templates.sepa().setSettings({folder::SepaForm::sepa, ""});
    ASSERT_TRUE(folder::writeFolder(dir / "S.DAT", sepa.header, sepa.layout, sepa.templates).ok());
    writeBytes(dir / "p.csv", "Empf\xC3\xA4nger\r\nNagel\r\nAdler\r\n");

    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"print", "F.DAT", "--recipient", "Adler", "--pdf", "x.pdf"},
         "Der Text im Feld \xE2\x80\x9Enoch Verwendungszweck\xE2\x80\x9C ist l\xC3\xA4nger als "
         "das Feld auf dem Formular (55 statt 27 Zeichen)."},
        {{"print", "S.DAT", "--recipient", "Adler", "--pdf", "x.pdf"},
         "Der Text im Feld \xE2\x80\x9Enoch Verwendungszweck\xE2\x80\x9C ist l\xC3\xA4nger als "
         "das Feld auf dem Formular (55 statt 27 Zeichen)."},
        {{"print", "F.DAT", "--payments", "p.csv", "--pdf", "x.pdf"},
         "p.csv: Zeile 3: Der Text im Feld \xE2\x80\x9Enoch Verwendungszweck\xE2\x80\x9C ist "
         "l\xC3\xA4nger als das Feld auf dem Formular (55 statt 27 Zeichen)."},
    };
    for (const auto& c : cases) {
        const ProgramRun refused = run(c.arguments);
        EXPECT_EQ(refused.status, 1) << c.arguments[1];
        EXPECT_EQ(refused.err, "quor-batch: " + c.message +
                                   " Mit --trotzdem wird trotzdem "
                                   "gedruckt.\n");
        for (const char* pdf : {"x.pdf", "x-1.pdf", "x-2.pdf"}) {
            EXPECT_FALSE(std::filesystem::exists(dir / pdf)) << pdf;
        }
    }

    const ProgramRun printed =
        run({"print", "S.DAT", "--recipient", "Adler", "--pdf", "x.pdf", "--trotzdem"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    const std::optional<std::vector<printing::testing::PdfWord>> words =
        printing::testing::pdfWords(dir / "x.pdf");
    ASSERT_TRUE(words.has_value());
    bool found = false;
    for (const printing::testing::PdfWord& word : *words) {
        // Only the full 55 characters count as found, so --trotzdem has to print the text uncut
        // and not shorten it to the box.
        found = found || word.text == reference;
    }
    EXPECT_TRUE(found);
}

// Quor opens such a folder without its SEPA data; check calls it not in order.
TEST_F(Safeguards, CheckNamesEveryDamagedSepaBlock) {
    FolderFile folder = readTestFolder(dir / "F.DAT");
    // An account has to be set first so that the folder is written with SEPA data that can be
    // damaged.
    ASSERT_TRUE(folder.templates.setSepaAccountsAt(1, {"DE89370400440532013000", "", ""}));
    ASSERT_TRUE(
        folder::writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());
    const std::string good = fileBytes(dir / "F.DAT");
    // The undamaged folder has to pass first; otherwise a refusal below might not come from the
    // damage.
    EXPECT_EQ(run({"check", "F.DAT"}).out, "F.DAT: ok\n");
    // folderFileSize(3) goes with the three templates of the fixture, and the number has to follow
    // if their count changes. Each damage brings the bytes of a whole file, so one doesn't build
    // on another.
    for (const quor::testing::SepaDamage& damage : quor::testing::sepaDamages(
             std::vector<std::uint8_t>(good.begin(), good.end()), folder::folderFileSize(3))) {
        writeBytes(dir / "F.DAT", std::string(damage.bytes.begin(), damage.bytes.end()));
        const ProgramRun checked = run({"check", "F.DAT"});
        EXPECT_EQ(checked.status, 1) << damage.label;
        EXPECT_EQ(checked.out, "") << damage.label;
        EXPECT_EQ(checked.err, "F.DAT: Die SEPA-Angaben im Ordner F.DAT sind besch\xC3\xA4"
                               "digt und werden nicht verwendet.\n")
            << damage.label;
    }
}

TEST_F(Safeguards, CheckRefusesAFileLargerThanAnyFolderByItsSize) {
    // 2 GB behind a sound head, without taking the space: check must not read it.
    std::filesystem::copy_file(dir / "F.DAT", dir / "G.DAT");
    // 2 shifted by 30 is 2147483648, one more than a 32-bit int holds, hence the shift in
    // uintmax_t. Growing the file leaves the copied head as it was and fills the rest with zeros.
    std::filesystem::resize_file(dir / "G.DAT", std::uintmax_t{2} << 30);
    // The refused file comes first, so the ok for F.DAT shows that check goes on to the next file.
    // One bad file is enough for status 1.
    const ProgramRun checked = run({"check", "G.DAT", "F.DAT"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "F.DAT: ok\n");
    EXPECT_EQ(checked.err, "G.DAT: Die Datei ist gr\xC3\xB6\xC3\x9F"
                           "er als jeder Quor-Ordner (2147483648 Bytes, ein Ordner hat "
                           "h\xC3\xB6"
                           "chstens " +
                               std::to_string(folder::largestFolderFileSize()) +
                               "); sie wird nicht gelesen.\n");
}

} // namespace
} // namespace quor::batch::testing
