/*
 * Runs the whole installer against a scripted desktop, disk and program manager and checks what it
 * did and in which order. A test first changes the script, such as the files present, the dialog's
 * answers or a limit, then calls start(), which sets the window up and runs the event loop until
 * nothing waits. File system, host and server write to one shared log, so it shows copying,
 * dialogs and commands in a single sequence. The last two tests open the conversation directly, to
 * look at it while it is still running.
 */
#include "install/install_texts.h"
#include "tests/install/install_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quor::install::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr unsigned kNoteFlags = platform::MB_OK | platform::MB_ICONEXCLAMATION;

TEST_F(InstallRun, CopiesInListOrderAndTalksToTheProgramManagerBetweenFiles) {
    EXPECT_TRUE(start());

    // The sequence fixes several rules at once. The group command goes out before the first file,
    // and the item command only after the program file and the pump that follows it. The target
    // directory is made once, with the first file. Messages are pumped after each of the first
    // three files but not after the last, which is why a late cancel has no effect.
    EXPECT_THAT(log,
                ElementsAre("initiate", "setup", "pump", "execute [CreateGroup(Quor)]", "focus",
                            "105 DEMO.DAT", "mkdir C:\\Quor", "create C:\\Quor\\DEMO.DAT", "pump",
                            "105 Quor", "create C:\\Quor\\QUOR.EXE program", "pump",
                            "execute [AddItem(C:\\Quor\\QUOR.EXE, Quor)]", "focus", "105 QUOR.INI",
                            "create C:\\Quor\\QUOR.INI", "pump", "105 QUOR.HLP",
                            "create C:\\Quor\\QUOR.HLP", "105 BWCC.DLL",
                            "create S:\\SYSTEM\\BWCC.DLL", "destroy", "terminate", "quit"));
    EXPECT_EQ(host.shownDirectory, "C:\\Quor");
    EXPECT_THAT(host.boxes, IsEmpty());
    // QUOR.INI ends in two NUL bytes, so this also shows that a copy does not stop at a NUL.
    for (const char* name : {"DEMO.DAT", "QUOR.EXE", "QUOR.INI", "QUOR.HLP"}) {
        EXPECT_EQ(files.files.at(std::string("C:\\Quor\\") + name),
                  files.files.at(std::string("A:") + name))
            << name;
    }
    EXPECT_EQ(files.files.at("S:\\SYSTEM\\BWCC.DLL"), "library");
    EXPECT_EQ(files.modes.at("C:\\Quor\\QUOR.EXE"), FileMode::program);
    EXPECT_EQ(files.modes.at("C:\\Quor\\DEMO.DAT"), FileMode::plain);

    // Every copy took its own 4096-byte buffer and closed the target before the source.
    EXPECT_THAT(files.bufferSizes, ElementsAre(4096, 4096, 4096, 4096, 4096));
    EXPECT_EQ(files.openFiles, 0);
    ASSERT_GE(files.closed.size(), 2U);
    EXPECT_EQ(files.closed[0], "C:\\Quor\\DEMO.DAT");
    EXPECT_EQ(files.closed[1], "A:DEMO.DAT");

    // The answers freed the commands' memory; every atom is gone again.
    EXPECT_EQ(exchange.blockCount(), 0U);
    EXPECT_EQ(exchange.atomCount(), 0U);
    EXPECT_TRUE(window->destroyed());
    EXPECT_EQ(window->ddeServer(), 0U);
}

TEST_F(InstallRun, DrawsTheProgressBarAFifthOfTheFrameBeforeEachFile) {
    EXPECT_TRUE(start());

    // Only the four listed files move the bar; the library is a fifth copy without a step of its
    // own. A step is 40 wide, so the bar stops at 160 and the last fifth of the frame stays empty.
    ASSERT_EQ(host.fills.size(), 4U);
    const int edges[] = {0, 40, 80, 120, 160};
    for (std::size_t i = 0; i < host.fills.size(); ++i) {
        const FrameRect& fill = host.fills[i];
        EXPECT_EQ(fill.left, edges[i]) << i;
        EXPECT_EQ(fill.right, edges[i + 1]) << i;
        // Inside the frame's top and bottom line.
        EXPECT_EQ(fill.top, 1) << i;
        EXPECT_EQ(fill.bottom, 15) << i;
        EXPECT_EQ(host.fillColours[i], 0x000000FFU) << i;
    }
    EXPECT_EQ(window->state().progressEdge, 160);
}

