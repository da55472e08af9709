/*
 * Drives the main window's folder commands and its close question against real files in a test
 * directory, with scripted message boxes, file dialogs and editor. A test first queues the answers
 * the fakes will give, then runs a command through onCommand() or canClose(), and finally compares
 * the messages, the window's state and the bytes on disk. The recurring rule is that a failed or
 * declined step leaves the open folder, its path, the unsaved flag and the files as they were.
 * Parameterized suites run the question boxes through their answers, and forked processes play a
 * second running program on the same folder.
 */
#include "shell/messages.h"
#include "shell_test_support.h"
#include "tests/support/unprivileged.h"

#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace quor::shell::testing {

using folder::defaultHeader;
using folder::readFolder;
using folder::ReadFolderResult;
namespace {

using platform::FileDialogKind;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;
using platform::MB_DEFBUTTON2;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_OKCANCEL;
using platform::MB_YESNO;
using platform::MB_YESNOCANCEL;
using quor::test::runUnprivileged;

// Flags of the plain notes and error messages. expectMessage() compares flags exactly, so a
// changed icon or button set fails the tests.
constexpr unsigned kNote = MB_OK | MB_ICONEXCLAMATION;

// A program started on the folder alt.dat with two templates and a layout of its own.
class FolderCommandsTest : public ShellTest {
protected:
    // The folder and the settings file naming it must exist before startWindow(), which opens that
    // folder. If the ASSERT fails, GoogleTest skips the test body.
    void SetUp() override {
        ShellTest::SetUp();
        // A value that differs from the default layout, so that a test can tell a carried-over
        // layout from a fresh one.
        oldLayout.offsetY = 333;
        writeFolderFile(dir / "alt.dat", {"Otto", "Berta"}, oldLayout);
        writeBytes(dir / "Quor.INI", settingsBytes(inDir("alt.dat")));
        oldFile = readBytes(dir / "alt.dat");
        startWindow();
        ASSERT_TRUE(state().folderOpen);
    }

    // An unsaved change in memory: one template more.
    void changeTemplates() {
        ASSERT_TRUE(state().templates.insert(makeTemplate("Neu")).ok());
        // The insertion goes straight into the collection, so the flag that makes the commands ask
        // about saving is set by hand.
        state().folderSaved = false;
    }

    // Names come in the collection's sorted order, not in the order of insertion: Otto and Berta,
    // then Neu, are listed as Berta, Neu, Otto.
    [[nodiscard]] std::vector<std::string> names() {
        std::vector<std::string> result;
        state().templates.forEach([&](const folder::TransferTemplate& record) {
            result.emplace_back(record.recipientName());
        });
        return result;
    }

    // Reads the file afresh, independent of the window's state. A file that cannot be read gives
    // an empty list, just as a folder without templates does.
    [[nodiscard]] static std::vector<std::string> namesIn(const fs::path& path) {
        ReadFolderResult read = readFolder(path);
        std::vector<std::string> result;
        if (read.ok()) {
            read.folder->templates.forEach([&](const folder::TransferTemplate& record) {
                result.emplace_back(record.recipientName());
            });
        }
        return result;
    }

    // The index counts the boxes in the order they were shown, from 0. The ASSERT guards the
    // accesses below it but returns only from this helper, so the calling test runs on.
    void expectMessage(std::size_t index, std::string_view text, std::string_view caption,
                       unsigned flags) {
        ASSERT_LT(index, boxes.calls.size());
        EXPECT_EQ(boxes.calls[index].text, text);
        EXPECT_EQ(boxes.calls[index].caption, caption);
        EXPECT_EQ(boxes.calls[index].flags, flags);
    }

    // The same question, with the same caption, comes up for open, new and closing.
    void expectUnsavedQuestion(std::size_t index) {
        expectMessage(index, "Achtung! \xC4nderungen sind nicht gesichert! Sichern?",
                      "Programmende", MB_YESNOCANCEL | MB_ICONQUESTION);
    }

