// A target directory comes from the user and goes into a program-manager command and into a
// desktop entry. Each character that could change what they say is either refused by the setup
// dialog or arrives exactly as typed.

#include "install/install_texts.h"
#include "install/install_window.h"
#include "platform/progman/progman_command.h"
#include "platform/progman/progman_server.h"
#include "tests/install/desktop_entry_reader.h"
#include "tests/install/install_run_fixture.h"
#include "tests/install/temporary_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quor::install::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The characters do not make test names; the cases are numbered.
std::string caseName(const ::testing::TestParamInfo<std::string>& param) {
    // The index counts from 0 in the order of the values, so a path put in the middle of a list
    // renumbers the cases behind it.
    return "Case" + std::to_string(param.index);
}

// InstallRun already brings the test base, so the parameter comes in through WithParamInterface
// and not through TestWithParam, which would bring a second one.
class RefusedDirectory : public InstallRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedDirectory, IsRefusedInTheSetupDialogWhichStaysOpen) {
    const std::string typed = GetParam();
    // Both locals start with values that fail the expectations below, so a script that did not run
    // cannot pass for a refusal.
    bool endedAtFirst = true;
    int focusAtFirst = 0;
    host.setupScript = [&](ScriptedDialog& dialog) {
        dialog.retype(111, typed);
        dialog.click(112);
        // Taken between the two clicks: the second click, with the mended name, is meant to end
        // the dialog, and afterwards the state after the refusal could no longer be seen.
        endedAtFirst = dialog.ended.has_value();
        focusAtFirst = dialog.focused().value_or(0);
        // The user mends the name and goes on.
        dialog.retype(111, "C:\\Quor");
        dialog.click(112);
    };
    EXPECT_TRUE(start());

    EXPECT_FALSE(endedAtFirst);
    EXPECT_EQ(focusAtFirst, 111);
    // Asserted because boxes[0] is read next and must exist.
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0].text, kDirectoryRefusedMessage);
    EXPECT_EQ(host.boxes[0].caption, "Installation von Quor");
    EXPECT_EQ(host.boxes[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(host.boxes[0].owner, "setup");
    // One box for two clicks: the mended name must not raise another.
    EXPECT_EQ(host.boxes.size(), 1U);
    // The commands carry the second name alone, so nothing of the refused text got as far as the
    // server.
    EXPECT_THAT(server->commands,
                ElementsAre("[CreateGroup(Quor)]", "[AddItem(C:\\Quor\\QUOR.EXE, Quor)]"));
}

// Brackets, parentheses, commas and quotes belong to the command's syntax, and a percent sign
// means something to both a format text and an Exec line. The string with the zero byte needs its
// length of 8, since a plain literal would end at "C:\Qu" and test a harmless name. Windows-1252
// gives 0x81 and 0x9D no character, while 0x80 has one and stands among the accepted names below.
// The last two cases hold a space before and after the name.
INSTANTIATE_TEST_SUITE_P(Characters, RefusedDirectory,
                         ::testing::Values("C:\\Qu[or", "C:\\Qu]or", "C:\\Qu(or", "C:\\Qu)or",
                                           "C:\\Qu,or", "C:\\Qu\"or", "C:\\Qu%or", "C:\\Qu%s",
                                           "C:\\Qu\nor", "C:\\Qu\ror", "C:\\Qu\tor",
                                           std::string("C:\\Qu\0or", 8), "C:\\Qu\x1Bor",
                                           "C:\\Qu\x7For", "C:\\Qu\x81or", "C:\\Qu\x9Dor",
                                           " C:\\Quor", "C:\\Quor "),
                         caseName);

// A name longer than the 50 characters a directory may have is refused, not cut; 50 are taken.
struct LengthCase {
    // Length of the whole path, with the three characters of "C:\" counted in; it must be at least
    // 3, as the test subtracts them.
    std::size_t characters;
    bool refused;
};

class DirectoryLength : public InstallRun, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DirectoryLength, IsRefusedAboveFiftyCharacters) {
    // For 50 this gives "C:\" and 47 letters, for 51 it gives 48.
    const std::string typed = "C:\\" + std::string(GetParam().characters - 3, 'q');
    bool endedAtFirst = false;
    host.setupScript = [&](ScriptedDialog& dialog) {
        dialog.retype(111, typed);
        dialog.click(112);
        endedAtFirst = dialog.ended.has_value();
        // When the first name was taken, the dialog has already ended here. The expectation on the
        // target directory then shows that this second entry changes nothing.
        dialog.retype(111, "C:\\Quor");
        dialog.click(112);
    };
    EXPECT_TRUE(start());