TEST_F(InstallRun, WithoutAFrameToDrawOnTheInstallationStillRuns) {
    host.frame.reset();
    EXPECT_TRUE(start());
    EXPECT_THAT(host.fills, IsEmpty());
    EXPECT_EQ(created().size(), 5U);
}

struct CancelCase {
    const char* copying; // the target being written when the user cancels
    bool byClose;        // the window's close rather than the button
    std::vector<std::string> created;
    bool cancelled; // "Installation abgebrochen", and no library
};

class CancelDuringCopy : public InstallRun, public ::testing::WithParamInterface<CancelCase> {};

// A click made while one file is written is handled in the pump after it, and the copy stops only
// after one further file. For DEMO.DAT that gives DEMO.DAT and QUOR.EXE; for QUOR.INI it gives all
// four, yet still without the library.
TEST_P(CancelDuringCopy, IsHandledBeforeTheNextFileWhichIsStillCopied) {
    const CancelCase& param = GetParam();
    files.onCreate = [this, &param](const std::string& path) {
        if (path == param.copying) {
            // The click waits in the queue until the messages are next handled.
            (void)poster.post([this, &param] {
                if (param.byClose) {
                    window->closeRequested();
                } else {
                    window->clicked(2);
                }
            });
        }
    };
    EXPECT_TRUE(start());

    EXPECT_EQ(created(), param.created);
    if (param.cancelled) {
        EXPECT_THAT(host.boxes, ElementsAre(::testing::Field(
                                    &ShownBox::text, std::string(kInstallCancelledMessage))));
        EXPECT_EQ(host.boxes[0].flags, platform::MB_OK);
    } else {
        // The click still waits when copying is over; when the loop runs it later, it must not
        // bring up a box.
        EXPECT_THAT(host.boxes, IsEmpty());
    }
    EXPECT_TRUE(window->destroyed());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CancelDuringCopy,
    ::testing::Values(
        CancelCase{"C:\\Quor\\DEMO.DAT", false, {"C:\\Quor\\DEMO.DAT", "C:\\Quor\\QUOR.EXE"}, true},
        CancelCase{"C:\\Quor\\DEMO.DAT", true, {"C:\\Quor\\DEMO.DAT", "C:\\Quor\\QUOR.EXE"}, true},
        CancelCase{"C:\\Quor\\QUOR.EXE",
                   false,
                   {"C:\\Quor\\DEMO.DAT", "C:\\Quor\\QUOR.EXE", "C:\\Quor\\QUOR.INI"},
                   true},
        CancelCase{"C:\\Quor\\QUOR.INI",
                   false,
                   {"C:\\Quor\\DEMO.DAT", "C:\\Quor\\QUOR.EXE", "C:\\Quor\\QUOR.INI",
                    "C:\\Quor\\QUOR.HLP"},
                   true},
        // Too late: no messages are handled after the last file.
        CancelCase{"C:\\Quor\\QUOR.HLP",
                   false,
                   {"C:\\Quor\\DEMO.DAT", "C:\\Quor\\QUOR.EXE", "C:\\Quor\\QUOR.INI",
                    "C:\\Quor\\QUOR.HLP", "S:\\SYSTEM\\BWCC.DLL"},
                   false}));

TEST_F(InstallRun, CancelDuringTheFirstFileStillGivesTheProgramItsItem) {
    files.onCreate = [this](const std::string& path) {
        if (path == "C:\\Quor\\DEMO.DAT") {
            (void)poster.post([this] { window->clicked(2); });
        }
    };
    EXPECT_TRUE(start());
    // The program file is the one copied after the cancel, so its item is requested as well and
    // the group is not left empty.
    EXPECT_THAT(server->commands,
                ElementsAre("[CreateGroup(Quor)]", "[AddItem(C:\\Quor\\QUOR.EXE, Quor)]"));
}

