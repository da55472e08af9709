/*
 * Sorts the arguments into options of the program, arguments for Qt and operands, and checks what
 * remains once Qt has taken its share. One CommandLine carries the result from readCommandLine
 * through Qt's start to finishCommandLine. Only the second step can set the error action.
 * qtArguments points into argv, which must therefore outlive it, while operands are copied.
 */
#include "shell/command_line.h"

namespace quor::shell {

namespace {

constexpr std::string_view kDocumentsOption = "--dokumente";
constexpr std::string_view kCallerOption = "--aufgerufen-in=";

// A lone "-" and an empty argument are not options and so count as operands.
bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

void fail(CommandLine& commandLine, std::string why) {
    commandLine.action = CommandLine::Action::error;
    commandLine.error = "quor: " + std::move(why) + " quor --help zeigt den Aufruf.";
}

} // namespace

CommandLine readCommandLine(std::span<char* const> argv) {
    CommandLine commandLine;
    if (argv.empty()) {
        return commandLine;
    }
    commandLine.qtArguments.push_back(argv.front());
    std::size_t index = 1;
    for (; index < argv.size(); ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--") {
            // Steps over "--" itself, so that the loop below starts at the first operand; without
            // "--" the index is already at the end and that loop does nothing.
            ++index;
            break;
        }
        if (argument == "--help" || argument == "-h") {
            commandLine.action = CommandLine::Action::help;
        } else if (argument == "--version") {
            // Help wins over version in either order.
            if (commandLine.action != CommandLine::Action::help) {
                commandLine.action = CommandLine::Action::version;
            }
        } else if (argument == kDocumentsOption) {
            commandLine.documents = true;
        } else if (argument.starts_with(kCallerOption)) {
            // If the option is repeated, the last one counts.
            commandLine.callerDirectory = std::string(argument.substr(kCallerOption.size()));
        } else {
            // Folder names in front of "--" go this way too and come back through qtLeft.
            commandLine.qtArguments.push_back(argv[index]);
        }
    }
    for (; index < argv.size(); ++index) {
        commandLine.operands.emplace_back(argv[index]);
    }
    return commandLine;
}

void finishCommandLine(CommandLine& commandLine, std::span<char* const> qtLeft) {
    if (commandLine.action != CommandLine::Action::start) {
        return;
    }
    std::vector<std::string> operands;
    // Starts at 1 to leave out the program name; an empty qtLeft is harmless here.
    for (std::size_t index = 1; index < qtLeft.size(); ++index) {
        const std::string_view argument = qtLeft[index];
        if (isOption(argument)) {
            fail(commandLine, "Unbekannte Option „" + std::string(argument) + "“.");
            return;
        }
        operands.emplace_back(argument);
    }
    // For "A.DAT -- -B.DAT" this gives A.DAT, then -B.DAT, and the check below reports two
    // folders. The option test has not seen -B.DAT, so its dash does not matter.
    operands.insert(operands.end(), commandLine.operands.begin(), commandLine.operands.end());
    commandLine.operands = std::move(operands);
    if (commandLine.operands.size() > 1) {
        fail(commandLine, "Quor öffnet nur einen Ordner auf einmal.");
    }
}

std::string_view commandLineHelp() {
    return "Aufruf: quor [--] [ORDNER.DAT]\n"
           "       quor --help | --version\n"
           "\n"
           "Startet Quor, das Programm für Überweisungen aus Vordrucken.\n"
           "Mit einem Ordner öffnet Quor diesen Ordner wie „Ordner öffnen“: er wird der\n"
           "Ordner, den Quor beim nächsten Start wieder öffnet. Ohne Ordner öffnet Quor den\n"
           "zuletzt geöffneten. Ein Ordnername, der mit - beginnt, steht hinter --.\n"
           "\n"
           "  -h, --help   zeigt diese Hilfe\n"
           "  --version    zeigt die Version\n"
           "\n"
           "Ihre Ordner legt Quor im Dokumente-Verzeichnis unter Quor/ ab, seine Einstellungen\n"
           "in ${XDG_DATA_HOME:-~/.local/share}/quor. Mehr in „man quor“ und in der Hilfe.\n";
}

// Ends with a line break, like the help text, so it can be written out as it is.
std::string_view versionText() {
    return "quor (Quor) 2.2\n";
}

} // namespace quor::shell
