#include "shell/messages.h"
#include "shell_test_support.h"

#include <ostream>

namespace quor::shell::testing {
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
using platform::MB_YESNOCANCEL;

constexpr unsigned kNote = MB_OK | MB_ICONEXCLAMATION;

// A program started on the folder alt.dat with two templates and a layout of its own.
class FolderCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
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
        state().folderSaved = false;
    }

    [[nodiscard]] std::vector<std::string> names() {
        std::vector<std::string> result;
        state().templates.forEach(
            [&](const TransferTemplate& record) { result.emplace_back(record.recipientName()); });
        return result;
    }

    [[nodiscard]] static std::vector<std::string> namesIn(const fs::path& path) {
        ReadFolderResult read = readFolder(path);
        std::vector<std::string> result;
        if (read.ok()) {
            read.folder->templates.forEach([&](const TransferTemplate& record) {
                result.emplace_back(record.recipientName());
            });
        }
        return result;
    }

    void expectMessage(std::size_t index, std::string_view text, std::string_view caption,
                       unsigned flags) {
        ASSERT_LT(index, boxes.calls.size());
        EXPECT_EQ(boxes.calls[index].text, text);
        EXPECT_EQ(boxes.calls[index].caption, caption);
        EXPECT_EQ(boxes.calls[index].flags, flags);
    }

    void expectUnsavedQuestion(std::size_t index) {
        expectMessage(index, "Achtung! \xC4nderungen sind nicht gesichert! Sichern?",
                      "Programmende", MB_YESNOCANCEL | MB_ICONQUESTION);
    }

    void expectOverwriteQuestion(std::size_t index) {
        expectMessage(index,
                      "Datei existiert schon! Alle Vordrucke werden gel\xF6scht! \xDC"
                      "berschreiben?",
                      "Achtung!", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    }

    PrintLayout oldLayout;
    std::vector<std::uint8_t> oldFile;
};

// --- open (102) ---

TEST_F(FolderCommandsTest, OpenCancelledLeavesEverythingAsItWas) {
    changeTemplates();
    boxes.answers.push_back(IDNO);
    const PathBuffer pathBefore = state().folderPath;
    fileDialogs.results.push_back(std::nullopt);

    window->onCommand(cmdOpenFolder);
    ASSERT_EQ(fileDialogs.calls.size(), 1U);
    EXPECT_EQ(fileDialogs.calls[0].kind, FileDialogKind::openFolder);
    EXPECT_EQ(fileDialogs.calls[0].initialName, "*.DAT");
    EXPECT_EQ(state().folderPath, pathBefore);
    EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
    EXPECT_FALSE(state().folderSaved);
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(boxes.calls.size(), 1U);
    EXPECT_TRUE(editor.openedOn.empty());
}