TEST_F(InstallRun, AMissingFirstSourceStopsTheCopyButTheLibraryIsStillHandled) {
    files.files.erase("A:DEMO.DAT");
    EXPECT_TRUE(start());

    ASSERT_EQ(host.boxes.size(), 1U);
    EXPECT_EQ(host.boxes[0].text, "Die Datei A:DEMO.DAT kann nicht gelesen werden!");
    EXPECT_EQ(host.boxes[0].caption, "Installation von Quor");
    EXPECT_EQ(host.boxes[0].flags, kNoteFlags);
    EXPECT_EQ(host.boxes[0].owner, "main");
    // Unlike a cancel, an unreadable source ends only the list: the library is copied all the
    // same.
    EXPECT_THAT(created(), ElementsAre("S:\\SYSTEM\\BWCC.DLL"));
    // The group was created before the first file.
    EXPECT_THAT(server->commands, ElementsAre("[CreateGroup(Quor)]"));
}

TEST_F(InstallRun, ATargetThatCannotBeCreatedStopsTheCopyAfterTheItemWasRequested) {
    files.uncreatable.insert("C:\\Quor\\QUOR.EXE");
    EXPECT_TRUE(start());

    EXPECT_THAT(boxTexts(),
                ElementsAre("Die Datei C:\\Quor\\QUOR.EXE kann nicht erstellt werden!"));
    EXPECT_EQ(host.boxes[0].flags, kNoteFlags);
    // The list from created() holds attempts, as the log entry is written even when the creation
    // fails. The item command follows the attempt whatever its outcome.
    EXPECT_THAT(created(),
                ElementsAre("C:\\Quor\\DEMO.DAT", "C:\\Quor\\QUOR.EXE", "S:\\SYSTEM\\BWCC.DLL"));
    EXPECT_THAT(server->commands,
                ElementsAre("[CreateGroup(Quor)]", "[AddItem(C:\\Quor\\QUOR.EXE, Quor)]"));
}

TEST_F(InstallRun, ATargetDirectoryThatIsAFileCountsAsExistingAndItsFilesCannotBeCreated) {
    // The search for the directory finds the file of that name, so the question is asked and no
    // directory is made. The failure shows only when DEMO.DAT is to be created below it.
    files.files["C:\\Quor"] = "a file";
    host.answers = {platform::IDYES};
    EXPECT_TRUE(start());

    ASSERT_EQ(host.boxes.size(), 2U);
    EXPECT_EQ(host.boxes[0].text, kDirectoryExistsQuestion);
    EXPECT_EQ(host.boxes[1].text, "Die Datei C:\\Quor\\DEMO.DAT kann nicht erstellt werden!");
    EXPECT_EQ(std::count(log.begin(), log.end(), "mkdir C:\\Quor"), 0);
}

TEST_F(InstallRun, AnExistingDirectoryAnsweredNoEndsWithoutChangingAnything) {
    files.directories.insert("C:\\Quor");
    files.files["C:\\Quor\\QUOR.INI"] = "old settings";
    host.answers = {platform::IDNO};
    EXPECT_TRUE(start());

    ASSERT_EQ(host.boxes.size(), 2U);
    EXPECT_EQ(host.boxes[0].text, kDirectoryExistsQuestion);
    EXPECT_EQ(host.boxes[0].caption, "Installation von Quor");
    // The second button is the default, so pressing Return answers No and keeps the old files.
    EXPECT_EQ(host.boxes[0].flags, platform::MB_YESNO | platform::MB_DEFBUTTON2);
    EXPECT_EQ(host.boxes[0].owner, "setup");
    EXPECT_EQ(host.boxes[1].text, "Installation beendet");
    EXPECT_EQ(host.boxes[1].flags, platform::MB_OK);
    EXPECT_THAT(created(), IsEmpty());
    EXPECT_EQ(files.files.at("C:\\Quor\\QUOR.INI"), "old settings");
    EXPECT_THAT(server->commands, IsEmpty());
}

TEST_F(InstallRun, AnExistingDirectoryAnsweredYesHasItsFilesOverwritten) {
    files.directories.insert("C:\\Quor");
    // The old text is longer than the new 10 bytes, so any of it left behind the new content would
    // show.
    files.files["C:\\Quor\\QUOR.INI"] = "old settings, longer than the new ones";
    host.answers = {platform::IDYES};
    EXPECT_TRUE(start());

    EXPECT_THAT(boxTexts(), ElementsAre(std::string(kDirectoryExistsQuestion)));
    EXPECT_EQ(files.files.at("C:\\Quor\\QUOR.INI"), files.files.at("A:QUOR.INI"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "mkdir C:\\Quor"), 0);
}