    // Cancel is the default button, so a hasty Enter does not overwrite. The literal is broken
    // after \xDC because the following b would otherwise be read as part of the hex escape.
    void expectOverwriteQuestion(std::size_t index) {
        expectMessage(index,
                      "Datei existiert schon! Alle Vordrucke werden gel\xF6scht! \xDC"
                      "berschreiben?",
                      "Achtung!", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    }

    folder::PrintLayout oldLayout;
    // Bytes of alt.dat before the window started; comparing against them shows whether a command
    // touched the file.
    std::vector<std::uint8_t> oldFile;
};

// --- open (102) ---

TEST_F(FolderCommandsTest, OpenCancelledLeavesEverythingAsItWas) {
    changeTemplates();
    // No gives up the changes only if another folder is really opened. The dialog is cancelled
    // here, so the template Neu stays in memory and still counts as unsaved.
    boxes.answers.push_back(IDNO);
    const PathBuffer pathBefore = state().folderPath;
    // An empty result stands for a cancelled dialog.
    fileDialogs.results.push_back(std::nullopt);

    window->onCommand(cmdOpenFolder);
    ASSERT_EQ(fileDialogs.calls.size(), 1U);
    EXPECT_EQ(fileDialogs.calls[0].kind, FileDialogKind::openFolder);
    EXPECT_EQ(fileDialogs.calls[0].initialName, "*.DAT");
    EXPECT_EQ(state().folderPath, pathBefore);
    EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    EXPECT_FALSE(state().folderSaved);
    EXPECT_TRUE(state().folderOpen);
    // The one box is the question about unsaved changes; cancelling the dialog adds no message.
    EXPECT_EQ(boxes.calls.size(), 1U);
    EXPECT_TRUE(editor.openedOn.empty());
}

TEST_F(FolderCommandsTest, OpenReadsTheFolderAndRunsTheEditor) {
    folder::PrintLayout layout;
    // A value set only in the new file, which shows below that the layout is taken from the folder
    // just read.
    layout.parkPosition = 44;
    writeFolderFile(dir / "neu.dat", {"Zeta", "Anna"}, layout);
    fileDialogs.results.push_back(inDir("neu.dat"));

    window->onCommand(cmdOpenFolder);
    EXPECT_EQ(state().folderPath.text(), inDir("neu.dat"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Zeta"}));
    EXPECT_EQ(state().printLayout.parkPosition, 44);
    EXPECT_TRUE(state().folderOpen);
    EXPECT_TRUE(state().folderSaved);
    // The editor starts by itself after a successful open and receives the path of the new folder.
    EXPECT_EQ(editor.openedOn, std::vector<std::string>{inDir("neu.dat")});
    EXPECT_TRUE(boxes.calls.empty());
}

// "Rechnung einlesen...": the editor on the open folder, reading an invoice at once.
TEST_F(FolderCommandsTest, ReadInvoiceRunsTheEditorReadingAnInvoice) {
    window->onCommand(cmdReadInvoice);
    // The fake keeps invoice runs apart from ordinary ones, so this pair of checks tells which way
    // the editor was started.
    EXPECT_EQ(editor.invoiceReadOn, std::vector<std::string>{inDir("alt.dat")});
    EXPECT_TRUE(editor.openedOn.empty());
    EXPECT_TRUE(boxes.calls.empty());
}

// Fixes the order question, save, note, dialog. Saving before the dialog means the changes are on
// disk even if the user then picks nothing.
TEST_F(FolderCommandsTest, OpenWithUnsavedChangesAsksAndSavesFirst) {
    changeTemplates();
    boxes.answers.push_back(IDYES);
    fileDialogs.results.push_back(std::nullopt);

    window->onCommand(cmdOpenFolder);
    expectUnsavedQuestion(0);
    expectMessage(1, "Ordner mit Vordrucken gesichert.", "Hinweis", kNote);
    EXPECT_EQ(namesIn(dir / "alt.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    // The dialog came after the save; cancelling it leaves the saved folder open.
    EXPECT_EQ(log.back(), "fileDialog");
    EXPECT_TRUE(state().folderSaved);
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
}

// Cancel at the question ends the command before the dialog: nothing is written and the changes
// stay unsaved.
TEST_F(FolderCommandsTest, OpenWithUnsavedChangesCancelledDoesNothing) {
    changeTemplates();
    boxes.answers.push_back(IDCANCEL);
    window->onCommand(cmdOpenFolder);
    EXPECT_TRUE(fileDialogs.calls.empty());
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(readBytes(dir / "alt.dat"), oldFile);
}

TEST_F(FolderCommandsTest, OpenOfAMissingFileKeepsTheOpenFolderForTheNextSave) {
    fileDialogs.results.push_back(inDir("fehlt.dat"));
    window->onCommand(cmdOpenFolder);
    expectMessage(0, "Datei existiert nicht. Bitte zuerst mit: \"Neu\" erstellen.", "Fehler !",
                  kNote);
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
    EXPECT_TRUE(editor.openedOn.empty());

    changeTemplates();
    window->onCommand(cmdSaveFolder);
    EXPECT_EQ(namesIn(dir / "alt.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    EXPECT_FALSE(fs::exists(dir / "fehlt.dat"));
}

TEST_F(FolderCommandsTest, OpenOfADamagedFileKeepsTheOpenFolder) {
    // A folder whose record count is larger than the file holds.
    std::vector<std::uint8_t> damaged = readBytes(dir / "alt.dat");
    // Cutting the tail leaves the count in the file as it was, so it now promises more than is
    // there.
    damaged.resize(damaged.size() - 100);
    writeBytes(dir / "kaputt.dat", damaged);
    changeTemplates();
    boxes.answers.push_back(IDNO);
    fileDialogs.results.push_back(inDir("kaputt.dat"));

    window->onCommand(cmdOpenFolder);
    // Box 0 was the question about unsaved changes, answered with No. Even so, the templates,
    // layout and flag in memory survive, because they may be replaced only after the new file has
    // been read completely.
    expectMessage(1,
                  "Der Ordner " + inDir("kaputt.dat") +
                      " ist besch\xE4"
                      "digt und kann nicht gelesen werden.",
                  "Fehler !", kNote);
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(state().printLayout, oldLayout);
    EXPECT_TRUE(editor.openedOn.empty());
}

// Unlike a damaged file, a readable folder with another version text does become the open folder,
// and its header is kept as read. The header check then shows its message and holds back the
// editor.
TEST_F(FolderCommandsTest, OpenOfAFolderWithAForeignHeaderOpensItButNotTheEditor) {
    folder::FolderHeader foreign = defaultHeader();
    foreign.setVersionText("version 2.2");
    writeFolderFile(dir / "fremd.dat", {"Anna"}, folder::defaultPrintLayout(), foreign);
    fileDialogs.results.push_back(inDir("fremd.dat"));

    window->onCommand(cmdOpenFolder);
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().folderHeader, foreign);
    expectMessage(0, folder::kNotAFolderMessage, "Fehler !", kNote);
    EXPECT_TRUE(editor.openedOn.empty());
}

// --- save (103) ---

TEST_F(FolderCommandsTest, SaveWritesTheFolderAndSaysSo) {
    changeTemplates();
    window->onCommand(cmdSaveFolder);
    EXPECT_TRUE(state().folderSaved);
    expectMessage(0, "Ordner mit Vordrucken gesichert.", "Hinweis", kNote);
    ReadFolderResult read = readFolder(dir / "alt.dat");
    ASSERT_TRUE(read.ok());
    // The save writes the layout and header along with the templates, so both must come back
    // unchanged.
    EXPECT_EQ(read.folder->layout, oldLayout);
    EXPECT_EQ(read.folder->header, defaultHeader());
    EXPECT_EQ(read.folder->templates.count(), 3);
}

TEST_F(FolderCommandsTest, FailedSaveKeepsTheOldFileAndTheUnsavedFlag) {
    changeTemplates();
    {
        // Keeps files from growing past 200 bytes. The folder header alone takes 338, so no folder
        // can be written. The inner block lifts the limit before the checks run.
        const FileSizeLimit limit(200);
        window->onCommand(cmdSaveFolder);
    }
    ASSERT_EQ(boxes.calls.size(), 1U);
    expectMessage(0,
                  "Der Ordner " + inDir("alt.dat") +
                      " konnte nicht gespeichert werden: die Datei w\xE4re zu gro\xDF.",
                  "Fehler !", kNote);
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(readBytes(dir / "alt.dat"), oldFile);
    // Only alt.dat and Quor.INI may remain; a third entry would be a leftover of the failed save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// --- save as (104) ---

TEST_F(FolderCommandsTest, SaveAsWritesTheNewFileAndReadsItBack) {
    changeTemplates();
    fileDialogs.results.push_back(inDir("kopie.dat"));
    // No question precedes the save: the target does not exist yet, and unsaved changes are
    // exactly what is being written.
    window->onCommand(cmdSaveFolderAs);
    ASSERT_EQ(fileDialogs.calls.size(), 1U);
    EXPECT_EQ(fileDialogs.calls[0].kind, FileDialogKind::newFolderName);
    EXPECT_EQ(fileDialogs.calls[0].initialName, "ORDNER_1.DAT");
    expectMessage(0, "Vorlagen gesichert.", "Hinweis", kNote);
    // From here on the copy is the open folder and takes the next save, while alt.dat keeps its
    // old content.
    EXPECT_EQ(state().folderPath.text(), inDir("kopie.dat"));
    EXPECT_TRUE(state().folderSaved);
    EXPECT_EQ(namesIn(dir / "kopie.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    // Memory and file must agree after the read-back.
    EXPECT_EQ(names(), namesIn(dir / "kopie.dat"));
    EXPECT_EQ(readBytes(dir / "alt.dat"), oldFile);
    EXPECT_TRUE(editor.openedOn.empty());
}

TEST_F(FolderCommandsTest, SaveAsCancelledWritesNothing) {
    changeTemplates();
    fileDialogs.results.push_back(std::nullopt);
    window->onCommand(cmdSaveFolderAs);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
}

// The target exists, so the overwrite question comes before the write. Although the user agreed,
// the write fails, and both the target's bytes and the old path must survive. The path may change
// only after a successful write.
TEST_F(FolderCommandsTest, FailedSaveAsKeepsTheOldPath) {
    changeTemplates();
    writeFolderFile(dir / "ziel.dat", {"Ziel"});
    const std::vector<std::uint8_t> target = readBytes(dir / "ziel.dat");
    boxes.answers.push_back(IDOK);
    fileDialogs.results.push_back(inDir("ziel.dat"));
    {
        const FileSizeLimit limit(200);
        window->onCommand(cmdSaveFolderAs);
    }
    expectOverwriteQuestion(0);
    ASSERT_EQ(boxes.calls.size(), 2U);
    EXPECT_EQ(boxes.calls[1].caption, "Fehler !");
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(readBytes(dir / "ziel.dat"), target);
}

// --- new (101) ---

TEST_F(FolderCommandsTest, NewFolderCarriesTheLayoutAndOpensTheEditorOnIt) {
    changeTemplates();
    // No drops the added template, so the new folder starts empty and alt.dat keeps its old bytes.
    boxes.answers.push_back(IDNO);
    fileDialogs.results.push_back(inDir("ORDNER_1.DAT"));

    window->onCommand(cmdNewFolder);
    expectUnsavedQuestion(0);
    ASSERT_EQ(fileDialogs.calls.size(), 1U);
    EXPECT_EQ(fileDialogs.calls[0].kind, FileDialogKind::newFolderName);
    EXPECT_EQ(fileDialogs.calls[0].initialName, "ORDNER_1.DAT");
    EXPECT_EQ(state().folderPath.text(), inDir("ORDNER_1.DAT"));
    EXPECT_EQ(state().templates.count(), 0);
    // An empty collection still has to bring room for new templates.
    EXPECT_EQ(state().templates.capacity(), 500);
    EXPECT_EQ(state().folderHeader, defaultHeader());
    EXPECT_TRUE(state().folderOpen);
    EXPECT_TRUE(state().folderSaved);
    EXPECT_EQ(editor.openedOn, std::vector<std::string>{inDir("ORDNER_1.DAT")});
    // The editor found no templates, so the collection had been emptied before it was started.
    EXPECT_EQ(editor.templateCounts, std::vector<int>{0});

    ReadFolderResult read = readFolder(dir / "ORDNER_1.DAT");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(readBytes(dir / "ORDNER_1.DAT").size(), folder::folderFileSize(0));
    EXPECT_EQ(read.folder->header, defaultHeader());
    // The layout belongs to the user's printer setup and is taken over from the folder that was
    // open, although the templates are not.
    EXPECT_EQ(read.folder->layout, oldLayout);
    EXPECT_EQ(read.folder->templates.count(), 0);
    EXPECT_EQ(readBytes(dir / "alt.dat"), oldFile);
}

TEST_F(FolderCommandsTest, NewFolderAfterAStartWithoutFolderWritesTheProgramsHeader) {
    window.reset();
    // Without the settings file the restarted window knows no folder and comes up with none open.
    fs::remove(dir / "Quor.INI");
    startWindow();
    ASSERT_FALSE(state().folderOpen);
    fileDialogs.results.push_back(inDir("erster.dat"));
    window->onCommand(cmdNewFolder);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(editor.openedOn.size(), 1U);

    // A following save writes the same header again.
    const std::vector<std::uint8_t> created = readBytes(dir / "erster.dat");
    // Nothing was changed in between, so the file must come out byte for byte the same. A header
    // in memory that differed from the one written at creation would show up here.
    window->onCommand(cmdSaveFolder);
    EXPECT_EQ(readBytes(dir / "erster.dat"), created);
    const folder::FolderHeader::Bytes header = defaultHeader().bytes();
    // The header fills the first 338 bytes of the file.
    EXPECT_EQ(std::vector<std::uint8_t>(created.begin(), created.begin() + 338),
              std::vector<std::uint8_t>(header.begin(), header.end()));
}

// New must not empty the state before the file is written. With a limit of 100 bytes the write
// fails, and the open folder, its templates and the existing target all stay.
TEST_F(FolderCommandsTest, FailedNewFolderKeepsTheOpenFolder) {
    writeFolderFile(dir / "ziel.dat", {"Ziel"});
    const std::vector<std::uint8_t> target = readBytes(dir / "ziel.dat");
    boxes.answers.push_back(IDOK);
    fileDialogs.results.push_back(inDir("ziel.dat"));
    {
        const FileSizeLimit limit(100);
        window->onCommand(cmdNewFolder);
    }
    // Box 0 is the overwrite question, box 1 the error.
    ASSERT_EQ(boxes.calls.size(), 2U);
    EXPECT_EQ(boxes.calls[1].caption, "Fehler !");
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Otto"}));
    EXPECT_EQ(readBytes(dir / "ziel.dat"), target);
    EXPECT_TRUE(editor.openedOn.empty());
}

// A Yes to saving is a condition for going on. When that save fails, the command stops before the
// dialog, since continuing would throw away the templates the user wanted to keep.
TEST_F(FolderCommandsTest, NewFolderStopsWhenTheSaveTheUserAskedForFails) {
    changeTemplates();
    boxes.answers.push_back(IDYES);
    {
        const FileSizeLimit limit(200);
        window->onCommand(cmdNewFolder);
    }
    expectUnsavedQuestion(0);
    EXPECT_EQ(boxes.calls[1].caption, "Fehler !");
    EXPECT_TRUE(fileDialogs.calls.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
}

// Both commands stop at the same note. Save as does not even show its dialog, and the flag stays
// unsaved because nothing was written.
TEST_F(FolderCommandsTest, SaveAndSaveAsWithoutFolderSayNoFolderIsOpen) {
    window.reset();
    fs::remove(dir / "Quor.INI");
    startWindow();
    state().folderSaved = false; // a calibration changed
    window->onCommand(cmdSaveFolder);
    window->onCommand(cmdSaveFolderAs);
    ASSERT_EQ(boxes.calls.size(), 2U);
    expectMessage(0, "Kein Ordner offen!", "Achtung!", kNote);
    expectMessage(1, "Kein Ordner offen!", "Achtung!", kNote);
    EXPECT_TRUE(fileDialogs.calls.empty());
    EXPECT_FALSE(state().folderSaved);
}

// The overwrite question of new and save-as, with both answers.
struct OverwriteCase {
    int command;
    int answer;

    // GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in
    // failure output, in place of a raw byte dump.
    friend void PrintTo(const OverwriteCase& c, std::ostream* out) {
        *out << "command " << c.command << ", answer " << c.answer;
    }
};

// The base fixture already derives from the GoogleTest class Test, so only the parameter interface
// is added. TestWithParam would bring in a second Test base.
class OverwriteTest : public FolderCommandsTest,
                      public ::testing::WithParamInterface<OverwriteCase> {};

// For OK, ziel.dat with the single name Ziel becomes an empty folder after new, and Berta, Otto
// after save as. For Cancel, the file, the path and the templates stay, and the editor is not
// started.
TEST_P(OverwriteTest, OnlyOkOverwritesTheChosenFile) {
    const OverwriteCase c = GetParam();
    writeFolderFile(dir / "ziel.dat", {"Ziel"});
    const std::vector<std::uint8_t> target = readBytes(dir / "ziel.dat");
    boxes.answers.push_back(c.answer);
    fileDialogs.results.push_back(inDir("ziel.dat"));

    window->onCommand(c.command);
    expectOverwriteQuestion(0);
    if (c.answer == IDOK) {
        EXPECT_NE(readBytes(dir / "ziel.dat"), target);
        EXPECT_EQ(state().folderPath.text(), inDir("ziel.dat"));
        const std::vector<std::string> expected = c.command == cmdNewFolder
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{"Berta", "Otto"};
        EXPECT_EQ(namesIn(dir / "ziel.dat"), expected);
        EXPECT_EQ(names(), expected);
    } else {
        // After Cancel no further message may follow the question.
        EXPECT_EQ(boxes.calls.size(), 1U);
        EXPECT_EQ(readBytes(dir / "ziel.dat"), target);
        EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
        EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Otto"}));
        EXPECT_TRUE(editor.openedOn.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(NewAndSaveAs, OverwriteTest,
                         ::testing::Values(OverwriteCase{cmdNewFolder, IDOK},
                                           OverwriteCase{cmdNewFolder, IDCANCEL},
                                           OverwriteCase{cmdSaveFolderAs, IDOK},
                                           OverwriteCase{cmdSaveFolderAs, IDCANCEL}),
                         [](const ::testing::TestParamInfo<OverwriteCase>& param) {
                             // Builds the test name suffix: cmdNewFolder with IDOK gives NewOk.
                             // Suffixes must be unique within the suite and may hold only
                             // characters allowed in a test name.
                             return std::string(param.param.command == cmdNewFolder ? "New"
                                                                                    : "SaveAs") +
                                    (param.param.answer == IDOK ? "Ok" : "Cancel");
                         });

// --- the close question ---

struct CloseCase {
    int answer;
    // Expected result of canClose().
    bool closes;
    // Whether alt.dat is expected to change on disk, which is also the expected saved flag
    // afterwards.
    bool writes;

    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << "answer " << c.answer; }
};

class CloseTest : public FolderCommandsTest, public ::testing::WithParamInterface<CloseCase> {};

// Yes writes and closes, No closes without writing, Cancel does neither. No leaves the flag at
// unsaved, so closing does not depend on that flag being set.
TEST_P(CloseTest, TheAnswerDecidesWhetherTheFolderIsWrittenAndTheWindowCloses) {
    const CloseCase c = GetParam();
    changeTemplates();
    boxes.answers.push_back(c.answer);
    EXPECT_EQ(window->canClose(), c.closes);
    expectUnsavedQuestion(0);
    // The added template makes a written file differ from the old bytes, so a plain comparison
    // tells whether a save took place.
    EXPECT_EQ(readBytes(dir / "alt.dat") != oldFile, c.writes);
    EXPECT_EQ(state().folderSaved, c.writes);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest,
                         ::testing::Values(CloseCase{IDYES, true, true},
                                           CloseCase{IDNO, true, false},
                                           CloseCase{IDCANCEL, false, false}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             // The default branch names the Cancel case and also gives the
                             // function a return value on each path.
                             switch (param.param.answer) {
                             case IDYES:
                                 return std::string("Yes");
                             case IDNO:
                                 return std::string("No");
                             default:
                                 return std::string("Cancel");
                             }
                         });

// The folder counts as saved right after the start, so closing needs no question.
TEST_F(FolderCommandsTest, CloseWithoutChangesAsksNothing) {
    EXPECT_TRUE(window->canClose());
    EXPECT_TRUE(boxes.calls.empty());
}

// Having no folder to save into is not treated as a failed save. The user gets the note, but the
// window still closes; otherwise Yes could never end such a run.
TEST_F(FolderCommandsTest, CloseWithYesAndNoFolderOpenStillCloses) {
    window.reset();
    fs::remove(dir / "Quor.INI");
    startWindow();
    state().folderSaved = false;
    boxes.answers.push_back(IDYES);
    EXPECT_TRUE(window->canClose());
    expectUnsavedQuestion(0);
    expectMessage(1, "Kein Ordner offen!", "Achtung!", kNote);
}

TEST_F(FolderCommandsTest, CloseWithYesKeepsRunningWhenTheSaveFails) {
    changeTemplates();
    boxes.answers.push_back(IDYES);
    // Starts as true so that the check below passes only if canClose() really returned false. It
    // is declared outside the block because the limit must be gone before the checks.
    bool closes = true;
    {
        const FileSizeLimit limit(200);
        closes = window->canClose();
    }
    EXPECT_FALSE(closes);
    EXPECT_EQ(boxes.calls.size(), 2U);
    EXPECT_EQ(readBytes(dir / "alt.dat"), oldFile);
    EXPECT_FALSE(state().folderSaved);
}

// --- where saves go, and what they ask first ---

// The distribution disk names its folder relative to the start directory, and the file dialogs
// move the current directory about: the folder's own file still takes every save.
TEST_F(FolderCommandsTest, SavesGoToTheFileReadWhereverTheCurrentDirectoryWent) {
    window.reset();
    fs::create_directory(dir / "anders");
    // A decoy with the same relative name. A save that resolved alt.dat against the current
    // directory of the moment would land here.
    writeFolderFile(dir / "anders" / "alt.dat", {"Fremd"});
    const std::vector<std::uint8_t> other = readBytes(dir / "anders" / "alt.dat");
    // The settings name the folder without a directory, so only the directory at the start tells
    // which file is meant.
    writeBytes(dir / "Quor.INI", settingsBytes("alt.dat"));
    startWindow();
    ASSERT_TRUE(state().folderOpen);

    // Browsing into anders/ and cancelling leaves the current directory there.
    fileDialogs.duringDialog = [&] { fs::current_path(dir / "anders"); };
    fileDialogs.results.push_back(std::nullopt);
    window->onCommand(cmdOpenFolder);
    // Confirms that the directory really moved; without that the rest would prove nothing.
    ASSERT_EQ(fs::current_path(), dir / "anders");
    changeTemplates();
    window->onCommand(cmdSaveFolder);
    expectMessage(0, "Ordner mit Vordrucken gesichert.", "Hinweis", kNote);
    EXPECT_EQ(namesIn(dir / "alt.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    // The decoy must keep its bytes, while the template Neu arrived in the file read at the start.
    EXPECT_EQ(readBytes(dir / "anders" / "alt.dat"), other);

    // The path stays as the user knows it, in the editor's caption and in the settings file.
    EXPECT_EQ(state().folderPath.text(), "alt.dat");
    // Ending the run writes the settings. They must carry the relative name again, not the full
    // path the saves depend on.
    endRun();
    EXPECT_EQ(readBytes(dir / "Quor.INI"), settingsBytes("alt.dat"));
}

// Another program writes the folder while it is open: the save asks, and only Ja overwrites.
struct ChangedCase {
    int answer;
    bool overwrites;
};

class ChangedOnDiskTest : public FolderCommandsTest,
                          public ::testing::WithParamInterface<ChangedCase> {
protected:
    // No is the default button here, so a hasty Enter keeps the other program's work. The literals
    // are split where the next letter would extend a hex escape, as with \xD6 before f.
    void expectChangedQuestion(std::size_t index) {
        expectMessage(index,
                      "Der Ordner " + inDir("alt.dat") +
                          " wurde seit dem \xD6"
                          "ffnen von einem anderen Programm ge\xE4ndert. Trotzdem \xFC"
                          "berschreiben?",
                      "Achtung!", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    }
};

TEST_P(ChangedOnDiskTest, TheSaveAsksBeforeItOverwritesTheOtherChanges) {
    const ChangedCase c = GetParam();
    // Writes past the window, so memory and disk now differ. Memory will hold Berta, Neu, Otto,
    // the disk Anderswo, Berta, Otto. The save does not merge the two: with Yes, Anderswo is lost.
    writeFolderFile(dir / "alt.dat", {"Anderswo", "Berta", "Otto"}, oldLayout);
    const std::vector<std::uint8_t> theirs = readBytes(dir / "alt.dat");
    changeTemplates();
    boxes.answers.push_back(c.answer);

    window->onCommand(cmdSaveFolder);
    expectChangedQuestion(0);
    if (c.overwrites) {
        expectMessage(1, "Ordner mit Vordrucken gesichert.", "Hinweis", kNote);
        EXPECT_EQ(namesIn(dir / "alt.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
        EXPECT_TRUE(state().folderSaved);
        // What was written is now the file's known state: the next save asks nothing.
        window->onCommand(cmdSaveFolder);
        // The three boxes are the question and two save notes. A fourth would mean that the
        // program took its own write for a foreign change.
        EXPECT_EQ(boxes.calls.size(), 3U);
        return;
    }
    // After No there is no save note, and the user's own templates stay in memory, still unsaved.
    EXPECT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(readBytes(dir / "alt.dat"), theirs);
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Neu", "Otto"}));

    // The changes can go elsewhere.
    fileDialogs.results.push_back(inDir("meins.dat"));
    // meins.dat is a new file, so save as asks nothing and the other program's version in alt.dat
    // stays untouched.
    window->onCommand(cmdSaveFolderAs);
    EXPECT_EQ(namesIn(dir / "meins.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    EXPECT_EQ(readBytes(dir / "alt.dat"), theirs);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangedOnDiskTest,
                         ::testing::Values(ChangedCase{IDYES, true}, ChangedCase{IDNO, false}),
                         [](const ::testing::TestParamInfo<ChangedCase>& param) {
                             return std::string(param.param.overwrites ? "Yes" : "No");
                         });

// Leaving the program with Ja to "Sichern?" and Nein to the overwrite keeps the window open.
TEST_F(ChangedOnDiskTest, DecliningTheOverwriteWhenClosingKeepsTheProgramRunning) {
    // This is a TEST_F on a parameterized fixture: it uses the question helper but has no
    // parameter, so GetParam() must not be called here.
    writeFolderFile(dir / "alt.dat", {"Anderswo"}, oldLayout);
    const std::vector<std::uint8_t> theirs = readBytes(dir / "alt.dat");
    changeTemplates();
    // The answers are used up in the order of the questions: first Yes to saving, then No to
    // overwriting. The declined overwrite counts as a save that did not happen, so canClose()
    // returns false.
    boxes.answers.push_back(IDYES);
    boxes.answers.push_back(IDNO);
    EXPECT_FALSE(window->canClose());
    expectUnsavedQuestion(0);
    expectChangedQuestion(1);
    EXPECT_EQ(readBytes(dir / "alt.dat"), theirs);
    EXPECT_FALSE(state().folderSaved);
}

// One direction of a pipe between two processes: one side posts, the other waits for it.
class Baton {
public:
    // Must be created before the fork, so that both processes inherit the same pipe.
    Baton() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Baton() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    Baton(const Baton&) = delete;
    Baton& operator=(const Baton&) = delete;

    // The byte waits in the pipe, so a post that comes before the other side's wait() is not lost.
    void post() { EXPECT_EQ(::write(fds_[1], "x", 1), 1); }
    // Blocks until the other process has posted, and takes exactly one byte, so each post releases
    // one wait.
    void wait() {
        char c = 0;
        EXPECT_EQ(::read(fds_[0], &c, 1), 1);
    }

private:
    // Index 0 is the read end and index 1 the write end, as pipe() fills them.
    int fds_[2] = {-1, -1};
};

// A second Quor in a process of its own, started in the same directory.
struct SecondQuor : ShellFakes {
    // Has fakes of its own, so its boxes and dialogs do not mix with those of the test. Starting
    // in the same directory, it finds the same settings file and thereby the same folder.
    SecondQuor() { startWindow(); }
};

using quor::test::expectChecksPassed;
using quor::test::forkChecks;

// Two Quors on one folder: the second hears that the first has it open, and its later save
// does not silently drop what the first saved meanwhile.
TEST_F(FolderCommandsTest, TwoQuorsOnOneFolderLoseNoUpdate) {
    const std::string inUse = "Der Ordner " + inDir("alt.dat") +
                              " wird bereits von einem anderen Quor-Fenster bearbeitet. \xC4"
                              "nderungen k\xF6nnen verloren gehen.";
    // Two batons fix the sequence: the second program reads the old folder, the first saves, and
    // only then does the second try to save. In another order the second would have nothing
    // outdated to overwrite.
    Baton started;
    Baton firstSaved;
    // The checks in the lambda run in the child. Their outcome reaches this process only through
    // expectChecksPassed() below.
    const pid_t child = forkChecks([&] {
        SecondQuor second;
        ASSERT_EQ(second.boxes.calls.size(), 1U);
        EXPECT_EQ(second.boxes.calls[0].text, inUse);
        EXPECT_EQ(second.boxes.calls[0].caption, "Achtung!");
        EXPECT_EQ(second.boxes.calls[0].flags, kNote);
        // Opened all the same.
        EXPECT_TRUE(second.window->state().folderOpen);
        // Posted after the folder has been read, so the second program holds the version without
        // Neu.
        started.post();
        firstSaved.wait();

        ASSERT_TRUE(second.window->state().templates.insert(makeTemplate("Zweiter")).ok());
        second.window->state().folderSaved = false;
        // Declines the overwrite, which leaves the first program's save on disk.
        second.boxes.answers.push_back(IDNO);
        second.window->onCommand(cmdSaveFolder);
        ASSERT_EQ(second.boxes.calls.size(), 2U);
        // Compares only the start of the message: 11 characters for the opening words with their
        // blank, then the path, then 6 for the blank and the word wurde.
        EXPECT_EQ(second.boxes.calls[1].text.substr(0, 11 + inDir("alt.dat").size() + 6),
                  "Der Ordner " + inDir("alt.dat") + " wurde");
        EXPECT_FALSE(second.window->state().folderSaved);
    });
    started.wait();
    changeTemplates();
    window->onCommand(cmdSaveFolder);
    expectMessage(0, "Ordner mit Vordrucken gesichert.", "Hinweis", kNote);
    firstSaved.post();
    expectChecksPassed(child);
    // Neu from the first program is there, and Zweiter from the second is not, because its save
    // was declined.
    EXPECT_EQ(namesIn(dir / "alt.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
}

// Once the first Quor has gone, the next one opens the folder without a word.
TEST_F(FolderCommandsTest, TheLockGoesWithTheQuorThatHeldIt) {
    // Destroying the window gives up the hold on the folder. It has to happen before the fork, or
    // the second program would get the warning.
    window.reset();
    expectChecksPassed(forkChecks([] {
        SecondQuor second;
        EXPECT_TRUE(second.window->state().folderOpen);
        EXPECT_TRUE(second.boxes.calls.empty());
    }));
}

// The open command also says when another Quor has the folder.
TEST_F(FolderCommandsTest, OpeningAFolderThatAnotherQuorHoldsSaysSo) {
    writeFolderFile(dir / "neu.dat", {"Anna"});
    Baton opened;
    Baton done;
    const pid_t child = forkChecks([&] {
        SecondQuor second;
        // The child starts on alt.dat, which the test's own window holds, and then moves on to
        // neu.dat. It keeps that folder open until done is posted.
        second.fileDialogs.results.push_back(inDir("neu.dat"));
        second.window->onCommand(cmdOpenFolder);
        opened.post();
        done.wait();
    });
    opened.wait();
    fileDialogs.results.push_back(inDir("neu.dat"));
    window->onCommand(cmdOpenFolder);
    // Must come before waiting for the child, which is itself waiting for this post; the other way
    // round both would block.
    done.post();
    expectChecksPassed(child);
    // The warning does not stop the command: the folder is opened and the editor started all the
    // same.
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].text, "Der Ordner " + inDir("neu.dat") +
                                       " wird bereits von einem anderen Quor-Fenster bearbeitet. "
                                       "\xC4nderungen k\xF6nnen verloren gehen.");
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(editor.openedOn, std::vector<std::string>{inDir("neu.dat")});
}

// --- files that are there but cannot be opened ---

// A write-only file is there all the same: new and save-as ask before they replace it.
struct WriteOnlyCase {
    // Command and answer, combined as in OverwriteCase but run on a file that may be written and
    // not read.
    int command;
    int answer;
};

class WriteOnlyTargetTest : public FolderCommandsTest,
                            public ::testing::WithParamInterface<WriteOnlyCase> {};

TEST_P(WriteOnlyTargetTest, TheOverwriteQuestionComesFirst) {
    const WriteOnlyCase c = GetParam();
    writeFolderFile(dir / "kunden.dat", {"A", "B", "C"});
    const std::vector<std::uint8_t> target = readBytes(dir / "kunden.dat");
    // Write permission for all and read permission for none. A check for existence that tries to
    // read the file would wrongly take it for absent.
    ASSERT_EQ(::chmod((dir / "kunden.dat").c_str(), 0222), 0);
    // The superuser is not bound by permission bits, so the command has to run with reduced rights
    // for the mode to have an effect.
    runUnprivileged(dir, [&] {
        boxes.answers.push_back(c.answer);
        fileDialogs.results.push_back(inDir("kunden.dat"));
        window->onCommand(c.command);
        expectOverwriteQuestion(0);
    });
    // The comparison stands outside the reduced rights, under which this file could not be read.
    if (c.answer == IDOK) {
        EXPECT_NE(readBytes(dir / "kunden.dat"), target);
    } else {
        EXPECT_EQ(readBytes(dir / "kunden.dat"), target);
    }
}

INSTANTIATE_TEST_SUITE_P(NewAndSaveAs, WriteOnlyTargetTest,
                         ::testing::Values(WriteOnlyCase{cmdNewFolder, IDOK},
                                           WriteOnlyCase{cmdNewFolder, IDCANCEL},
                                           WriteOnlyCase{cmdSaveFolderAs, IDOK},
                                           WriteOnlyCase{cmdSaveFolderAs, IDCANCEL}),
                         [](const ::testing::TestParamInfo<WriteOnlyCase>& param) {
                             return std::string(param.param.command == cmdNewFolder ? "New"
                                                                                    : "SaveAs") +
                                    (param.param.answer == IDOK ? "Ok" : "Cancel");
                         });

// A folder that exists but cannot be opened is not sent to "Neu": the message says why.
TEST_F(FolderCommandsTest, OpeningAFileThatCannotBeOpenedSaysWhy) {
    writeFolderFile(dir / "nurlesen.dat", {"A"});
    // The file can be read but not written, and the command still refuses it: opening a folder
    // calls for write permission too.
    ASSERT_EQ(::chmod((dir / "nurlesen.dat").c_str(), 0444), 0);
    fs::create_directory(dir / "ordner.dat");
    // A blocking open of a pipe without a writer would hang, so the command has to recognise the
    // file type and report it instead of waiting.
    ASSERT_EQ(::mkfifo((dir / "rohr.dat").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"nurlesen.dat", "keine Berechtigung"},
        {"ordner.dat", "der Name bezeichnet ein Verzeichnis"},
        {"rohr.dat", "der Name bezeichnet keine gew\xF6hnliche Datei"},
    };
    runUnprivileged(dir, [&] {
        for (const auto& c : cases) {
            // Cleared for each case, so that index 0 is the message for the name just tried.
            boxes.calls.clear();
            fileDialogs.results.push_back(inDir(c.name));
            window->onCommand(cmdOpenFolder);
            ASSERT_EQ(boxes.calls.size(), 1U) << c.name;
            expectMessage(0,
                          "Der Ordner " + inDir(c.name) +
                              " kann nicht ge\xF6"
                              "ffnet werden: " +
                              c.reason + ".",
                          "Fehler !", kNote);
            // After each refusal the folder from the start is still the open one, so the cases do
            // not influence each other.
            EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
            EXPECT_TRUE(editor.openedOn.empty());
        }
    });
}

// A count word below the records: refused, with both numbers, and nothing is written.
TEST_F(FolderCommandsTest, AFolderWhoseCountMissesRecordsIsRefused) {
    writeFolderFile(dir / "kunden.dat", {"A", "B", "C"});
    std::vector<std::uint8_t> bytes = readBytes(dir / "kunden.dat");
    // Both bytes of the count are cleared, giving 0 while the three records remain. Trusting that
    // count would open an apparently empty folder, and the next save would then drop the records.
    bytes[386] = 0;
    bytes[387] = 0;
    writeBytes(dir / "kunden.dat", bytes);
    fileDialogs.results.push_back(inDir("kunden.dat"));
    window->onCommand(cmdOpenFolder);
    expectMessage(0,
                  "Der Ordner " + inDir("kunden.dat") +
                      " ist besch\xE4"
                      "digt und kann nicht gelesen werden: die Datei enth\xE4lt 3 Vordrucke, ihr "
                      "Kopf z\xE4hlt nur 0.",
                  "Fehler !", kNote);
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
    // The save goes to alt.dat, which is still the open folder, so the refused file keeps its
    // three records and its bytes.
    window->onCommand(cmdSaveFolder);
    EXPECT_EQ(readBytes(dir / "kunden.dat"), bytes);
}

} // namespace
} // namespace quor::shell::testing
