// The command line after the command's name: which words are options, values and operands, and
// which error is reported. Then the same on the built program, where the message and the exit
// status count.
#include "batch/batch_options.h"
#include "batch_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quor::batch {
namespace {

// A value option, a value option with a short name and a flag, as the commands' tables have them.
constexpr OptionRule kRules[] = {{"format", 0, true}, {"output", 'o', true}, {"force", 0, false}};

// Brackets keep empty words and word borders visible in the trace: {"--format", ""} becomes
// "[--format][]".
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += "[" + word + "]";
    }
    return text;
}

// Values are filed under the option's long name, so "-o x.csv" is expected as "output". A given
// flag is filed with an empty text, just like "--format=", so the presence of the key is what
// tells that it was given. A flag may be repeated; the next test has a repeated value option
// refused.
TEST(BatchOptions, WordsAreReadAsOptionsValuesAndOperands) {
    const struct {
        std::vector<std::string> words;
        std::map<std::string, std::string, std::less<>> values;
        std::vector<std::string> operands;
        bool help = false;
    } cases[] = {
        {{}, {}, {}},
        {{"F.DAT"}, {}, {"F.DAT"}},
        {{""}, {}, {""}},
        {{"-"}, {}, {"-"}},
        // Operands before, between and after options.
        {{"F.DAT", "--format", "csv", "G.DAT", "--force", "H.DAT"},
         {{"format", "csv"}, {"force", ""}},
         {"F.DAT", "G.DAT", "H.DAT"}},
        {{"--format=csv"}, {{"format", "csv"}}, {}},
        {{"--format=a=b"}, {{"format", "a=b"}}, {}},
        {{"--format="}, {{"format", ""}}, {}},
        {{"--format=", "csv"}, {{"format", ""}}, {"csv"}},
        {{"--format", ""}, {{"format", ""}}, {}},
        // A value is the next word, whatever it looks like.
        {{"--format", "-Adler"}, {{"format", "-Adler"}}, {}},
        {{"--format", "-ofile"}, {{"format", "-ofile"}}, {}},
        {{"--format", "--force"}, {{"format", "--force"}}, {}},
        {{"--format", "--force=1"}, {{"format", "--force=1"}}, {}},
        {{"--format", "--help"}, {{"format", "--help"}}, {}},
        {{"--format", "--", "-"}, {{"format", "--"}}, {"-"}},
        {{"--format", "-1"}, {{"format", "-1"}}, {}},
        {{"-o", "x.csv"}, {{"output", "x.csv"}}, {}},
        {{"-o", "-"}, {{"output", "-"}}, {}},
        {{"--output=-o"}, {{"output", "-o"}}, {}},
        // "--" ends the options; a later "--" is an operand.
        {{"--", "--format", "-o", "--", "-x"}, {}, {"--format", "-o", "--", "-x"}},
        {{"--force", "--", "--force"}, {{"force", ""}}, {"--force"}},
        {{"--force", "--force"}, {{"force", ""}}, {}},
        {{"--help"}, {}, {}, true},
        {{"-h"}, {}, {}, true},
        {{"F.DAT", "G.DAT", "--help", "--force", "-h"}, {{"force", ""}}, {"F.DAT", "G.DAT"}, true},
        {{"--", "--help"}, {}, {"--help"}},
        // Words are bytes: Windows-1252 and broken UTF-8 pass as they are.
        {{"B\xDCRO.DAT", "--format", "\xFC\xC3"}, {{"format", "\xFC\xC3"}}, {"B\xDCRO.DAT"}},
        {{"--format=\xE2\x80"}, {{"format", "\xE2\x80"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.words));
        const ParsedArguments parsed = parseArguments(c.words, kRules);
        // ASSERT, since the lines below dereference the optional. A refused row therefore ends the
        // whole test, and the later rows do not run.
        ASSERT_TRUE(parsed.arguments.has_value()) << parsed.error;
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.arguments->values, c.values);
        EXPECT_EQ(parsed.arguments->operands, c.operands);
        EXPECT_EQ(parsed.arguments->help, c.help);
    }
}

