#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quor::shell::testing {
namespace {

using Action = CommandLine::Action;

struct CommandLineCase {
    std::vector<std::string> arguments; // behind argv[0]
    Action action;
    std::vector<std::string> qtArguments; // behind argv[0]
    std::vector<std::string> operands;
};

// Step two sees what Qt left: Qt takes its own options (here only -geometry with its value) and
// leaves every argument it does not know.
CommandLine parse(const std::vector<std::string>& arguments) {
    // The result carries char pointers, so the strings must outlive this function. The next call
    // replaces them, so finish with one result before parsing again.
    static std::vector<std::string> storage;
    storage = arguments;
    storage.insert(storage.begin(), "QUOR");
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    CommandLine commandLine = readCommandLine(argv);
    std::vector<char*> qtLeft;
    // The program name at index 0 passes through as well. From QUOR, -geometry, 10x10 only QUOR is
    // left for the second step.
    for (std::size_t i = 0; i < commandLine.qtArguments.size(); ++i) {
        if (std::string_view(commandLine.qtArguments[i]) == "-geometry") {
            ++i;
        } else {
            qtLeft.push_back(commandLine.qtArguments[i]);
        }
    }
    finishCommandLine(commandLine, qtLeft);
    return commandLine;
}

TEST(CommandLineTest, OptionsOperandsAndWhatQtSees) {
    const std::vector<CommandLineCase> cases = {
        {{}, Action::start, {}, {}},
        {{"--help"}, Action::help, {}, {}},
        {{"-h"}, Action::help, {}, {}},
        {{"--version"}, Action::version, {}, {}},
        {{"--version", "--help"}, Action::help, {}, {}},
        {{"DEMO.DAT"}, Action::start, {"DEMO.DAT"}, {"DEMO.DAT"}},
        // Behind "--" nothing is an option, and Qt never sees it.
        {{"--", "--help"}, Action::start, {}, {"--help"}},
        {{"--", "-platformpluginpath"}, Action::start, {}, {"-platformpluginpath"}},
        {{"--", "-"}, Action::start, {}, {"-"}},
        {{"-geometry", "10x10", "--", "a.dat"}, Action::start, {"-geometry", "10x10"}, {"a.dat"}},
        {{"b.dat", "--", "a.dat"}, Action::error, {"b.dat"}, {}},
        {{"-x"}, Action::error, {"-x"}, {}},
        {{"a.dat", "b.dat"}, Action::error, {"a.dat", "b.dat"}, {}},
        {{"--", "a.dat", "b.dat"}, Action::error, {}, {}},
    };
    for (const CommandLineCase& test : cases) {
        std::string shown;
        for (const std::string& argument : test.arguments) {
            shown += " " + argument;
        }
        SCOPED_TRACE("quor" + shown);
        const CommandLine commandLine = parse(test.arguments);
        EXPECT_EQ(commandLine.action, test.action);
        // Element 0 is the program name, which the table leaves out.
        std::vector<std::string> qtArguments(commandLine.qtArguments.begin() + 1,
                                             commandLine.qtArguments.end());
        EXPECT_EQ(qtArguments, test.qtArguments);
        // Operands count only for a start, so the error rows leave them empty even where file
        // names were given.
        if (test.action == Action::start) {
            EXPECT_EQ(commandLine.operands, test.operands);
        }
        // An error text begins with the command's name and points to the help option.
        if (test.action == Action::error) {
            EXPECT_TRUE(commandLine.error.starts_with("quor: ")) << commandLine.error;
            EXPECT_NE(commandLine.error.find("quor --help"), std::string::npos);
        }
    }
}

TEST(CommandLineTest, TheQuorCommandsOwnOptionsNeverReachQt) {
    const CommandLine commandLine =
        parse({"--dokumente", "--aufgerufen-in=/home/anna/Neue Rechnungen", "--", "-x.DAT"});
    EXPECT_EQ(commandLine.action, Action::start);
    EXPECT_TRUE(commandLine.documents);
    EXPECT_EQ(commandLine.callerDirectory, "/home/anna/Neue Rechnungen");
    // Only the program name remains for Qt. The operand begins with a dash and is still taken as a
    // file, because it stands behind the separator.
    EXPECT_EQ(commandLine.qtArguments.size(), 1U);
    EXPECT_EQ(commandLine.operands, std::vector<std::string>{"-x.DAT"});
}

TEST(CommandLineTest, UnknownOptionIsNamed) {
    EXPECT_EQ(parse({"--ordner"}).error,
              "quor: Unbekannte Option „--ordner“. quor --help zeigt den Aufruf.");
}

} // namespace
} // namespace quor::shell::testing
