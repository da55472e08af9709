/*
 * Runs the built quor-batch as a child process and gives the tests their scratch directories, raw
 * file contents and folders made from short field lists. Starting forks the program with its
 * output on two pipes and hands back the process and the read ends; finishing drains both pipes,
 * closes them and then collects the exit status. runBatchProgram does both in one call. The folder
 * helpers go through the folder library's own reading and writing and report a failure as a test
 * failure.
 */
#include "batch_run.h"

#include "fill/payment.h"
#include "values/amount_text.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace quor::batch::testing {

using folder::TextField;

ProgramRun runBatchProgram(const std::vector<std::string>& arguments,
                           const std::filesystem::path& directory,
                           std::optional<std::uint64_t> fileSizeLimit) {
    StartedProgram started = startBatchProgram(arguments, directory, fileSizeLimit);
    return finishBatchProgram(started);
}

StartedProgram startBatchProgram(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory,
                                 std::optional<std::uint64_t> fileSizeLimit) {
    int out[2];
    int err[2];
    // Close-on-exec matters when several programs run at once: a second child that kept the first
    // one's write end would hold back the end of its output. dup2 clears the flag on its copies,
    // so standard output and error survive execv.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    const std::string config = (directory / ".config").string();
    const std::string state = (directory / ".local" / "state").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        // _exit leaves without running exit handlers or flushing buffers copied from the test
        // process. The test then sees status 127.
        if (::chdir(directory.c_str()) != 0) {
            ::_exit(127);
        }
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        // The program decides about SIGXFSZ itself, not a test that ignores it.
        std::signal(SIGXFSZ, SIG_DFL);
        // Set in the child only, so the test process itself stays unlimited.
        if (fileSizeLimit) {
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // As in cron or over ssh: no display of any kind, and no platform chosen for Qt.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ::unsetenv(name);
        }
        // execv takes modifiable pointers into strings that must still exist at the call, so
        // copies must not change once its pointers are taken.
        std::vector<char*> argv;
        std::string program = QUOR_BATCH_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copies(arguments);
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent has closed its write ends by now; with them open, finishBatchProgram would never
    // read an end of output.
    return {child, out[0], err[0]};
}

ProgramRun finishBatchProgram(StartedProgram& started) {
    if (started.process < 0) {
        return {};
    }
    // Marks the program as finished: a second call returns status -1 instead of using closed
    // descriptors.
    const pid_t child = std::exchange(started.process, -1);
    ProgramRun run;
    // Both pipes are read together, so that neither fills up while the other waits.
    std::array<pollfd, 2> fds = {{{started.out, POLLIN, 0}, {started.err, POLLIN, 0}}};
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // poll skips entries with a negative descriptor, so a finished pipe can stay in the
            // array. A hang-up is reported without being asked for, and the read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            std::array<char, 65536> buffer{};
            const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                (i == 0 ? run.out : run.err).append(buffer.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Waiting comes after the pipes have ended; the other way round, a program blocked on a full
    // pipe would never exit.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal gives -1, the same as one that never started.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ScratchDirectory::ScratchDirectory() {
    // mkdtemp replaces the X's in place, so the string then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-batch-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary directory";
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // The overload with an error code does not throw, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened reads as empty, without a test failure.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

folder::TransferTemplate makeTemplate(const TemplateFields& fields) {
    folder::TransferTemplate record;
    (void)record.setText(TextField::recipientName, fields.name);
    (void)record.setText(TextField::recipientAccount, fields.account);
    (void)record.setText(TextField::bankCode, fields.bankCode);
    (void)record.setText(TextField::bankName, fields.bankName);
    (void)record.setText(TextField::purposeLine1, fields.purpose);
    (void)record.setText(TextField::referenceLine, fields.reference);
    (void)record.setText(TextField::payerName, fields.payer);
    (void)record.setText(TextField::payerAccount, fields.payerAccount);
    record.setAmount(values::parseAmount(fields.amount).value);
    record.setFormDate(fields.formDate);
    record.setTermDays(fields.termDays);
    // 0 leaves the rate of a new record. A percentage other than 0, 2 and 3 must be one for which
    // customDiscountRate returns a value, as the result is dereferenced.
    if (fields.discountPercent == 2) {
        record.setDiscountRate(fill::kRateTwoPercent);
    } else if (fields.discountPercent == 3) {
        record.setDiscountRate(fill::kRateThreePercent);
    } else if (fields.discountPercent != 0) {
        record.setDiscountRate(*fill::customDiscountRate(fields.discountPercent));
    }
    return record;
}

void writeTestFolder(const std::filesystem::path& path, const std::vector<TemplateFields>& records,
                     bool equalKeysAllowed) {
    folder::TemplateCollection templates;
    templates.setEqualKeysAllowed(equalKeysAllowed);
    for (const TemplateFields& fields : records) {
        // ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(templates.insert(makeTemplate(fields)).ok()) << fields.name;
    }
    ASSERT_TRUE(
        folder::writeFolder(path, folder::defaultHeader(), folder::defaultPrintLayout(), templates)
            .ok());
}

folder::FolderFile readTestFolder(const std::filesystem::path& path) {
    // ASSERT needs a void function, so a failed read is recorded with EXPECT and an empty folder
    // returned.
    folder::ReadFolderResult read = folder::readFolder(path);
    EXPECT_TRUE(read.ok()) << path;
    if (!read.ok()) {
        return {};
    }
    return std::move(*read.folder);
}

} // namespace quor::batch::testing