// An unknown word is quoted whole, with its "=1", while a known option is named by its long form:
// a closing "-o" is reported as "--output". In {"-o", "a", "--force=1", "-o", "b"} the repetition
// only arises at the fourth word, so the flag's value in third place is reported. In {"--format",
// "--", "-x"} the "--" is used up as a value and does not end the options, which leaves "-x" to be
// refused.
TEST(BatchOptions, TheFirstWrongWordFromTheLeftIsReported) {
    // The German quotation marks are spelled as UTF-8 bytes. A hex escape swallows every hex digit
    // behind it, so the literal ends there or goes on with another character.
    const std::string unknown = "Unbekannte Option \xE2\x80\x9E";
    const std::string end = "\xE2\x80\x9C.";
    const struct {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"--bogus"}, unknown + "--bogus" + end},
        {{"--bogus=1"}, unknown + "--bogus=1" + end},
        {{"--Format", "csv"}, unknown + "--Format" + end},
        {{"--=csv"}, unknown + "--=csv" + end},
        {{"---format", "csv"}, unknown + "---format" + end},
        {{"-x"}, unknown + "-x" + end},
        {{"-1"}, unknown + "-1" + end},
        {{"-!"}, unknown + "-!" + end},
        // Short options stand alone: no glued value, no bundles.
        {{"-ofile"}, unknown + "-ofile" + end},
        {{"-o=file"}, unknown + "-o=file" + end},
        {{"-hx"}, unknown + "-hx" + end},
        {{"F.DAT", "-F.DAT"}, unknown + "-F.DAT" + end},
        {{"--\xFC"}, unknown + "--\xFC" + end},
        {{"-\xC3\xBC"}, unknown + "-\xC3\xBC" + end},
        {{"--format"}, "Die Option \xE2\x80\x9E--format\xE2\x80\x9C braucht einen Wert."},
        {{"F.DAT", "-o"}, "Die Option \xE2\x80\x9E--output\xE2\x80\x9C braucht einen Wert."},
        {{"--force=1"}, "Die Option \xE2\x80\x9E--force\xE2\x80\x9C nimmt keinen Wert."},
        {{"--force="}, "Die Option \xE2\x80\x9E--force\xE2\x80\x9C nimmt keinen Wert."},
        {{"--force=true"}, "Die Option \xE2\x80\x9E--force\xE2\x80\x9C nimmt keinen Wert."},
        {{"--help=1"}, "Die Option \xE2\x80\x9E--help\xE2\x80\x9C nimmt keinen Wert."},
        {{"--format", "a", "--format", "b"},
         "Die Option \xE2\x80\x9E--format\xE2\x80\x9C steht zweimal."},
        {{"--format=a", "--format=a"},
         "Die Option \xE2\x80\x9E--format\xE2\x80\x9C steht zweimal."},
        {{"-o", "a", "--output", "b"},
         "Die Option \xE2\x80\x9E--output\xE2\x80\x9C steht zweimal."},
        // Several wrong words: the first one counts; a missing value comes before a repetition.
        {{"-x", "-y"}, unknown + "-x" + end},
        {{"--bogus", "--format"}, unknown + "--bogus" + end},
        {{"--format", "a", "--format"},
         "Die Option \xE2\x80\x9E--format\xE2\x80\x9C braucht einen Wert."},
        {{"--format", "a", "--format", "b", "--bogus"},
         "Die Option \xE2\x80\x9E--format\xE2\x80\x9C steht zweimal."},
        {{"--bogus", "--format", "a", "--format", "b"}, unknown + "--bogus" + end},
        {{"--force=1", "--bogus"}, "Die Option \xE2\x80\x9E--force\xE2\x80\x9C nimmt keinen Wert."},
        {{"--bogus", "--force=1"}, unknown + "--bogus" + end},
        {{"-o", "a", "--force=1", "-o", "b"},
         "Die Option \xE2\x80\x9E--force\xE2\x80\x9C nimmt keinen Wert."},
        {{"--format", "--", "-x"}, unknown + "-x" + end},
        // A wrong word is reported, not the help.
        {{"--help", "--bogus"}, unknown + "--bogus" + end},
        {{"--bogus", "--help"}, unknown + "--bogus" + end},
        {{"-h", "--format"}, "Die Option \xE2\x80\x9E--format\xE2\x80\x9C braucht einen Wert."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.words));
        const ParsedArguments parsed = parseArguments(c.words, kRules);
        // No arguments may come back, even when the words before the wrong one were fine. Nothing
        // is dereferenced here, so after a failure the remaining rows still run.
        EXPECT_FALSE(parsed.arguments.has_value());
        EXPECT_EQ(parsed.error, c.error);
    }
}

// The help belongs to no rule table, kRules included, so "-h" works with an empty one. "--format"
// becomes unknown, and the error names it rather than the "csv" behind it.
TEST(BatchOptions, ACommandWithoutOptionsKnowsOnlyTheHelp) {
    const std::vector<std::string> help = {"F.DAT", "-h"};
    const ParsedArguments parsed = parseArguments(help, {});
    ASSERT_TRUE(parsed.arguments.has_value());
    EXPECT_TRUE(parsed.arguments->help);
    EXPECT_EQ(parsed.arguments->operands, std::vector<std::string>{"F.DAT"});
    const std::vector<std::string> format = {"F.DAT", "--format", "csv"};
    EXPECT_EQ(parseArguments(format, {}).error,
              "Unbekannte Option \xE2\x80\x9E--format\xE2\x80\x9C.");
}

} // namespace

