#pragma once

#include "install/install_window.h"
#include "platform/dde.h"
#include "tests/install/scripted_platform.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quor::install::testing {

// One installer run against the scripted platform, with the disk in drive A: and a program
// manager that answers.
class InstallRun : public ::testing::Test {
protected:
    void SetUp() override { putDisk("A:"); }

    void putDisk(const std::string& drive) {
        files.files[drive + "DEMO.DAT"] = "demo folder";
        files.files[drive + "QUOR.EXE"] = "program";
        files.files[drive + "QUOR.INI"] = std::string("DEMO.DAT\0\0", 10);
        files.files[drive + "QUOR.HLP"] = "help";
        files.files[drive + "BWCC.DLL"] = "library";
    }

    // Creates the window, sets it up and runs the event loop until nothing waits: the
    // installer has ended. False when no program manager answered.
    bool start() {
        window = std::make_unique<InstallWindow>(host, files, exchange);
        host.window = window.get();
        const bool connected = window->setUp();
        poster.runAll();
        return connected;
    }

    // The setup dialog: the directory typed, then one button.
    void answerSetup(std::string directory, int button = 112) {
        host.setupScript = [directory = std::move(directory), button](ScriptedDialog& dialog) {
            dialog.retype(111, directory);
            if (button == platform::kDialogCancel) {
                dialog.cancel(); // Escape or the window's close: the table has no control 2
            } else {
                dialog.click(button);
            }
        };
    }

    // The files created, in order, without the mode.
    [[nodiscard]] std::vector<std::string> created() const {
        std::vector<std::string> paths;
        for (const std::string& entry : log) {
            if (entry.rfind("create ", 0) == 0) {
                std::string path = entry.substr(7);
                if (const std::size_t blank = path.find(" program"); blank != std::string::npos) {
                    path.resize(blank);
                }
                paths.push_back(path);
            }
        }
        return paths;
    }

    [[nodiscard]] std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const ShownBox& box : host.boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }

    Log log;
    ScriptedPoster poster;
    platform::DdeExchange exchange{poster};
    ScriptedFileSystem files{log};
    ScriptedHost host{log, poster};
    std::unique_ptr<RecordingServer> server = std::make_unique<RecordingServer>(exchange, log);
    std::unique_ptr<InstallWindow> window;
};

} // namespace quor::install::testing