struct ExistingCase {
    const char* typed;
    bool asked; // counted as existing without a directory search
};

class SearchlessDirectory : public InstallRun,
                            public ::testing::WithParamInterface<ExistingCase> {};

// "C:" and an empty text are taken as existing without a search, so the question comes and No ends
// the run. "Q" is searched for, found missing and made once, although four files go into it.
TEST_P(SearchlessDirectory, IsTakenAsExistingOnlyWhenItIsADriveOrEmpty) {
    answerSetup(GetParam().typed);
    host.answers = {platform::IDNO};
    EXPECT_TRUE(start());
    if (GetParam().asked) {
        EXPECT_THAT(boxTexts(),
                    ElementsAre(std::string(kDirectoryExistsQuestion), "Installation beendet"));
        EXPECT_THAT(created(), IsEmpty());
    } else {
        // A one-letter directory is searched for like any other, and made when it is missing.
        EXPECT_THAT(host.boxes, IsEmpty());
        EXPECT_EQ(std::count(log.begin(), log.end(), "mkdir " + std::string(GetParam().typed)), 1);
        EXPECT_EQ(created().size(), 5U);
    }
}

INSTANTIATE_TEST_SUITE_P(Directories, SearchlessDirectory,
                         ::testing::Values(ExistingCase{"C:", true}, ExistingCase{"", true},
                                           ExistingCase{"Q", false}));

class DeclineSetup : public InstallRun, public ::testing::WithParamInterface<int> {};

// The user decides after the conversation has been opened, so it has to be ended again even though
// no command was sent.
TEST_P(DeclineSetup, EndsWithoutCommandsButOpensAndEndsTheConversation) {
    answerSetup("C:\\Quor", GetParam());
    EXPECT_TRUE(start());

    EXPECT_THAT(boxTexts(), ElementsAre("Installation beendet"));
    EXPECT_EQ(host.boxes[0].caption, "Installation von Quor");
    EXPECT_TRUE(host.setupEnded);
    EXPECT_THAT(created(), IsEmpty());
    EXPECT_THAT(server->commands, IsEmpty());
    EXPECT_THAT(log, ElementsAre("initiate", "setup", "box Installation beendet", "destroy",
                                 "terminate", "quit"));
}

// "Nein, Abbrechen", and Escape or the window's close, which arrive as control 2.
INSTANTIATE_TEST_SUITE_P(Buttons, DeclineSetup, ::testing::Values(114, 2));

TEST_F(InstallRun, ASetupDialogLeftWithoutAnyButtonInstallsNothing) {
    // Control 1 is not one of the dialog's answers. The window does not end the dialog for it, and
    // leaving the dialog this way counts as declining.
    host.setupScript = [](ScriptedDialog& dialog) { dialog.click(1); };
    EXPECT_TRUE(start());
    EXPECT_FALSE(host.setupEnded);
    EXPECT_THAT(boxTexts(), ElementsAre("Installation beendet"));
    EXPECT_THAT(created(), IsEmpty());
}

TEST_F(InstallRun, DriveBTakesTheFilesFromB) {
    putDisk("B:");
    files.files.erase("A:DEMO.DAT");
    answerSetup("C:\\Quor", 113);
    EXPECT_TRUE(start());
    EXPECT_THAT(host.boxes, IsEmpty());
    EXPECT_EQ(window->state().sourceDrive, "B:");
    EXPECT_EQ(created().size(), 5U);
}

