#pragma once

// A CUPS scheduler of the test's own (scripts/cups-test-server.sh, QUOR_CUPS_TEST_SERVER) in a
// directory of its own, with a CUPS-PDF queue as its default destination.

#include "pdf_readback.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace quor::printing::testing {

class TestScheduler {
public:
    // Makes the directory (not below a private scratch directory: the scheduler's filters run
    // as user lp) and starts the scheduler. `skipReason` says why it cannot run here, `failure`
    // what went wrong.
    void create(std::string_view prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            failure = "no temporary directory for the scheduler";
            return;
        }
        directory = pattern;
        start();
    }

    // Starts the scheduler in its directory again after `stop`.
    void start() {
        const CommandResult started =
            runCommand(shellQuoted(QUOR_CUPS_TEST_SERVER) + " start " +
                       shellQuoted(directory.string()) + " " + std::to_string(getpid()) + " 2>&1");
        if (started.status == 77) {
            skipReason = started.output;
            return;
        }
        if (started.status != 0) {
            failure = "the test scheduler did not start:\n" + started.output;
            return;
        }
        socket = started.output.substr(0, started.output.find('\n'));
        running = true;
    }

    void stop() {
        if (running) {
            (void)runCommand(shellQuoted(QUOR_CUPS_TEST_SERVER) + " stop " +
                             shellQuoted(directory.string()) + " 2>&1");
            running = false;
        }
    }

    // Stops it and removes its directory.
    void remove() {
        stop();
        if (!directory.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }

    std::filesystem::path directory;
    std::string socket;
    std::string skipReason;
    std::string failure;
    bool running = false;
};

} // namespace quor::printing::testing
