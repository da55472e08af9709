#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quor::shell {

// QUOR's command line: `quor [--help | --version] [--] [ORDNER.DAT]`. It is read in two steps,
// because Qt takes its own options (such as -geometry) out of the arguments it is given, and
// because Qt must never see the operands: a folder named "-platformpluginpath" or "-stylesheet"
// would otherwise change what the program loads.
//
// Step one, before Qt starts: the arguments in front of "--" go to Qt, except QUOR's own
// options, which are taken out; everything behind "--" is an operand. --help and --version are
// answered here, without a display.
// Step two, on what Qt left of its arguments: a remaining option is unknown; the other arguments
// are operands, in front of those behind "--". At most one operand, the folder to open.
struct CommandLine {
    enum class Action {
        start,
        help,
        version,
        error, // `error` says why, UTF-8
    };
    Action action = Action::start;
    std::string error;
    // argv[0] and the arguments for Qt, pointing into the argv given.
    std::vector<char*> qtArguments;
    // The folder operands, in order.
    std::vector<std::string> operands;
    // Set by the quor command: the user's folders live in the documents directory.
    bool documents = false;
    // Set by the quor command, which starts QUOR in its own directory: where it was called, the
    // directory against which a relative folder name is read. Empty: the current directory.
    std::string callerDirectory;
};

[[nodiscard]] CommandLine readCommandLine(std::span<char* const> argv);
// Step two; qtLeft is what Qt left of qtArguments (argv[0] first).
void finishCommandLine(CommandLine& commandLine, std::span<char* const> qtLeft);

// The texts on stdout, UTF-8.
[[nodiscard]] std::string_view commandLineHelp();
[[nodiscard]] std::string_view versionText();

} // namespace quor::shell