    EXPECT_EQ(endedAtFirst, !GetParam().refused);
    if (GetParam().refused) {
        ASSERT_EQ(host.boxes.size(), 1U);
        EXPECT_EQ(host.boxes[0].text, kDirectoryTooLongMessage);
        EXPECT_EQ(host.boxes[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(host.boxes[0].owner, "setup");
        EXPECT_EQ(host.setupFocus, 111);
        // After a refusal the state must hold the second name whole, and not the first 50
        // characters of the long one.
        EXPECT_EQ(window->state().targetDirectory, "C:\\Quor");
    } else {
        EXPECT_THAT(host.boxes, IsEmpty());
        EXPECT_EQ(window->state().targetDirectory, typed);
    }
}

// 50 and 51 lie on either side of the bound; 80 shows that a name far beyond it meets the same
// refusal.
INSTANTIATE_TEST_SUITE_P(Lengths, DirectoryLength,
                         ::testing::Values(LengthCase{50, false}, LengthCase{51, true},
                                           LengthCase{80, true}),
                         [](const ::testing::TestParamInfo<LengthCase>& param) {
                             // Test names must differ within a suite, so each length can stand in
                             // the list once.
                             return "Characters" + std::to_string(param.param.characters);
                         });

// The tilde is replaced before the path is used: the copied file, the window's state and the
// command to the server all carry /home/anna/Quor, and the file name is joined with a slash, not a
// backslash.
TEST_F(InstallRun, ATildeInstallsIntoTheHomeDirectory) {
    answerSetup("~/Quor");
    EXPECT_TRUE(start());

    EXPECT_THAT(host.boxes, IsEmpty());
    EXPECT_EQ(window->state().targetDirectory, "/home/anna/Quor");
    EXPECT_EQ(files.files.at("/home/anna/Quor/QUOR.EXE"), "program");
    EXPECT_THAT(server->commands,
                ElementsAre("[CreateGroup(Quor)]", "[AddItem(/home/anna/Quor/QUOR.EXE, Quor)]"));
}

// Without a home directory "~/Quor" leads nowhere. The refusal comes first and the message that
// the installation has ended second, and no file may have been created, although start() still
// returns true.
TEST_F(InstallRun, ATildeWithoutAHomeDirectoryTextIsRefused) {
    files.home.reset();
    answerSetup("~/Quor", 113);
    EXPECT_TRUE(start());

    EXPECT_THAT(boxTexts(), ElementsAre(std::string(kDirectoryRefusedMessage),
                                        std::string(kInstallEndedMessage)));
    EXPECT_THAT(created(), IsEmpty());
}

// The whole road with the program manager of this desktop: the installer's command, the server
// reading it, the entry it writes, a menu reading that entry.
class AcceptedDirectory : public ::testing::TestWithParam<std::string> {
protected:
    // Drive C is the home directory and drive A the disk. The places for the menu entry lie below
    // the same temporary directory, so the run writes its entry there and not into the menu of
    // whoever runs the tests. Each file on the disk has its own name as content.
    void SetUp() override {
        home = temporary.path() / "home";
        std::filesystem::create_directories(home);
        drives.driveA = temporary.path() / "disk";
        drives.driveB = temporary.path();
        drives.driveC = home;
        places.home = home;
        places.dataHome = home / ".local" / "share";
        places.configHome = home / ".config";
        for (const char* name : {"DEMO.DAT", "QUOR.EXE", "QUOR.INI", "QUOR.HLP", "BWCC.DLL"}) {
            files.files[std::string("A:") + name] = name;
        }
    }

    // The order of these members matters, as they are built from top to bottom: the exchange takes
    // the poster, the file system takes the log, and the host takes both.
    TemporaryDirectory temporary;
    std::filesystem::path home;
    platform::DriveMap drives;
    platform::DesktopPlaces places;
    Log log;
    ScriptedPoster poster;
    platform::DdeExchange exchange{poster};
    ScriptedFileSystem files{log};
    ScriptedHost host{log, poster};
};

TEST_P(AcceptedDirectory, ReachesTheMenuEntryExactlyAsTyped) {
    // Linux paths are typed under the test's own directory.
    std::string typed = GetParam();
    if (!typed.empty() && typed[0] == '/') {
        // With a temporary directory /tmp/x, "/Mein $Quor" becomes "/tmp/x/Mein $Quor".
        typed = temporary.path().string() + typed;
    }
    // The prefix counts towards the limit. A long temporary path stops the test here and does not
    // show up further down as a refusal by the dialog.
    ASSERT_LE(typed.size(), kTargetDirectoryLimit);

    platform::progman::ProgmanServer server(exchange, drives, places);
    InstallWindow window(host, files, exchange);
    // Window and host need each other: the window takes the host when it is built, so the host can
    // learn of the window just afterwards, and must before setUp().
    host.window = &window;
    host.setupScript = [&typed](ScriptedDialog& dialog) {
        dialog.retype(111, typed);
        dialog.click(112);
    };
    ASSERT_TRUE(window.setUp());
    poster.runAll();
    EXPECT_THAT(host.boxes, IsEmpty());

    // The command reads back as the path typed.
    const std::string program = targetPath(typed, "QUOR.EXE");
    // The command is built afresh from the format and read with the server's own parser. A
    // character that the parser took for syntax would change the arguments or leave no commands at
    // all.
    const auto commands =
        platform::progman::parseCommands(formatText(kAddItemFormat, program, kProgramTitle));
    ASSERT_TRUE(commands.has_value());
    EXPECT_THAT(commands->at(0).arguments, ElementsAre(program, "Quor"));

    // The entry starts exactly that program, in exactly that directory.
    const std::optional<std::filesystem::path> local = drives.localPath(program);
    ASSERT_TRUE(local.has_value());
    const std::filesystem::path entry = places.applications() / "quor-quor.desktop";
    const auto keys = desktopEntryKeys(readText(entry));
    ASSERT_TRUE(keys.contains("Exec")) << entry;
    const auto arguments = execArguments(keys.at("Exec"));
    ASSERT_TRUE(arguments.has_value()) << keys.at("Exec");
    // One argument, not several: the space in "C:\Mein Quor" must not split the program's path in
    // two.
    EXPECT_THAT(*arguments, ElementsAre(local->string()));
    // Path is a plain string value, so undoing the string escapes is enough, whereas Exec has
    // quoting rules of its own on top of them.
    EXPECT_EQ(unescapeDesktopString(keys.at("Path")), local->parent_path().string());
    EXPECT_EQ(keys.at("Name"), "Quor");
    // An empty optional means there is no verdict, and the check is then left out; an empty text
    // means the validator had nothing to say.
    if (const auto verdict = validateDesktopFile(entry)) {
        EXPECT_EQ(*verdict, "") << keys.at("Exec");
    }
}

// These characters mean something to a shell, to a desktop entry or to a file pattern, but have to
// arrive unchanged. The tilde in "C:\~Quor" is not at the start and so stays a plain character,
// unlike in "~/Quor". One path ends in two backslashes, which have to survive the escaping too.
INSTANTIATE_TEST_SUITE_P(Characters, AcceptedDirectory,
                         ::testing::Values("C:\\Mein Quor", "C:\\Quor$HOME", "C:\\Quor`id`",
                                           "C:\\O'Quor", "C:\\Quor;rm", "C:\\Quor&x", "C:\\Quor#1",
                                           "C:\\~Quor", "C:\\Quor*?", "C:\\Quor<>|", "C:\\Qu\xE4r",
                                           "C:\\Quor=1", "C:\\Quor{x}", "C:\\Quor\x80",
                                           "C:\\Quor\\Sub", "C:\\Quor!", "C:\\Quor\\\\",
                                           "/Mein $Quor"),
                         caseName);

} // namespace
} // namespace quor::install::testing
