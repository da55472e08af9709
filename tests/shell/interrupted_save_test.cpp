// A folder whose last overwrite in place was interrupted: Quor asks before it reads it, at the
// start and when it is opened, and never reads the half-written file without a word.
#include "platform/file_replace.h"
#include "shell/messages.h"
#include "shell_test_support.h"
#include "tests/support/unprivileged.h"

#include <fcntl.h>
#include <sys/file.h>

namespace quor::shell::testing {
namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_YESNOCANCEL;

constexpr unsigned kNote = MB_OK | MB_ICONEXCLAMATION;

// kunden.dat as a killed save leaves it: the copy beside it holds the folder from before the
// save (Anna, Berta), the file itself a new beginning over the old rest.
class InterruptedSaveTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        folder = dir / "kunden.dat";
        writeFolderFile(folder, {"Anna", "Berta"});
        before = readBytes(folder);
        writeFolderFile(dir / "neu.dat", {"Neu", "Anna", "Berta", "Zora"});
        std::vector<std::uint8_t> half = readBytes(dir / "neu.dat");
        half.resize(before.size() + 100);
        copy = platform::safetyCopyPathFor(folder);
        writeBytes(copy, before);
        writeBytes(folder, half);
        halfWritten = half;
        fs::remove(dir / "neu.dat");
    }

    [[nodiscard]] std::string question() const {
        return "Das Speichern von " + inDir("kunden.dat") +
               " wurde unterbrochen. Den Stand vor dem Speichern wiederherstellen?";
    }

    void expectQuestion(std::size_t index) {
        ASSERT_LT(index, boxes.calls.size());
        EXPECT_EQ(boxes.calls[index].text, question());
        EXPECT_EQ(boxes.calls[index].caption, "Achtung!");
        EXPECT_EQ(boxes.calls[index].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    }

    [[nodiscard]] std::vector<std::string> names() {
        std::vector<std::string> result;
        state().templates.forEach([&](const folder::TransferTemplate& record) {
            result.emplace_back(record.recipientName());
        });
        return result;
    }

    fs::path folder;
    fs::path copy;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> halfWritten;
};

struct AnswerCase {
    int answer;
    bool opened;
    std::vector<std::string> names; // of the folder then open
    bool restored;                  // the file holds the folder from before the save
    bool copyStays;
    std::size_t messages; // the question and what follows it
};

// "Ja" restores the old folder and opens it; "Nein" opens the file as it is now (here a
// damaged one, so the copy stays to be offered again); "Abbrechen" opens nothing.
const AnswerCase kAnswers[] = {
    {IDYES, true, {"Anna", "Berta"}, true, false, 1},
    {IDNO, false, {}, false, true, 2},
    {IDCANCEL, false, {}, false, true, 1},
};

class InterruptedSaveAnswer : public InterruptedSaveTest,
                              public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(InterruptedSaveAnswer, AtTheStartTheQuestionComesBeforeTheFolderIsRead) {
    const AnswerCase& c = GetParam();
    writeBytes(dir / "Quor.INI", settingsBytes(inDir("kunden.dat")));
    boxes.answers.push_back(c.answer);
    startWindow();
    expectQuestion(0);
    EXPECT_EQ(boxes.calls.size(), c.messages);
    EXPECT_EQ(state().folderOpen, c.opened);
    EXPECT_EQ(names(), c.names);
    EXPECT_EQ(readBytes(folder), c.restored ? before : halfWritten);
    EXPECT_EQ(fs::exists(copy), c.copyStays);
    // The path stays for the next start.
    EXPECT_EQ(state().folderPath.text(), inDir("kunden.dat"));
}

TEST_P(InterruptedSaveAnswer, OpeningTheFolderAsksFirst) {
    const AnswerCase& c = GetParam();
    startWindow();
    ASSERT_FALSE(state().folderOpen);
    fileDialogs.results.push_back(inDir("kunden.dat"));
    boxes.answers.push_back(c.answer);
    window->onCommand(cmdOpenFolder);
    expectQuestion(0);
    ASSERT_EQ(boxes.calls.size(), c.messages);
    if (c.messages > 1) {
        EXPECT_NE(boxes.calls[1].text.find("besch\xE4"
                                           "digt"),
                  std::string::npos);
    }
    EXPECT_EQ(state().folderOpen, c.opened);
    EXPECT_EQ(names(), c.names);
    EXPECT_EQ(editor.openedOn.size(), c.opened ? 1U : 0U);
    EXPECT_EQ(readBytes(folder), c.restored ? before : halfWritten);
    EXPECT_EQ(fs::exists(copy), c.copyStays);
}