TEST_F(FolderCommandsTest, OpenReadsTheFolderAndRunsTheEditor) {
    PrintLayout layout;
    layout.parkPosition = 44;
    writeFolderFile(dir / "neu.dat", {"Zeta", "Anna"}, layout);
    fileDialogs.results.push_back(inDir("neu.dat"));

    window->onCommand(cmdOpenFolder);
    EXPECT_EQ(state().folderPath.text(), inDir("neu.dat"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Zeta"}));
    EXPECT_EQ(state().printLayout.parkPosition, 44);
    EXPECT_TRUE(state().folderOpen);
    EXPECT_TRUE(state().folderSaved);
    EXPECT_EQ(editor.openedOn, std::vector<std::string>{inDir("neu.dat")});
    EXPECT_TRUE(boxes.calls.empty());
}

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
    damaged.resize(damaged.size() - 100);
    writeBytes(dir / "kaputt.dat", damaged);
    changeTemplates();
    boxes.answers.push_back(IDNO);
    fileDialogs.results.push_back(inDir("kaputt.dat"));

    window->onCommand(cmdOpenFolder);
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

TEST_F(FolderCommandsTest, OpenOfAFolderWithAForeignHeaderOpensItButNotTheEditor) {
    FolderHeader foreign = defaultHeader();
    foreign.setVersionText("version 2.2");
    writeFolderFile(dir / "fremd.dat", {"Anna"}, defaultPrintLayout(), foreign);
    fileDialogs.results.push_back(inDir("fremd.dat"));

    window->onCommand(cmdOpenFolder);
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().folderHeader, foreign);
    expectMessage(0, kNotAFolderMessage, "Fehler !", kNote);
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
    EXPECT_EQ(read.folder->layout, oldLayout);
    EXPECT_EQ(read.folder->header, defaultHeader());
    EXPECT_EQ(read.folder->templates.count(), 3);
}

TEST_F(FolderCommandsTest, FailedSaveKeepsTheOldFileAndTheUnsavedFlag) {
    changeTemplates();
    {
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
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// --- save as (104) ---

TEST_F(FolderCommandsTest, SaveAsWritesTheNewFileAndReadsItBack) {
    changeTemplates();
    fileDialogs.results.push_back(inDir("kopie.dat"));
    window->onCommand(cmdSaveFolderAs);
    ASSERT_EQ(fileDialogs.calls.size(), 1U);
    EXPECT_EQ(fileDialogs.calls[0].kind, FileDialogKind::newFolderName);
    EXPECT_EQ(fileDialogs.calls[0].initialName, "ORDNER_1.DAT");
    expectMessage(0, "Vorlagen gesichert.", "Hinweis", kNote);
    EXPECT_EQ(state().folderPath.text(), inDir("kopie.dat"));
    EXPECT_TRUE(state().folderSaved);
    EXPECT_EQ(namesIn(dir / "kopie.dat"), (std::vector<std::string>{"Berta", "Neu", "Otto"}));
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
    boxes.answers.push_back(IDNO);
    fileDialogs.results.push_back(inDir("ORDNER_1.DAT"));

    window->onCommand(cmdNewFolder);
    expectUnsavedQuestion(0);
    ASSERT_EQ(fileDialogs.calls.size(), 1U);
    EXPECT_EQ(fileDialogs.calls[0].kind, FileDialogKind::newFolderName);
    EXPECT_EQ(fileDialogs.calls[0].initialName, "ORDNER_1.DAT");
    EXPECT_EQ(state().folderPath.text(), inDir("ORDNER_1.DAT"));
    EXPECT_EQ(state().templates.count(), 0);
    EXPECT_EQ(state().templates.capacity(), 500);
    EXPECT_EQ(state().folderHeader, defaultHeader());
    EXPECT_TRUE(state().folderOpen);
    EXPECT_TRUE(state().folderSaved);
    EXPECT_EQ(editor.openedOn, std::vector<std::string>{inDir("ORDNER_1.DAT")});
    EXPECT_EQ(editor.templateCounts, std::vector<int>{0});

    ReadFolderResult read = readFolder(dir / "ORDNER_1.DAT");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(readBytes(dir / "ORDNER_1.DAT").size(), folderFileSize(0));
    EXPECT_EQ(read.folder->header, defaultHeader());
    EXPECT_EQ(read.folder->layout, oldLayout);
    EXPECT_EQ(read.folder->templates.count(), 0);
    EXPECT_EQ(readBytes(dir / "alt.dat"), oldFile);
}

TEST_F(FolderCommandsTest, NewFolderAfterAStartWithoutFolderWritesTheProgramsHeader) {
    window.reset();
    fs::remove(dir / "Quor.INI");
    startWindow();
    ASSERT_FALSE(state().folderOpen);
    fileDialogs.results.push_back(inDir("erster.dat"));
    window->onCommand(cmdNewFolder);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(editor.openedOn.size(), 1U);

    // A following save writes the same header again.
    const std::vector<std::uint8_t> created = readBytes(dir / "erster.dat");
    window->onCommand(cmdSaveFolder);
    EXPECT_EQ(readBytes(dir / "erster.dat"), created);
    const FolderHeader::Bytes header = defaultHeader().bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(created.begin(), created.begin() + 338),
              std::vector<std::uint8_t>(header.begin(), header.end()));
}

TEST_F(FolderCommandsTest, FailedNewFolderKeepsTheOpenFolder) {
    writeFolderFile(dir / "ziel.dat", {"Ziel"});
    const std::vector<std::uint8_t> target = readBytes(dir / "ziel.dat");
    boxes.answers.push_back(IDOK);
    fileDialogs.results.push_back(inDir("ziel.dat"));
    {
        const FileSizeLimit limit(100);
        window->onCommand(cmdNewFolder);
    }
    ASSERT_EQ(boxes.calls.size(), 2U);
    EXPECT_EQ(boxes.calls[1].caption, "Fehler !");
    EXPECT_EQ(state().folderPath.text(), inDir("alt.dat"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Berta", "Otto"}));
    EXPECT_EQ(readBytes(dir / "ziel.dat"), target);
    EXPECT_TRUE(editor.openedOn.empty());
}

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

    friend void PrintTo(const OverwriteCase& c, std::ostream* out) {
        *out << "command " << c.command << ", answer " << c.answer;
    }
};

class OverwriteTest : public FolderCommandsTest,
                      public ::testing::WithParamInterface<OverwriteCase> {};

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
                             return std::string(param.param.command == cmdNewFolder ? "New"
                                                                                    : "SaveAs") +
                                    (param.param.answer == IDOK ? "Ok" : "Cancel");
                         });

// --- the close question ---

struct CloseCase {
    int answer;
    bool closes;
    bool writes;

    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << "answer " << c.answer; }
};

class CloseTest : public FolderCommandsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, TheAnswerDecidesWhetherTheFolderIsWrittenAndTheWindowCloses) {
    const CloseCase c = GetParam();
    changeTemplates();
    boxes.answers.push_back(c.answer);
    EXPECT_EQ(window->canClose(), c.closes);
    expectUnsavedQuestion(0);
    EXPECT_EQ(readBytes(dir / "alt.dat") != oldFile, c.writes);
    EXPECT_EQ(state().folderSaved, c.writes);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest,
                         ::testing::Values(CloseCase{IDYES, true, true},
                                           CloseCase{IDNO, true, false},
                                           CloseCase{IDCANCEL, false, false}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             switch (param.param.answer) {
                             case IDYES:
                                 return std::string("Yes");
                             case IDNO:
                                 return std::string("No");
                             default:
                                 return std::string("Cancel");
                             }
                         });

TEST_F(FolderCommandsTest, CloseWithoutChangesAsksNothing) {
    EXPECT_TRUE(window->canClose());
    EXPECT_TRUE(boxes.calls.empty());
}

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

} // namespace
} // namespace quor::shell::testing