TEST_F(InstallRun, ATrailingBackslashGivesTheSameTargetsAndCommands) {
    std::vector<std::vector<std::string>> targets;
    std::vector<std::vector<std::string>> commands;
    for (const char* directory : {"D:\\Apps", "D:\\Apps\\"}) {
        // Both rounds share one fixture, so what the first left behind is removed: the log that
        // created() reads, the directory that would raise the question, the copied files, the
        // library that would otherwise be left alone, and the recorded commands.
        log.clear();
        files.directories.erase("D:\\Apps");
        for (const char* name : {"DEMO.DAT", "QUOR.EXE", "QUOR.INI", "QUOR.HLP"}) {
            files.files.erase(std::string("D:\\Apps\\") + name);
        }
        files.files.erase("S:\\SYSTEM\\BWCC.DLL");
        server->commands.clear();
        answerSetup(directory);
        EXPECT_TRUE(start());
        targets.push_back(created());
        commands.push_back(server->commands);
    }
    EXPECT_EQ(targets[0], targets[1]);
    EXPECT_EQ(commands[0], commands[1]);
    // The group keeps its name whatever directory was chosen.
    EXPECT_THAT(commands[0],
                ElementsAre("[CreateGroup(Quor)]", "[AddItem(D:\\Apps\\QUOR.EXE, Quor)]"));
    EXPECT_EQ(targets[0][0], "D:\\Apps\\DEMO.DAT");
}