INSTANTIATE_TEST_SUITE_P(Answers, InterruptedSaveAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& param) {
                             switch (param.param.answer) {
                             case IDYES:
                                 return std::string("Ja");
                             case IDNO:
                                 return std::string("Nein");
                             default:
                                 return std::string("Abbrechen");
                             }
                         });

// "Nein" on a file that reads as a folder: it is opened as it is, and the copy goes.
TEST_F(InterruptedSaveTest, KeepingAReadableFolderAsItIsRemovesTheCopy) {
    writeFolderFile(folder, {"Neu", "Anna"});
    writeBytes(copy, before);
    startWindow();
    fileDialogs.results.push_back(inDir("kunden.dat"));
    boxes.answers.push_back(IDNO);
    window->onCommand(cmdOpenFolder);
    expectQuestion(0);
    EXPECT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Neu"}));
    EXPECT_FALSE(fs::exists(copy));
}

// A restore that fails says why and where the old folder stays; nothing is opened.
TEST_F(InterruptedSaveTest, ARestoreThatFailsSaysWhereTheOldFolderStays) {
    ASSERT_EQ(::chmod(folder.c_str(), 0444), 0);
    startWindow();
    test::runUnprivileged(dir, [&] {
        fileDialogs.results.push_back(inDir("kunden.dat"));
        boxes.answers.push_back(IDYES);
        window->onCommand(cmdOpenFolder);
        ASSERT_EQ(boxes.calls.size(), 2U);
        expectQuestion(0);
        EXPECT_EQ(boxes.calls[1].text, "Der Stand vor dem Speichern von " + inDir("kunden.dat") +
                                           " kann nicht wiederhergestellt werden: keine "
                                           "Berechtigung. Er bleibt in " +
                                           copy.string() + ".");
        EXPECT_EQ(boxes.calls[1].caption, "Fehler !");
        EXPECT_FALSE(state().folderOpen);
    });
    EXPECT_EQ(readBytes(folder), halfWritten);
    EXPECT_EQ(readBytes(copy), before);
}

// A copy that a save holds right now: the folder is being written, and is not read.
TEST_F(InterruptedSaveTest, AFolderBeingSavedRightNowIsNotRead) {
    const platform::FileDescriptor other(::open(copy.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    startWindow();
    fileDialogs.results.push_back(inDir("kunden.dat"));
    window->onCommand(cmdOpenFolder);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].text, "Der Ordner " + inDir("kunden.dat") +
                                       " kann nicht ge\xF6"
                                       "ffnet werden: ein anderes Programm speichert die Datei "
                                       "gerade.");
    EXPECT_EQ(boxes.calls[0].flags, kNote);
    EXPECT_FALSE(state().folderOpen);
    EXPECT_TRUE(fs::exists(copy));
}

// A hard-linked folder is overwritten in place: where the copy cannot be made, the save is not
// tried, the file stays as it was and the message says why.
TEST_F(InterruptedSaveTest, ASaveWithoutRoomForTheCopySaysWhyAndKeepsTheFolder) {
    fs::remove(copy);
    writeFolderFile(folder, {"Anna", "Berta"});
    ASSERT_EQ(::link(folder.c_str(), (dir / "zweiter.dat").c_str()), 0);
    writeBytes(dir / "Quor.INI", settingsBytes(inDir("kunden.dat")));
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    startWindow();
    ASSERT_TRUE(state().templates.insert(makeTemplate("Neu")).ok());
    state().folderSaved = false;
    {
        const FileSizeLimit limit(200);
        window->onCommand(cmdSaveFolder);
    }
    ::unsetenv("XDG_STATE_HOME");
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].text,
              "Der Ordner " + inDir("kunden.dat") +
                  " konnte nicht gespeichert werden: vor dem \xDC"
                  "berschreiben ist keine Kopie des bisherigen Stands m\xF6glich (die Datei "
                  "w\xE4re zu gro\xDF). Der Ordner ist unver\xE4ndert.");
    EXPECT_EQ(boxes.calls[0].caption, "Fehler !");
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(readBytes(folder), before);
    EXPECT_FALSE(fs::exists(copy));
}

} // namespace
} // namespace quor::shell::testing