namespace testing {
namespace {

using CommandLine = BatchFixture;

// Adds the pointer to the command's help to the parser's sentence: for "list" and "X." the text
// given to message() is "X. quor-batch list --help zeigt die Optionen."
std::string refusal(std::string_view command, std::string_view text) {
    return message(std::string(text) + " quor-batch " + std::string(command) +
                   " --help zeigt die Optionen.");
}

// Which options exist depends on the command: "--format" given twice is a repetition for list,
// while show does not know the option at all. The last row has no wrong option, so the operand
// count is reached; that message has its own wording and is built without refusal().
TEST_F(CommandLine, AWrongOptionIsRefusedBeforeAnythingIsDone) {
    const std::string before = fileBytes(dir / "F.DAT");
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"list", "F.DAT", "--format", "csv", "--format", "json"},
         refusal("list", "Die Option \xE2\x80\x9E--format\xE2\x80\x9C steht zweimal.")},
        {{"export", "F.DAT", "-o"},
         refusal("export", "Die Option \xE2\x80\x9E--output\xE2\x80\x9C braucht einen Wert.")},
        {{"export", "F.DAT", "-ox.csv"},
         refusal("export", "Unbekannte Option \xE2\x80\x9E-ox.csv\xE2\x80\x9C.")},
        {{"new", "F.DAT", "--force=1"},
         refusal("new", "Die Option \xE2\x80\x9E--force\xE2\x80\x9C nimmt keinen Wert.")},
        {{"show", "F.DAT", "--format", "csv"},
         refusal("show", "Unbekannte Option \xE2\x80\x9E--format\xE2\x80\x9C.")},
        {{"list", "--help", "--bogus"},
         refusal("list", "Unbekannte Option \xE2\x80\x9E--bogus\xE2\x80\x9C.")},
        {{"list", "F.DAT", "--bogus", "--format"},
         refusal("list", "Unbekannte Option \xE2\x80\x9E--bogus\xE2\x80\x9C.")},
        {{"list", "F.DAT", "--\xFC"},
         refusal("list", "Unbekannte Option \xE2\x80\x9E--\xFC\xE2\x80\x9C.")},
        // The operand count is checked after the options.
        {{"list", "--bogus"},
         refusal("list", "Unbekannte Option \xE2\x80\x9E--bogus\xE2\x80\x9C.")},
        {{"list", "F.DAT", "G.DAT"},
         message("Der Befehl braucht genau einen Ordner. quor-batch list --help")},
    };
    for (const auto& c : cases) {
        const ProgramRun refused = run(c.arguments);
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_EQ(refused.err, c.err);
        EXPECT_EQ(refused.out, "");
    }
    // The file that "-ox.csv" would name if a value could be glued to the short option.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.csv"));
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
}

// list needs exactly one folder, as the test above shows, and gets none here, yet its help is
// printed with status 0. Help goes to standard output, and standard error stays empty.
TEST_F(CommandLine, HelpComesBeforeTheOperandCount) {
    // The first element spells out its type because a nested brace list has none of its own; the
    // loop's element type is deduced from this one.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list", "--help"},
                                                      {"show", "F.DAT", "G.DAT", "-h"},
                                                      {"import", "-h", "F.DAT"},
                                                      {"check", "--help"}}) {
        const ProgramRun help = run(arguments);
        EXPECT_EQ(help.status, 0) << arguments.front();
        EXPECT_TRUE(help.out.starts_with("Aufruf: quor-batch " + arguments.front())) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

// The commands are listed by hand, so a new one is covered only once its name is added here.
TEST_F(CommandLine, EveryCommandReadsItsOptionsAndShowsItsHelp) {
    for (const char* command : {"list", "show", "check", "new", "export", "import", "fill", "print",
                                "journal", "sepa", "restore", "invoice"}) {
        const ProgramRun help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_TRUE(help.out.starts_with("Aufruf: quor-batch " + std::string(command))) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

TEST_F(CommandLine, OperandsAndValuesThatLookLikeOptions) {
    writeTestFolder(dir / "-F.DAT", {{.name = "Zander", .amount = "5"}});
    // Without the "--" the parser would take "-F.DAT" for an unknown option.
    const ProgramRun listed = run({"list", "--", "-F.DAT"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Tabs separate the fields: the number, the name, two empty fields and the amount, set as "5"
    // and shown with two decimals.
    EXPECT_EQ(listed.out, "1\tZander\t\t\t5.00\n");

    // The word after "-o" is its value even with a leading "-", so the export goes to a file of
    // that name and standard output stays empty.
    const ProgramRun exported = run({"export", "F.DAT", "-o", "-x.csv"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "");
    EXPECT_NE(fileBytes(dir / "-x.csv").find("Adler"), std::string::npos);

    // \xDC is a capital U umlaut in Windows-1252 and, followed by "R", not valid UTF-8. The name
    // must reach the file system byte for byte, or the folder is not found.
    writeTestFolder(dir / "B\xDCRO.DAT", {{.name = "Ute", .amount = "7"}});
    const ProgramRun bytes = run({"list", "--format=text", "B\xDCRO.DAT"});
    EXPECT_EQ(bytes.status, 0) << bytes.err;
    EXPECT_EQ(bytes.out, "1\tUte\t\t\t7.00\n");
}

} // namespace
} // namespace testing
} // namespace quor::batch