TEST_F(InstallRun, EveryMissingLevelOfTheTargetIsCreatedInTurn) {
    answerSetup("D:\\Progs\\Quor");
    EXPECT_TRUE(start());

    // A missing entry gets the position log.size(), behind all others. The assertion below rules
    // that out for the first mkdir; if the second were missing, its comparison with the create
    // entry would fail.
    const auto at = [this](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    ASSERT_LT(at("mkdir D:\\Progs"), static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_LT(at("mkdir D:\\Progs"), at("mkdir D:\\Progs\\Quor"));
    EXPECT_LT(at("mkdir D:\\Progs\\Quor"), at("create D:\\Progs\\Quor\\DEMO.DAT"));
    EXPECT_THAT(host.boxes, IsEmpty());
    EXPECT_EQ(files.files.at("D:\\Progs\\Quor\\QUOR.HLP"), "help");
}

struct SizeCase {
    std::size_t bytes;
    int reads;
};

class CopySizes : public InstallRun, public ::testing::WithParamInterface<SizeCase> {};

// Reading ends with a read that returns nothing, not with a short one, so the count is the number
// of started blocks plus one. 4096 bytes take one full read and an empty one, 2 in all; 4097 take
// reads of 4096, 1 and 0, which makes 3; an empty file takes a single read.
TEST_P(CopySizes, CopiesByteForByteInReadsOf4096) {
    std::string content(GetParam().bytes, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        // Steps of 7 pass through all 256 byte values before they repeat, so the larger contents
        // hold NULs, line ends and every other byte that a text copy might change.
        content[i] = static_cast<char>(i * 7 + 3);
    }
    files.files["A:DEMO.DAT"] = content;
    EXPECT_TRUE(start());

    EXPECT_THAT(host.boxes, IsEmpty());
    EXPECT_EQ(files.files.at("C:\\Quor\\DEMO.DAT"), content);
    EXPECT_EQ(files.reads.at("A:DEMO.DAT"), GetParam().reads);
    // A copied file lets the next one follow.
    EXPECT_EQ(created().size(), 5U);
}

INSTANTIATE_TEST_SUITE_P(Bytes, CopySizes,
                         ::testing::Values(SizeCase{0, 1}, SizeCase{1, 2}, SizeCase{4095, 2},
                                           SizeCase{4096, 2}, SizeCase{4097, 3},
                                           SizeCase{8192, 3}));

TEST_F(InstallRun, NoMemoryForTheBufferLeavesTheTargetAsItWasAndStops) {
    files.directories.insert("C:\\Quor");
    files.files["C:\\Quor\\DEMO.DAT"] = "old demo";
    host.answers = {platform::IDYES};
    files.noMemory = true;
    EXPECT_TRUE(start());

    // The first memory box comes from DEMO.DAT and ends the list. The second comes from the
    // library, which is tried even so and then adds its own message.
    EXPECT_THAT(boxTexts(),
                ElementsAre(std::string(kDirectoryExistsQuestion), "Kein Speicherplatz mehr frei!",
                            "Kein Speicherplatz mehr frei!", std::string(kSystemLibraryMessage)));
    EXPECT_EQ(host.boxes[1].flags, kNoteFlags);
    EXPECT_EQ(host.boxes[3].flags, platform::MB_ICONEXCLAMATION);
    // The target was opened before the buffer was asked for, as created() shows, yet the old
    // content survives: a copy replaces its target only when it is complete.
    EXPECT_EQ(files.files.at("C:\\Quor\\DEMO.DAT"), "old demo");
    EXPECT_FALSE(files.files.contains("S:\\SYSTEM\\BWCC.DLL"));
    EXPECT_THAT(created(), ElementsAre("C:\\Quor\\DEMO.DAT", "S:\\SYSTEM\\BWCC.DLL"));
    EXPECT_EQ(files.openFiles, 0);
}

TEST_F(InstallRun, AFullDiskDropsThePartlyWrittenCopyAndStops) {
    files.spaceLeft = 4;
    EXPECT_TRUE(start());

    // Only the first box is fixed, since the library is tried next with whatever space is left.
    EXPECT_EQ(boxTexts()[0], "Festplatte voll!");
    EXPECT_EQ(host.boxes[0].flags, kNoteFlags);
    EXPECT_FALSE(files.files.contains("C:\\Quor\\DEMO.DAT"));
    EXPECT_EQ(created()[1], "S:\\SYSTEM\\BWCC.DLL");
}

TEST_F(InstallRun, ACopyThatCannotTakeItsNameIsReportedAndStops) {
    // Here creating and writing succeed and only the last step, putting the copy under its name,
    // fails. It is reported in the same words as a target that cannot be created.
    files.unfinishable.insert("C:\\Quor\\DEMO.DAT");
    EXPECT_TRUE(start());

    EXPECT_THAT(boxTexts(),
                ElementsAre("Die Datei C:\\Quor\\DEMO.DAT kann nicht erstellt werden!"));
    EXPECT_FALSE(files.files.contains("C:\\Quor\\DEMO.DAT"));
    EXPECT_EQ(files.files.at("S:\\SYSTEM\\BWCC.DLL"), "library");
}

TEST_F(InstallRun, AnExistingLibraryIsLeftAlone) {
    files.files["S:\\SYSTEM\\BWCC.DLL"] = "older library";
    EXPECT_TRUE(start());

    EXPECT_EQ(files.files.at("S:\\SYSTEM\\BWCC.DLL"), "older library");
    // The line with the file name still shows the last listed file, as the library's name is set
    // only when it is about to be copied.
    EXPECT_EQ(host.texts.at(105), "QUOR.HLP");
    EXPECT_EQ(created().size(), 4U);
    EXPECT_THAT(host.boxes, IsEmpty());
}

TEST_F(InstallRun, MessagesJoinPathAndNameWithThePathsOwnSeparator) {
    files.directories.insert("/srv");
    // The uncreatable paths are spelt with slashes, so a path joined with a backslash would miss
    // them and the copy would succeed instead of being reported.
    files.uncreatable.insert("/srv/datei/DEMO.DAT");
    files.systemDir = "/home/anna/.local/share/quor/system";
    files.uncreatable.insert("/home/anna/.local/share/quor/system/BWCC.DLL");
    answerSetup("/srv/datei");
    EXPECT_TRUE(start());

    EXPECT_THAT(boxTexts(),
                ElementsAre("Die Datei /srv/datei/DEMO.DAT kann nicht erstellt werden!",
                            "Die Datei /home/anna/.local/share/quor/system/BWCC.DLL kann nicht "
                            "erstellt werden!",
                            std::string(kSystemLibraryMessage)));
}

TEST_F(InstallRun, ALibraryMissingOnTheDiskIsReportedTwice) {
    files.files.erase("A:BWCC.DLL");
    EXPECT_TRUE(start());

    // The copy names the file it could not read, then the library step adds its own message, as it
    // does after the other failed library copies.
    EXPECT_THAT(boxTexts(), ElementsAre("Die Datei A:BWCC.DLL kann nicht gelesen werden!",
                                        std::string(kSystemLibraryMessage)));
    EXPECT_EQ(host.boxes[1].caption, "Installation von Quor");
    EXPECT_EQ(host.boxes[1].flags, platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(window->destroyed());
}

struct RefusedCommandCase {
    std::size_t memoryLimit; // for the command texts
    std::vector<std::string> created;
};

class RefusedCommand : public InstallRun,
                       public ::testing::WithParamInterface<RefusedCommandCase> {};

// A refused command works like a cancel: one further file is copied, then the run ends without the
// library. With a limit of 0 the group command fails and DEMO.DAT follows. With 20 the group
// command, 19 characters long, still fits. The item command has 33 characters and fails after
// QUOR.EXE, so QUOR.INI is the last file.
TEST_P(RefusedCommand, CancelsTheInstallationAfterTheNextFile) {
    exchange.setMemoryLimit(GetParam().memoryLimit);
    EXPECT_TRUE(start());

    EXPECT_THAT(boxTexts(),
                ElementsAre("Der Programm Manager will nicht", "Installation abgebrochen"));
    EXPECT_EQ(host.boxes[0].flags, platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(host.boxes[0].caption, "Installation von Quor");
    EXPECT_EQ(created(), GetParam().created);
    EXPECT_EQ(exchange.blockCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedCommand,
    ::testing::Values(
        // The group command finds no memory: DEMO.DAT is still copied.
        RefusedCommandCase{0, {"C:\\Quor\\DEMO.DAT"}},
        // Room for "[CreateGroup(Quor)]" alone: the program file and QUOR.INI are copied.
        RefusedCommandCase{20,
                           {"C:\\Quor\\DEMO.DAT", "C:\\Quor\\QUOR.EXE", "C:\\Quor\\QUOR.INI"}}));

TEST_F(InstallRun, OnlyTheFirstOfTwoProgramManagersStaysInTheConversation) {
    // Attached after the fixture's server, so the initiate reaches it second, when the
    // conversation is already taken.
    RecordingServer second(exchange, log, "second");
    EXPECT_TRUE(start());

    EXPECT_EQ(log[0], "initiate");
    EXPECT_EQ(log[1], "second: initiate");
    // The second one is sent away at once, before anything else happens.
    EXPECT_EQ(log[2], "second: terminate");
    EXPECT_EQ(log[3], "setup");
    EXPECT_THAT(second.commands, IsEmpty());
    EXPECT_THAT(server->commands,
                ElementsAre("[CreateGroup(Quor)]", "[AddItem(C:\\Quor\\QUOR.EXE, Quor)]"));
    EXPECT_EQ(exchange.atomCount(), 0U);
}

TEST_F(InstallRun, WithoutAProgramManagerNothingIsInstalled) {
    server->answers = false;
    EXPECT_FALSE(start());

    EXPECT_THAT(boxTexts(), ElementsAre("Kann keine Verbindung zum Programm-Manager aufbauen"));
    EXPECT_EQ(host.boxes[0].flags, platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(host.boxes[0].caption, "Installation von Quor");
    // The run ends before the setup dialog, and there is no "destroy", "terminate" or "quit"
    // either. The atoms made for the initiate are given back all the same.
    EXPECT_THAT(log, ElementsAre("initiate", "box Kann keine Verbindung zum Programm-Manager "
                                             "aufbauen"));
    EXPECT_THAT(created(), IsEmpty());
    EXPECT_EQ(exchange.atomCount(), 0U);
}

TEST_F(InstallRun, AProgramManagerThatEndsTheConversationIsAnswered) {
    window = std::make_unique<InstallWindow>(host, files, exchange);
    // Opened directly instead of through start(), which would run the installation and end the
    // conversation itself.
    window->openConversation();
    ASSERT_EQ(window->ddeServer(), server->window());

    ASSERT_TRUE(
        exchange.post(window->window(), {platform::WM_DDE_TERMINATE, server->window(), 0, 0}));
    poster.runAll();
    EXPECT_EQ(window->ddeServer(), 0U);
    // The "terminate" is the window's answer as recorded by the server. There is exactly one, so
    // the two sides do not keep answering each other.
    EXPECT_THAT(log, ElementsAre("initiate", "terminate"));
}

TEST_F(InstallRun, ATerminateFromAnotherWindowIsIgnored) {
    RecordingServer stranger(exchange, log, "stranger");
    stranger.answers = false;
    window = std::make_unique<InstallWindow>(host, files, exchange);
    window->openConversation();

    ASSERT_TRUE(
        exchange.post(window->window(), {platform::WM_DDE_TERMINATE, stranger.window(), 0, 0}));
    poster.runAll();
    // The sender decides: a terminate ends the conversation only when it comes from the window's
    // own partner.
    EXPECT_EQ(window->ddeServer(), server->window());
}

} // namespace
} // namespace quor::install::testing
